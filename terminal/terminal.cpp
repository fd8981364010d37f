// The terminal's set-up, its picture of the screen, its key reads and its way back; the one
// place (with the other files of this folder) that includes ncurses.
#include "terminal/terminal.h"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>  // setupterm: a terminal type tried before any screen is made
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/cp437.h"
#include "console/keysequence.h"
#include "console/plaintext.h"
#include "console/wordfit.h"
#include "program/programend.h"
#include "program/shownname.h"
#include "program/signals.h"
#include "terminal/keyinput.h"
#include "terminal/terminalscreen.h"

namespace nv {

std::unique_ptr<Terminal> Terminal::Start(SCREEN* term, std::FILE* out, TerminalOptions options, bool utf8) {
    std::unique_ptr<Terminal> t(new Terminal(options, term));
    cbreak();                 // keys one by one, but Ctrl-C still raises SIGINT (our Ctrl-Break)
    noecho();                 // the console echoes what it wants itself
    nonl();                   // Enter arrives as CR, and line ends are not translated on output
    intrflush(stdscr, FALSE); // an interrupt must not throw away what is queued for the screen
    keypad(stdscr, TRUE);     // function and cursor keys decoded by ncurses
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);
    if (options.mouse) {
        mouseinterval(0);     // a press is a click at once, no waiting for a double click
        mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
    }
    ClaimKeySequences();
    for (const auto& named : kNamedKeypadKeys) {
        const char* sequence = Capability(named.name);
        const int code = sequence != nullptr ? key_defined(sequence) : 0;
        if (code > KEY_MAX) t->namedKeys_.emplace(code, named.key);  // a standard code holds
    }
    KeypadNumeric(out);
    t->colours_.Start();
    t->glyphs_.Choose(utf8);
    t->setShape_ = Capability("Ss");
    return t;
}

std::unique_ptr<Terminal> Terminal::Open(TerminalOptions options) {
    if (!TerminalUsable()) return nullptr;
    const bool utf8 = ChooseCharacterSet();
    use_tioctl(TRUE);  // the terminal's real size wins over LINES and COLUMNS left in the environment
    SCREEN* term = newterm(nullptr, stdout, stdin);
    if (term == nullptr) return nullptr;
    return Start(term, stdout, options, utf8);
}

void Terminal::Restore() {
    if (restored_) return;
    restored_ = true;
    // The terminal's own default cursor (0), not the description's "Se", which gives a block.
    if (setShape_ != nullptr && shape_) putp(tiparm(setShape_, 0));
    curs_set(1);
    endwin();
    delscreen(term_);
}

void Terminal::Present(const Screen& screen, bool now) {
    if (restored_ || HangUpNoted()) return;  // nobody is there to see it
    last_ = &screen;
    if (!now && offers_++ % kOffersPerClockLook != 0) return;  // the first is drawn at once
    const auto time = Clock::now();
    if (!now && time - lastPresent_ < kFrameInterval) return;
    lastPresent_ = time;
    if (options_.requireFullSize && TooSmall()) {
        DrawNotice();
    } else {
        Draw(screen);
    }
    doupdate();
}

Terminal::Layout Terminal::LayoutOf(const Screen& screen) const {
    Layout layout{.rows = screen.Rows(), .terminalRows = LINES, .terminalColumns = COLS};
    if (options_.centred) {
        layout.x = std::max(0, (COLS - Screen::kWidth) / 2);
        layout.y = std::max(0, (LINES - screen.Rows()) / 2);
    }
    return layout;
}

void Terminal::PaintAround(const Layout& layout, int width, int height) {
    const CellLook black = colours_.LookOf(Attr(kLightGrey, kBlack));
    for (int y = 0; y < LINES; ++y) {
        const bool besideScreen = y >= layout.y && y < layout.y + height;
        for (int x = 0; x < COLS; ++x) {
            if (besideScreen && x == layout.x) x += width;
            if (x < COLS) glyphs_.Put(y, x, ' ', black);
        }
    }
}

void Terminal::Draw(const Screen& screen) {
    const Layout layout = LayoutOf(screen);
    const int height = std::min(LINES - layout.y, screen.Rows());
    const int width = std::min(COLS - layout.x, Screen::kWidth);
    if (layout != laidOut_) {
        PaintAround(layout, width, height);
        laidOut_ = layout;
        shown_.SetRows(screen.Rows());
        shownValid_ = false;
    }
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            const Cell cell = screen.Shown(x, y, height);
            if (shownValid_ && shown_.At(x, y) == cell) continue;
            shown_.Set(x, y, cell);
            glyphs_.Put(layout.y + y - 1, layout.x + x - 1, cell.ch, colours_.LookOf(cell.attr));
        }
    }
    shownValid_ = height >= Screen::kShortHeight && width == Screen::kWidth;
    const bool cursorShown = screen.CursorVisible() && screen.CursorX() <= width &&
                             screen.CursorY() <= height;
    wmove(stdscr, layout.y + std::min(screen.CursorY(), height) - 1, layout.x + std::min(screen.CursorX(), width) - 1);
    wnoutrefresh(stdscr);
    SetCursorShape(screen.Shape(), cursorShown);
}

std::optional<Key> Terminal::AtScreenCell(Key key) const {
    const Layout layout = laidOut_.value_or(Layout{.rows = Screen::kHeight});
    key.x -= layout.x;
    key.y -= layout.y;
    if (key.x < 1 || key.x > Screen::kWidth || key.y < 1 || key.y > layout.rows) return std::nullopt;
    return key;
}

