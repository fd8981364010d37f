// Runs a program on a pseudo-terminal (80 x 25 unless told) and reads what a user would see through
// libvterm, a real terminal emulator: cells, colours as palette indices, the cursor, and the
// terminal's modes after the program has gone.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

struct VTerm;
struct VTermScreen;

namespace nv::test {

struct SeenCell {
    char32_t ch;
    int fg;  // palette index, -1 for the terminal's default
    int bg;
    bool blink;
    bool bold;
    bool reverse;
    bool underline;
};

class PtySession {
public:
    PtySession(const std::vector<std::string>& argv, const std::string& cwd,
               const std::vector<std::string>& env = {}, int rows = 25, int columns = 80);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void Send(std::string_view bytes);
    // The terminal's side closed, as when an SSH link drops: the program's terminal hangs up.
    // What it showed until then stays readable.
    void HangUp();
    // Reads output until the text is on the screen; false after the timeout.
    bool WaitForText(std::string_view utf8, int timeoutMs = 5000);
    // Reads output until none has come for quietMs.
    void Settle(int quietMs = 200, int timeoutMs = 5000);
    // The exit status (128 + signal for a signal); reads output meanwhile. -1 on timeout.
    int WaitExit(int timeoutMs = 5000);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    std::string Row(int y) const;  // UTF-8, trailing blanks cut
    // The cells in the terminal's own colours (none given), as " x,y" each.
    std::string Unpainted() const;
    SeenCell At(int x, int y) const;
    int CursorX() const;
    int CursorY() const;
    // As the terminal was last told: 1 block, 2 underline, 3 bar; 0 before it was told.
    int CursorShape() const { return cursor_.shape; }
    bool CursorVisible() const { return cursor_.visible; }
    // The window made another size, as a user drags it: the program gets SIGWINCH.
    void Resize(int rows, int columns);
    bool ScreenHas(std::string_view utf8) const;
    // Every byte the program has written, as it came.
    const std::string& Output() const { return output_; }

    // The terminal's modes when the session started and now.
    const termios& ModesAtStart() const { return start_; }
    termios ModesNow() const;
    pid_t Pid() const { return pid_; }

private:
    bool Pump(int timeoutMs);  // false when nothing came
    int rows_, columns_;
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    termios start_{};
    std::string output_;
    struct CursorNotes {
        int shape = 0;
        bool visible = true;
    } cursor_;
};

bool SameModes(const termios& a, const termios& b);

// The palette index a terminal shows a PC colour as (PC 1 blue is ANSI 4, and so on).
int AnsiIndex(PcColour colour);

// A text expected from column x of row y, every cell of it in these colours.
struct SeenText {
    int x, y;
    std::string_view utf8;
    PcColour fg, bg;
};
void ExpectSeen(const PtySession& session, std::string_view name, const std::vector<SeenText>& texts);

}  // namespace nv::test
