// The terminal behind the screen: ncursesw carries the terminal's description, its output, its
// key sequences and its mouse. This is the only file that includes it.
#include "terminal.h"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "cp437.h"
#include "plaintext.h"
#include "signals.h"

namespace nv {

namespace {

// ---- Colours ------------------------------------------------------------------------------

// PC colour (low three bits) to ANSI colour number.
constexpr std::array<short, 8> kAnsiOf = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class Palette { none, eight, sixteen };

struct CellLook {
    short pair;
    attr_t attrs;
};

// One colour pair for each foreground and background. With 16 colours a bright foreground is
// its own colour; with 8 it is the base colour made bold.
class Colours {
public:
    void Start() {
        if (!has_colors() || start_color() == ERR) return;
        if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
            palette_ = Palette::sixteen;
            for (int bg = 0; bg < 8; ++bg) {
                for (int fg = 0; fg < 16; ++fg) {
                    init_pair(static_cast<short>(1 + bg * 16 + fg),
                              static_cast<short>(kAnsiOf[fg & 7] + (fg & 8)), kAnsiOf[bg]);
                }
            }
        } else if (COLOR_PAIRS >= 64) {
            palette_ = Palette::eight;
            assume_default_colors(COLOR_BLACK, COLOR_BLACK);  // pair 0: black on black
            for (int pair = 1; pair < 64; ++pair) {
                init_pair(static_cast<short>(pair), kAnsiOf[pair % 8], kAnsiOf[pair / 8]);
            }
        }
    }

    CellLook LookOf(std::uint8_t attr) const {
        const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
        attr_t attrs = (attr & 0x80) ? A_BLINK : A_NORMAL;
        switch (palette_) {
            case Palette::sixteen: return {static_cast<short>(1 + bg * 16 + fg), attrs};
            case Palette::eight:
                if (fg & 8) attrs |= A_BOLD;
                return {static_cast<short>(bg * 8 + (fg & 7)), attrs};
            case Palette::none: break;
        }
        if (bg > fg) attrs |= A_REVERSE;  // light on dark or the other way, at least
        return {0, attrs};
    }

private:
    Palette palette_ = Palette::none;
};

// ---- Keys -----------------------------------------------------------------------------------

std::optional<int> FunctionKeyCode(int key) {
    switch (key) {
        case KEY_F(10): return kKeyF10;
        case KEY_BTAB: return kKeyShiftTab;
        case KEY_LEFT: return kKeyLeft;
        case KEY_RIGHT: return kKeyRight;
        case KEY_UP: return kKeyUp;
        case KEY_DOWN: return kKeyDown;
        case KEY_HOME:
        case KEY_A1: return kKeyHome;
        case KEY_END:
        case KEY_C1: return kKeyEnd;
        case KEY_IC: return kKeyIns;
        case KEY_DC: return kKeyDel;
        case KEY_BACKSPACE: return kKeyBackspace;
        case KEY_ENTER: return kKeyEnter;
        default: return std::nullopt;
    }
}

int CharacterCode(wint_t c) {
    if (c == '\n' || c == '\r') return kKeyEnter;
    if (c == 127) return kKeyBackspace;  // what most terminals send for Backspace
    if (c < 32) return static_cast<int>(c);
    const int byte = Cp437FromUnicode(static_cast<char32_t>(c));
    return byte > 0 ? byte : kKeyRefused;
}

// ---- The terminal ---------------------------------------------------------------------------

constexpr auto kFrameInterval = std::chrono::milliseconds(16);  // about 60 pictures a second
constexpr int kChangesPerClockLook = 8;

// A clock of a few milliseconds' grain that costs next to nothing to read: the frame timing and
// the look for a waiting key are asked about at every console operation of a long run.
std::chrono::nanoseconds CoarseNow() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

constexpr int kEscDelayMs = 25;  // Esc alone versus the start of a key sequence or Alt+key

class Terminal;
Terminal* gTerminal = nullptr;

class Terminal : public Display, public KeySource {
public:
    static std::unique_ptr<Terminal> Open(TerminalOptions options);
    ~Terminal() override { Restore(); }

    void Present(const Screen& screen, bool now) override;
    void Beep() override { beep(); }
    void Restore() override;

    bool KeyWaiting() override;
    std::optional<Key> ReadKey() override;
    void DiscardKeys() override;
    bool InputEnded() const override { return inputEnded_ || HangUpNoted(); }

private:
    explicit Terminal(TerminalOptions options, SCREEN* term) : options_(options), term_(term) {}
    bool TooSmall() const { return LINES < Screen::kHeight || COLS < Screen::kWidth; }
    void Draw(const Screen& screen);
    void DrawNotice();
    void SetCursorShape(CursorShape shape, bool visible);
    // A key from ncurses, waiting or not; nothing when none came.
    std::optional<Key> Fetch(bool wait);
    std::optional<Key> Decode(int status, wint_t c);

