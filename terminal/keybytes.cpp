// The byte-to-key hook of the decoder's tests and fuzz target: bytes through a pipe to a real
// ncurses screen of the type named, decoded as on a terminal. Its own library, which no program
// links.
#include "terminal/keybytes.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "terminal/terminalscreen.h"

namespace nv {

std::vector<Key> Terminal::DecodeWaiting() {
    std::vector<Key> keys;
    for (;;) {
        wtimeout(stdscr, -1);  // until the pipe's end: the pieces may come with pauses
        wint_t c;
        const int status = wget_wch(stdscr, &c);
        if (status == ERR) return keys;
        if (const auto key = Decode(status, c)) keys.push_back(*key);
    }
}

std::vector<Key> DecodeKeyBytes(const char* type, std::span<const KeyBytes> pieces) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::thread writer([&pieces, fd = fds[1]] {
        for (const KeyBytes& piece : pieces) {
            std::this_thread::sleep_for(std::chrono::milliseconds(piece.pauseMs));
            if (write(fd, piece.bytes.data(), piece.bytes.size()) != static_cast<ssize_t>(piece.bytes.size())) break;
        }
        close(fd);
    });
    std::FILE* in = fdopen(fds[0], "r");
    std::FILE* out = std::fopen("/dev/null", "w");
    std::vector<Key> keys;
    if (in != nullptr && out != nullptr) {
        if (SCREEN* screen = newterm(type, out, in)) keys = Terminal::Start(screen, out, {.mouse = true}, true)->DecodeWaiting();
    }
    writer.join();
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) std::fclose(out);
    return keys;
}

std::vector<Key> DecodeKeyBytes(const char* type, std::string_view bytes) {
    const KeyBytes whole[] = {{bytes}};
    return DecodeKeyBytes(type, whole);
}

}  // namespace nv
