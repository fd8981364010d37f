#include "program/programend.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "program/ioerror.h"

namespace nv {

namespace {

EndStep* gNewest = nullptr;

std::vector<std::string>& HeldNotices() {
    static std::vector<std::string> notices;
    return notices;
}

void WriteHeldNotices() {
    for (const std::string& line : HeldNotices()) {
        const Failed failed = WriteAll(STDERR_FILENO, line);
        if (failed) break;  // nobody reads standard error: nothing more to say
    }
    HeldNotices().clear();
}

std::vector<std::function<void()>>& LastActs() {
    static std::vector<std::function<void()>> acts;
    return acts;
}

}  // namespace

EndStep::EndStep(std::function<void()> action) : action_(std::move(action)), older_(gNewest) {
    gNewest = this;
}

void EndStep::TakeOff() {
    for (EndStep** link = &gNewest; *link != nullptr; link = &(*link)->older_) {
        if (*link == this) {
            *link = older_;
            return;
        }
    }
}

void EndStep::Run() {
    TakeOff();
    if (action_) action_();
}

void RunEndSteps() {
    while (EndStep* step = gNewest) {
        gNewest = step->older_;
        step->older_ = nullptr;
        if (step->action_) step->action_();
    }
}

void EndProgram(int status, std::string_view lastLine) {
    RunEndSteps();
    if (!lastLine.empty()) {
        std::fflush(stdout);
        std::fwrite(lastLine.data(), 1, lastLine.size(), stdout);
    }
    std::fflush(stdout);
    WriteHeldNotices();
    RunLastActs();
    std::exit(status);
}

void AfterLastWord(std::function<void()> act) { LastActs().push_back(std::move(act)); }

void RunLastActs() {
    std::vector<std::function<void()>> acts;
    acts.swap(LastActs());
    for (const auto& act : acts) act();
}

void NoteForSysop(std::string line) {
    line += '\n';
    // Said at once where standard error is no terminal (a scheduler's mail, a log), so that a
    // run killed later has said it; on a terminal, once the program's screens are gone.
    if (!::isatty(STDERR_FILENO)) {
        [[maybe_unused]] const Failed failed = WriteAll(STDERR_FILENO, line);  // nobody may read it
        return;
    }
    HeldNotices().push_back(std::move(line));
}

}  // namespace nv