    TerminalOptions options_;
    SCREEN* term_;
    Colours colours_;
    Screen shown_;          // what ncurses has been given
    bool shownValid_ = false;
    const Screen* last_ = nullptr;
    std::chrono::nanoseconds lastPresent_{};
    int changesUnseen_ = 0;  // Present calls since the clock was last looked at
    std::optional<std::chrono::nanoseconds> lastKeyLook_;  // when KeyWaiting last asked the terminal
    std::optional<Key> pending_;  // a key taken by KeyWaiting
    std::optional<CursorShape> shape_;
    bool cursorVisible_ = true;
    const char* setShape_ = nullptr;    // the terminal's cursor-style control, if it has one
    const char* resetShape_ = nullptr;
    bool inputEnded_ = false;
    bool restored_ = false;
};

// Cursor keys as terminals send them outside keypad mode too, whatever the description says.
void DefineCommonKeySequences() {
    static constexpr struct {
        const char* sequence;
        int key;
    } kSequences[] = {
        {"\x1b[A", KEY_UP},   {"\x1b[B", KEY_DOWN},  {"\x1b[C", KEY_RIGHT}, {"\x1b[D", KEY_LEFT},
        {"\x1bOA", KEY_UP},   {"\x1bOB", KEY_DOWN},  {"\x1bOC", KEY_RIGHT}, {"\x1bOD", KEY_LEFT},
        {"\x1b[H", KEY_HOME}, {"\x1b[F", KEY_END},   {"\x1bOH", KEY_HOME},  {"\x1bOF", KEY_END},
        {"\x1b[1~", KEY_HOME}, {"\x1b[4~", KEY_END}, {"\x1b[7~", KEY_HOME}, {"\x1b[8~", KEY_END},
        {"\x1b[2~", KEY_IC},  {"\x1b[3~", KEY_DC},   {"\x1b[21~", KEY_F(10)}, {"\x1b[Z", KEY_BTAB},
    };
    for (const auto& s : kSequences) {
        if (key_defined(s.sequence) == 0) define_key(s.sequence, s.key);
    }
}

void RestoreAtExit() {
    if (gTerminal != nullptr) gTerminal->Restore();
}

const char* Capability(const char* name) {
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

void EnsureUtf8Locale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::unique_ptr<Terminal> Terminal::Open(TerminalOptions options) {
    if (!TerminalUsable()) return nullptr;
    EnsureUtf8Locale();
    SCREEN* term = newterm(nullptr, stdout, stdin);
    if (term == nullptr) return nullptr;
    std::unique_ptr<Terminal> t(new Terminal(options, term));
    cbreak();                 // keys one by one, but Ctrl-C still raises SIGINT (our Ctrl-Break)
    noecho();                 // the console echoes what it wants itself
    nonl();                   // Enter arrives as CR, and line ends are not translated on output
    intrflush(stdscr, FALSE); // an interrupt must not throw away what is queued for the screen
    keypad(stdscr, TRUE);     // function and cursor keys decoded by ncurses
    set_escdelay(kEscDelayMs);
    mouseinterval(0);         // a press is a click at once, no waiting for a double click
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
    DefineCommonKeySequences();
    t->colours_.Start();
    t->setShape_ = Capability("Ss");
    t->resetShape_ = Capability("Se");
    gTerminal = t.get();
    static bool registered = false;
    if (!registered) registered = std::atexit(RestoreAtExit) == 0;
    return t;
}

void Terminal::Restore() {
    if (restored_) return;
    restored_ = true;
    if (resetShape_ != nullptr) putp(resetShape_);
    curs_set(1);
    endwin();
    delscreen(term_);
    if (gTerminal == this) gTerminal = nullptr;
}

void Terminal::Present(const Screen& screen, bool now) {
    if (restored_ || HangUpNoted()) return;  // nobody is there to see it
    last_ = &screen;
    // A look at the clock costs about what a console write does: it is taken only every few
    // changes, which is still many times a frame.
    if (!now && ++changesUnseen_ < kChangesPerClockLook) return;
    changesUnseen_ = 0;
    const auto time = CoarseNow();
    if (!now && time - lastPresent_ < kFrameInterval) return;
    lastPresent_ = time;
    if (options_.requireFullSize && TooSmall()) {
        DrawNotice();
    } else {
        Draw(screen);
    }
    doupdate();
}

void Terminal::Draw(const Screen& screen) {
    const int rows = std::min(LINES, Screen::kHeight), columns = std::min(COLS, Screen::kWidth);
    for (int y = 1; y <= rows; ++y) {
        for (int x = 1; x <= columns; ++x) {
            const Cell cell = screen.At(x, y);
            if (shownValid_ && shown_.At(x, y) == cell) continue;
            shown_.At(x, y) = cell;
            const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(cell.ch)), L'\0'};
            const CellLook look = colours_.LookOf(cell.attr);
            cchar_t c;
            setcchar(&c, glyph, look.attrs, look.pair, nullptr);
            mvwadd_wch(stdscr, y - 1, x - 1, &c);
        }
    }
    shownValid_ = rows == Screen::kHeight && columns == Screen::kWidth;
    const bool cursorShown = screen.CursorVisible() && screen.CursorX() <= columns &&
                             screen.CursorY() <= rows;
    wmove(stdscr, std::min(screen.CursorY(), rows) - 1, std::min(screen.CursorX(), columns) - 1);
    wnoutrefresh(stdscr);
    SetCursorShape(screen.Shape(), cursorShown);
}

