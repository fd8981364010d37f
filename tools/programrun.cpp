/*
 * Forks a child that enters the folder and executes the program, then reports from wait4 how it
 * ended and its peak memory. On a pty, the parent first drains the output and waits only
 * afterwards.
 */
#include "tools/programrun.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace nv::tools {

ProgramRun RunProgramIn(const char* program, const std::filesystem::path& folder, bool onPty,
                        const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    int master = -1;
    const winsize size{.ws_row = 25, .ws_col = 80, .ws_xpixel = 0, .ws_ypixel = 0};
    const pid_t pid = onPty ? forkpty(&master, nullptr, nullptr, &size) : fork();
    if (pid < 0) return {false, 0};
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (!onPty) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
        }
        setenv("TERM", "xterm-256color", 1);
        execv(program, argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    if (onPty) {
        std::array<char, 65536> buffer;
        // Undrained output would fill the pty and block the child, so wait4 would never return.
        // Linux ends the loop with a read error once the child's side is closed.
        while (read(master, buffer.data(), buffer.size()) > 0) {
        }
        close(master);
    }
    int status = 0;
    rusage usage{};
    const bool ended = wait4(pid, &status, 0, &usage) == pid;
    return {ended && WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss};
}

}  // namespace nv::tools