void Terminal::DrawNotice() {
    shownValid_ = false;
    laidOut_.reset();
    werase(stdscr);
    int row = 0;
    const std::size_t width = static_cast<std::size_t>(std::max(COLS, 1));
    for (const std::string& line : WrapWords("Please make the terminal at least 80 x 24, or press Esc to leave.", width)) {
        mvwaddstr(stdscr, row++, 0, line.c_str());
    }
    wnoutrefresh(stdscr);
    SetCursorShape(CursorShape::underline, false);
}

void Terminal::SetCursorShape(CursorShape shape, bool visible) {
    if (visible != cursorVisible_) {
        curs_set(visible ? 1 : 0);
        cursorVisible_ = visible;
    }
    if (!visible || shape == shape_) return;
    shape_ = shape;
    if (setShape_ != nullptr) {
        // 3: a blinking underline, the PC's thin cursor; 1: a blinking block for the half block.
        putp(tiparm(setShape_, shape == CursorShape::underline ? 3 : 1));
        std::fflush(stdout);
    } else {
        curs_set(shape == CursorShape::underline ? 1 : 2);
    }
}

void Terminal::Redraw() {
    shownValid_ = false;
    clearok(curscr, TRUE);
    if (last_ != nullptr) Present(*last_, true);
}

namespace {

bool SignalNoted() { return CtrlBreakNoted() || TerminationSignal() != 0 || StopRequested(); }

enum class Input { ready, none, ended };

// Looks for input on the terminal, waiting for it when asked; a signal cuts the wait short, also
// one that came just before it (the signals are held until ppoll lets them in). A hang-up, and
// input that is readable yet holds nothing (end of file, or EIO as for a background job), are
// the end of input: no wait may spin on them.
Input PollInput(bool wait) {
    sigset_t ours, old;
    sigemptyset(&ours);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ours, signal);
    pthread_sigmask(SIG_BLOCK, &ours, &old);
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const timespec noWait{};
    const int n = SignalNoted() ? 0 : ppoll(&p, 1, wait ? nullptr : &noWait, &old);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (n <= 0) return Input::none;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return Input::ended;
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) return Input::ended;
    return Input::ready;
}

}  // namespace

std::optional<Key> Terminal::Fetch(bool wait) {
    for (;;) {
        // A signal that stops the program is the caller's to act on: the wait ends here.
        if (restored_ || InputEnded() || TerminationSignal() != 0) return std::nullopt;
        wtimeout(stdscr, 0);
        wint_t c;
        const int status = wget_wch(stdscr, &c);
        if (status == ERR) {
            if (SignalNoted()) return std::nullopt;
            const Input input = PollInput(wait);
            if (input == Input::ended) {
                inputEnded_ = true;
                NoteHangUp();
                return std::nullopt;
            }
            if (input == Input::none && !wait) return std::nullopt;
            continue;
        }
        if (status == KEY_CODE_YES && c == KEY_RESIZE) {
            Redraw();
            if (options_.resizeKeys) return Key{kKeyResize, 0, 0};
            continue;
        }
        std::optional<Key> key = Decode(status, c);
        if (key && (key->code == kKeyClick || key->code == kKeyWheelUp || key->code == kKeyWheelDown)) {
            key = AtScreenCell(*key);
        }
        if (options_.requireFullSize && TooSmall()) {  // the notice takes no keys but Esc
            if (key && key->code == kKeyEsc) {
                leaveAsked_ = true;
                return std::nullopt;
            }
            continue;
        }
        if (key) return key;
        if (!wait || SignalNoted()) return std::nullopt;
    }
}

// Asks the terminal every few milliseconds at most: a run that asks before every record is not
// slowed down by a system call each time.
bool Terminal::KeyWaiting() {
    if (pending_) return true;
    const auto time = Clock::now();
    if (time - lastKeyLook_ < kKeyLookInterval) return false;
    lastKeyLook_ = time;
    pending_ = Fetch(false);
    return pending_.has_value();
}

std::optional<Key> Terminal::ReadKey() {
    if (pending_) {
        const Key key = *pending_;
        pending_.reset();
        return key;
    }
    return Fetch(true);
}

void Terminal::DiscardKeys() {
    pending_.reset();
    flushinp();
}

std::optional<TerminalProblem> FindTerminalProblem() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        return TerminalProblem{"standard input and output are not a terminal"};
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return TerminalProblem{"TERM is not set", true};
    const std::string named = "TERM=" + ShownName(type);
    int found = 0;
    if (setupterm(type, STDOUT_FILENO, &found) != OK) {
        return TerminalProblem{named + " is a terminal type this host does not know", true};
    }
    const bool canMoveCursor = Capability("cup") != nullptr;
    del_curterm(cur_term);
    if (!canMoveCursor) return TerminalProblem{named + " cannot move the cursor", true};
    return std::nullopt;
}

bool TerminalUsable() { return !FindTerminalProblem(); }

int SayNoTerminal(std::string_view program) {
    const auto problem = FindTerminalProblem();
    std::string line = std::string(program) + ": this is a full-screen program; ";
    if (problem && problem->typeAtFault) {
        line += problem->why + ". Set TERM to the type of your terminal, for example TERM=xterm-256color.";
    } else {
        line += "run it on a terminal.";
    }
    NoteForSysop(line);
    return kStatusNoTerminal;
}

ConsoleIo OpenConsoleIo(TerminalOptions options) {
    InstallSignalHandlers(options.endSignals);
    if (!options.report) return {std::make_shared<NoReport>(), std::make_shared<NoKeys>(), false};
    if (std::shared_ptr<Terminal> terminal = Terminal::Open(options)) {
        return {terminal, terminal, true};
    }
    return {std::make_shared<PlainTextDisplay>(STDOUT_FILENO, options.program), std::make_shared<NoKeys>(), false};
}

}  // namespace nv