void Terminal::DrawNotice() {
    shownValid_ = false;
    werase(stdscr);
    mvwaddstr(stdscr, 0, 0, "Please make the terminal at least 80 x 25.");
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

std::optional<Key> Terminal::Decode(int status, wint_t c) {
    if (status == KEY_CODE_YES) {
        if (c == KEY_RESIZE) {
            shownValid_ = false;
            clearok(curscr, TRUE);
            if (last_ != nullptr) Present(*last_, true);
            return std::nullopt;
        }
        if (c == KEY_MOUSE) {
            MEVENT event;
            if (getmouse(&event) != OK || !(event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))) {
                return std::nullopt;
            }
            return Key{kKeyClick, event.x + 1, event.y + 1};
        }
        return Key{FunctionKeyCode(static_cast<int>(c)).value_or(kKeyRefused), 0, 0};
    }
    if (c == kKeyEsc) {
        // An Alt+key arrives as Esc and the key together: look at once for what follows.
        wint_t next;
        wtimeout(stdscr, 0);
        const int nextStatus = wget_wch(stdscr, &next);
        if (nextStatus == OK && next == '\t') return Key{kKeyShiftTab, 0, 0};  // the Linux console's Shift+Tab
        if (nextStatus == OK && next < 128) {
            if (const int alt = AltKeyCode(static_cast<char>(next))) return Key{alt, 0, 0};
        }
        if (nextStatus != ERR) pending_ = Decode(nextStatus, next);
        return Key{kKeyEsc, 0, 0};
    }
    return Key{CharacterCode(c), 0, 0};
}

bool SignalNoted() { return CtrlBreakNoted() || TerminationSignal() != 0 || StopRequested(); }

enum class Input { ready, none, ended };

// Looks for input on the terminal, waiting for it when asked; a signal cuts the wait short, also
// one that came just before it (the signals are held until ppoll lets them in). A hang-up, and
// input that is readable yet holds nothing (end of file, or EIO as for a background job), are
// the end of input: no wait may spin on them.
Input PollInput(bool wait) {
    sigset_t ours, old;
    sigemptyset(&ours);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ours, signal);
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

std::optional<Key> Terminal::Fetch(bool wait) {
    for (;;) {
        // A wait for a key is a safe point to end at when asked to: nothing is half written.
        if (const int signal = TerminationSignal()) std::exit(128 + signal);
        if (restored_ || InputEnded()) return std::nullopt;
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
        std::optional<Key> key = Decode(status, c);
        if (options_.requireFullSize && TooSmall()) continue;  // the notice takes no keys
        if (key) return key;
        if (!wait || SignalNoted()) return std::nullopt;
    }
}

// Asks the terminal at most once a clock tick: no one types faster, and a run that asks before
// every record is not slowed down by a system call each time.
bool Terminal::KeyWaiting() {
    if (pending_) return true;
    const auto time = CoarseNow();
    if (lastKeyLook_ == time) return false;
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

}  // namespace

bool TerminalUsable() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    const char* type = std::getenv("TERM");
    return type != nullptr && *type != '\0' && std::strcmp(type, "dumb") != 0;
}

ConsoleIo OpenConsoleIo(TerminalOptions options) {
    InstallSignalHandlers(options.endSignals);
    if (std::shared_ptr<Terminal> terminal = Terminal::Open(options)) {
        return {terminal, terminal, true};
    }
    return {std::make_shared<PlainTextDisplay>(stdout), std::make_shared<NoKeys>(), false};
}

}  // namespace nv
