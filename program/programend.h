// The one way out of every program. Whatever ends it (its normal end, a run-time error, Ctrl-C,
// an end signal), the same steps run in the same order: what each live layer must finish (a
// data file put on the disk, the screen shown, the terminal given back), then the run-time error
// line on standard output, then the sysop's held notices on standard error, then the exit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nv {

// A step of the program's end, registered for as long as the object lives. At the end the
// steps run newest first, each once: a file opened after the terminal is flushed before the
// terminal is given back.
class EndStep {
public:
    explicit EndStep(std::function<void()> action);
    ~EndStep() { TakeOff(); }
    EndStep(const EndStep&) = delete;
    EndStep& operator=(const EndStep&) = delete;
    // The step run now and taken off: a run that ends early on its own way back to main does
    // what an end of the program there would have done.
    void Run();

private:
    friend void RunEndSteps();
    void TakeOff();
    std::function<void()> action_;
    EndStep* older_ = nullptr;
};

// The registered steps, newest first; each is taken off before it runs, so a step that fails
// into the end again is not run twice.
void RunEndSteps();

// How a program's run ends, told back to its main, which ends the program with it: the exit
// status, and the line (if any) that standard output is to show last.
struct RunEnd {
    int status = 0;
    std::string lastLine = {};
};

// Runs the steps, writes `lastLine` (if any) to standard output, the held notices to standard
// error, runs the last acts, and exits with the status.
[[noreturn]] void EndProgram(int status, std::string_view lastLine = {});

// An act for after the program has said all it says, whichever way it then ends: removing a
// journal whose work is on the disk, which until then lets a rerun after a stop tell that the
// work is done. Register one only once that is so.
void AfterLastWord(std::function<void()> act);
// The last acts, oldest first, each once (EndProgram runs them).
void RunLastActs();

// One line for standard error: said at once where standard error is no terminal; on a terminal
// held until the program ends, so that it stays on the screen after the program's own screens
// are gone.
void NoteForSysop(std::string line);

}  // namespace nv
