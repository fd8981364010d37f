/*
 * Runs a program on a pseudo-terminal and plays its output into a libvterm screen, so that a test
 * can look at cells, colours, cursor and terminal modes. The constructor forks the program, and
 * Pump alone reads what it writes, into both the raw output and the screen. The waiting methods
 * loop on Pump, while the looking methods see only what has been pumped already, so a test waits
 * first and looks after. Columns and rows count from 1 here and from 0 in libvterm.
 */
#include "tests/ptyharness.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstring>

#include <gtest/gtest.h>

#include "console/cp437.h"

namespace nv::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as "wait for ever".
int Remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Fixed modes, so that a session does not depend on the terminal the tests run in.
termios SaneModes() {
    termios t{};
    t.c_iflag = ICRNL | IXON | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | B38400;
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
    const termios defaults = [] {
        termios d{};
        d.c_cc[VINTR] = 3, d.c_cc[VQUIT] = 28, d.c_cc[VERASE] = 127, d.c_cc[VKILL] = 21;
        d.c_cc[VEOF] = 4, d.c_cc[VMIN] = 1, d.c_cc[VSTART] = 17, d.c_cc[VSTOP] = 19;
        d.c_cc[VSUSP] = 26;
        return d;
    }();
    std::memcpy(t.c_cc, defaults.c_cc, sizeof t.c_cc);
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

// The emulator's answers to the program's queries, sent as if typed. The pointer leads to the
// session's own descriptor, so a hang-up is seen here too.
void SendBack(const char* bytes, size_t length, void* user) {
    const int fd = *static_cast<int*>(user);
    if (write(fd, bytes, length) < 0) {
        // the program may already have gone
    }
}

// The terminal's cursor properties, into the session's notes (the user pointer).
template <typename Notes>
int NoteCursorProp(VTermProp prop, VTermValue* value, void* user) {
    auto* notes = static_cast<Notes*>(user);
    if (prop == VTERM_PROP_CURSORSHAPE) notes->shape = value->number;
    if (prop == VTERM_PROP_CURSORVISIBLE) notes->visible = value->boolean != 0;
    return 1;
}

}  // namespace

bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

PtySession::PtySession(const std::vector<std::string>& argv, const std::string& cwd,
                       const std::vector<std::string>& env, int rows, int columns)
    : rows_(rows), columns_(columns) {
    start_ = SaneModes();
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    pid_ = forkpty(&master_, nullptr, &start_, &size);
    // The child must leave by exec or _exit, or it would go on running the tests. WaitExit reports
    // 126 for a bad directory, 127 for a failed exec.
    if (pid_ == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        // Set after TERM and LANG, so an entry can replace either.
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // No PATH search: the first argument must be a path.
        execv(args[0], args.data());
        _exit(127);
    }
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, SendBack, &master_);
    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = NoteCursorProp<CursorNotes>;
        return c;
    }();
    // libvterm keeps both pointers, hence the static table. Set before the reset, so the cursor's
    // initial properties are noted too.
    vterm_screen_set_callbacks(screen_, &callbacks, &cursor_);
    vterm_screen_reset(screen_, 1);
}

void PtySession::Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The kernel tells the program with SIGWINCH.
    ioctl(master_, TIOCSWINSZ, &size);
    vterm_set_size(vt_, rows, columns);
    rows_ = rows, columns_ = columns;
}

PtySession::~PtySession() {
    // A negative status means not yet reaped; once reaped, the pid may belong to another process.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (vt_ != nullptr) vterm_free(vt_);
}

void PtySession::Send(std::string_view bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) {
        // the program has gone; what it showed is still there to read
    }
}

void PtySession::HangUp() {
    close(master_);
    master_ = -1;  // poll then only waits
}

// True only if bytes came; a timeout, a closed terminal and an error all give false.
bool PtySession::Pump(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
    return true;
}

// Looks before checking the time, so text already shown is found even with a timeout of 0.
bool PtySession::WaitForText(std::string_view utf8, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ScreenHas(utf8)) {
        if (Remaining(deadline) == 0) return false;
        Pump(std::min(50, Remaining(deadline)));
    }
    return true;
}

// Returns after quietMs without output or at the deadline, and does not say which.
void PtySession::Settle(int quietMs, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Remaining(deadline) > 0 && Pump(std::min(quietMs, Remaining(deadline)))) {
    }
}

// Gives the exit code, or 128 plus the signal: SIGKILL, 9, gives 137. A timeout gives -1, and the
// call may be repeated.
int PtySession::WaitExit(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (status_ < 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (Remaining(deadline) == 0) return -1;
        // Keeps reading, because a program blocked on a full terminal buffer would never exit.
        Pump(std::min(20, Remaining(deadline)));
    }
    // Output written just before the exit may still be waiting.
    while (Pump(20)) {
    }
    return status_;
}

SeenCell PtySession::At(int x, int y) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &cell);
    const auto index = [](const VTermColor& c) {
        // Colours that are not palette indexes become -1, which Unpainted looks for.
        return VTERM_COLOR_IS_INDEXED(&c) ? static_cast<int>(c.indexed.idx) : -1;
    };
    return {cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]), index(cell.fg),
            index(cell.bg), cell.attrs.blink != 0, cell.attrs.bold != 0, cell.attrs.reverse != 0,
            cell.attrs.underline != 0};
}

std::string PtySession::Row(int y) const {
    std::string text;
    for (int x = 1; x <= columns_; ++x) AppendUtf8(text, At(x, y).ch);
    // On a blank row npos + 1 wraps to 0, giving an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string PtySession::Unpainted() const {
    std::string holes;
    for (int y = 1; y <= rows_; ++y) {
        for (int x = 1; x <= columns_; ++x) {
            if (At(x, y).bg < 0) holes += ' ' + std::to_string(x) + ',' + std::to_string(y);
        }
    }
    return holes;
}

// Text that wraps onto a second row is not found.
bool PtySession::ScreenHas(std::string_view utf8) const {
    for (int y = 1; y <= rows_; ++y) {
        if (Row(y).find(utf8) != std::string::npos) return true;
    }
    return false;
}

int PtySession::CursorX() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

int PtySession::CursorY() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

// Swaps bits 0 and 2, as the PC and ANSI orders have red and blue exchanged: 1 becomes 4, 9
// becomes 12. The colour must be 0 to 15.
int AnsiIndex(PcColour colour) {
    static constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    return kAnsi[colour];
}

void ExpectSeen(const PtySession& session, std::string_view name, const std::vector<SeenText>& texts) {
    for (const SeenText& t : texts) {
        std::string shown;
        // Counts bytes, not cells: a two-byte character fills one cell but adds two to the length.
        for (int x = t.x; shown.size() < t.utf8.size() && x <= session.Columns(); ++x) {
            const SeenCell cell = session.At(x, t.y);
            AppendUtf8(shown, cell.ch);
            EXPECT_EQ(cell.fg, AnsiIndex(t.fg)) << name << " at " << x << ',' << t.y;
            EXPECT_EQ(cell.bg, AnsiIndex(t.bg)) << name << " at " << x << ',' << t.y;
        }
        EXPECT_EQ(shown, t.utf8) << name << " at " << t.x << ',' << t.y;
    }
}

termios PtySession::ModesNow() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

}  // namespace nv::test
