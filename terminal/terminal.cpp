// The terminal behind the screen: ncursesw carries the terminal's description, its output, its
// key sequences and its mouse. This is the only file that includes it.
#include "terminal/terminal.h"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>  // setupterm: a terminal type tried before any screen is made
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/keysequence.h"
#include "console/plaintext.h"
#include "program/programend.h"
#include "program/shownname.h"
#include "program/signals.h"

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

// With no colours the look is told by renditions: a coloured background (the focused label and
// field, the boxes, the title row) is reverse video, a bright text bold, and the warm colours
// the look marks things with (yellow and light red: hot letters, the focused field) underlined.
attr_t MonochromeLook(int fg, int bg) {
    attr_t attrs = A_NORMAL;
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    if ((fg & 5) == 4) attrs |= A_UNDERLINE;  // red or brown, either brightness
    return attrs;
}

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
        return {0, attrs | MonochromeLook(fg, bg)};
    }

private:
    Palette palette_ = Palette::none;
};

// ---- Keys -----------------------------------------------------------------------------------

// ncurses' key codes to ours, for the keys a terminal's description names. Keys with no use here
// (F1, F5...) have none and are ignored.
constexpr struct {
    int ncurses;
    int key;
} kNcursesKeys[] = {
    {KEY_F(10), kKeyF10}, {KEY_BTAB, kKeyShiftTab}, {KEY_LEFT, kKeyLeft}, {KEY_RIGHT, kKeyRight},
    {KEY_UP, kKeyUp},     {KEY_DOWN, kKeyDown},     {KEY_HOME, kKeyHome}, {KEY_END, kKeyEnd},
    {KEY_A1, kKeyHome},   {KEY_C1, kKeyEnd},  // the keypad's corners, as the description names them
    {KEY_PPAGE, kKeyPgUp}, {KEY_NPAGE, kKeyPgDn},
    {KEY_IC, kKeyIns},    {KEY_DC, kKeyDel},        {KEY_BACKSPACE, kKeyBackspace}, {KEY_ENTER, kKeyEnter},
};

std::optional<int> FunctionKeyCode(int key) {
    for (const auto& k : kNcursesKeys) {
        if (k.ncurses == key) return k.key;
    }
    return std::nullopt;
}

// The sequences of our tables claimed from ncurses come back as this plus our own key code.
constexpr int kOwnKeyBase = 0x4000;

// Keys that ncurses knows only by their names in a terminal's description, as extended keys:
// the keypad's own keys, and xterm's keypad digits named as the keys they stand on. The
// description holds; what it does not name is read by ReadKeySequence.
constexpr struct {
    const char* name;
    int key;
} kNamedKeypadKeys[] = {
    {"kpZRO", '0'}, {"kp1", '1'}, {"kp2", '2'}, {"kp3", '3'}, {"kp4", '4'}, {"kp5", '5'},
    {"kp6", '6'},   {"kp7", '7'}, {"kp8", '8'}, {"kp9", '9'}, {"kpDOT", '.'}, {"kpCMA", ','},
    {"kpADD", '+'}, {"kpSUB", '-'}, {"kpMUL", '*'}, {"kpDIV", '/'},
    {"ka2", kKeyUp}, {"kb1", kKeyLeft}, {"kb3", kKeyRight}, {"kc2", kKeyDown},
};

int CharacterCode(wint_t c) {
    if (c == '\n' || c == '\r') return kKeyEnter;
    if (c == 127) return kKeyBackspace;  // what most terminals send for Backspace
    if (c < 32) return static_cast<int>(c);
    const int byte = Cp437FromUnicode(static_cast<char32_t>(c));
    return byte > 0 ? byte : kKeyRefused;
}

// ---- Characters -----------------------------------------------------------------------------

// The locale's character set when it names one; under C or POSIX, where none was chosen, UTF-8
// is assumed. True for UTF-8.
bool ChooseCharacterSet() {
    std::setlocale(LC_ALL, "");
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Whether the locale's character set has the character, in bytes that are no C1 control: an
// 8-bit terminal obeys 0x80..0x9F (0x90 starts a device control string in GNU screen).
bool CharacterSetHas(wchar_t c) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(bytes, c, &state);
    if (n == static_cast<std::size_t>(-1)) return false;
    return std::none_of(bytes, bytes + n, [](char b) {
        const auto u = static_cast<unsigned char>(b);
        return u >= 0x80 && u <= 0x9F;
    });
}

// A code page 437 byte shown without its glyph: frames in the terminal's line-drawing set
// (double lines as single ones), shades as its checkerboard, and plain ASCII for the rest.
chtype FallbackGlyph(std::uint8_t byte) {
    switch (byte) {
        case 179: case 186: return ACS_VLINE;
        case 196: case 205: return ACS_HLINE;
        case 218: case 201: case 213: case 214: return ACS_ULCORNER;
        case 191: case 187: case 183: case 184: return ACS_URCORNER;
        case 192: case 200: case 211: case 212: return ACS_LLCORNER;
        case 217: case 188: case 189: case 190: return ACS_LRCORNER;
        case 195: case 204: case 198: case 199: return ACS_LTEE;
        case 180: case 185: case 181: case 182: return ACS_RTEE;
        case 194: case 203: case 209: case 210: return ACS_TTEE;
        case 193: case 202: case 207: case 208: return ACS_BTEE;
        case 197: case 206: case 215: case 216: return ACS_PLUS;
        case 176: case 177: case 178: return ACS_CKBOARD;
        case 219: case 254: return ACS_BLOCK;
        case 220: case 223: case 221: case 222: return ' ';  // half blocks: a shadow, blank
        case 249: case 250: return '.';
        case 24: return ACS_UARROW;
        case 25: return ACS_DARROW;
        case 26: return ACS_RARROW;
        case 27: return ACS_LARROW;
        default: return '?';
    }
}

// How each byte of the screen is shown: its Unicode glyph where the character set has it
// (always under UTF-8), else its fallback. Made once the terminal is open, as the line-drawing
// characters are the terminal's.
class Glyphs {
public:
    void Choose(bool utf8) {
        for (int byte = 0; byte < 256; ++byte) {
            const auto glyph = static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(byte)));
            const bool has = utf8 || glyph < 0x7F || CharacterSetHas(glyph);
            wide_[byte] = has ? glyph : L'\0';
            narrow_[byte] = has ? 0 : FallbackGlyph(static_cast<std::uint8_t>(byte));
        }
    }

    void Put(int y, int x, std::uint8_t byte, const CellLook& look) const {
        if (wide_[byte] == L'\0') {
            mvwaddch(stdscr, y, x, narrow_[byte] | look.attrs | COLOR_PAIR(look.pair));
            return;
        }
        const wchar_t glyph[2] = {wide_[byte], L'\0'};
        cchar_t c;
        setcchar(&c, glyph, look.attrs, look.pair, nullptr);
        mvwadd_wch(stdscr, y, x, &c);
    }

private:
    std::array<wchar_t, 256> wide_{};
    std::array<chtype, 256> narrow_{};
};

// ---- The terminal ---------------------------------------------------------------------------

// The frame and key-check timing counts milliseconds, and a long run asks for the time before
// every record: the kernel's coarse monotonic clock (a tick's resolution) is the cheapest read.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;
    static constexpr bool is_steady = true;
    static time_point now() {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};
constexpr auto kFrameInterval = std::chrono::milliseconds(16);  // about 60 pictures a second
// A long run offers the screen at every line end, several times a record, and a clock read costs
// more than all else an offer does: only every eighth offer looks at the clock.
constexpr unsigned kOffersPerClockLook = 8;
constexpr auto kKeyLookInterval = std::chrono::milliseconds(4);  // nobody types faster

// Esc alone versus the start of a key sequence or Alt+key: long enough for a sequence that a slow
// link splits into pieces up to 100 ms apart, short enough that a lone Esc acts at once to the
// eye. ESCDELAY in the environment sets another, as for every ncurses program.
constexpr int kEscDelayMs = 120;

class Terminal : public Display, public KeySource {
public:
    static std::unique_ptr<Terminal> Open(TerminalOptions options);
    // The input modes, keys, colours and glyphs set up on a screen ncurses has made.
    static std::unique_ptr<Terminal> Start(SCREEN* term, std::FILE* out, TerminalOptions options, bool utf8);
    // The keys of everything ncurses can read without waiting; for the decoder's tests.
    std::vector<Key> DecodeWaiting();
    ~Terminal() override { Restore(); }

    void Present(const Screen& screen, bool now) override;
    void Beep() override { beep(); }
    void Restore() override;

    bool KeyWaiting() override;
    std::optional<Key> ReadKey() override;
    void DiscardKeys() override;
    bool InputEnded() const override { return inputEnded_ || HangUpNoted(); }
    bool LeaveAsked() const override { return leaveAsked_; }

private:
    explicit Terminal(TerminalOptions options, SCREEN* term) : options_(options), term_(term) {}
    bool TooSmall() const { return LINES < Screen::kShortHeight || COLS < Screen::kWidth; }
    void Draw(const Screen& screen);
    void DrawNotice();
    void SetCursorShape(CursorShape shape, bool visible);
    // A key from ncurses, waiting or not; nothing when none came.
    std::optional<Key> Fetch(bool wait);
    std::optional<Key> Decode(int status, wint_t c);
    std::optional<Key> DecodeAfterEsc();
    int NextByte(int ms);

    TerminalOptions options_;
    SCREEN* term_;
    Colours colours_;
    Glyphs glyphs_;
    std::map<int, int> namedKeys_;  // ncurses' code of a named keypad key -> ours
    Screen shown_;          // what ncurses has been given
    bool shownValid_ = false;
    const Screen* last_ = nullptr;
    Clock::time_point lastPresent_{};
    unsigned offers_ = 0;  // offers of the screen that need not be drawn at once
    Clock::time_point lastKeyLook_{};  // when KeyWaiting last asked the terminal
    std::optional<Key> pending_;  // a key taken by KeyWaiting
    std::optional<CursorShape> shape_;
    bool cursorVisible_ = true;
    const char* setShape_ = nullptr;    // the terminal's cursor-style control, if it has one
    bool inputEnded_ = false;
    bool leaveAsked_ = false;
    bool restored_ = false;
    // Given back on every way out, also one taken before any console is made.
    EndStep atEnd_{[this] { Restore(); }};
};

// The sequences of our tables that are their keys on every terminal a sysop meets, whatever the
// description says (cursor keys outside keypad mode too; the editing keys as VT220-style
// keyboards send them, which some descriptions claim for other keys: linux CSI Z as an extra
// key, vt220 and rxvt ESC [ 1 ~ and ESC [ 4 ~ as Find and Select). What no description names
// is read by ReadKeySequence.
void ClaimFamily(std::string_view introducer, std::span<const SequenceKey> family, bool numbered) {
    for (const SequenceKey& s : family) {
        if (!s.always) continue;
        const std::string sequence = std::string(introducer) +
                                     (numbered ? std::to_string(s.final) + "~" : std::string(1, static_cast<char>(s.final)));
        if (key_defined(sequence.c_str()) > 0) define_key(sequence.c_str(), 0);  // taken back from another key
        define_key(sequence.c_str(), kOwnKeyBase + s.key);
    }
}

void ClaimKeySequences() {
    ClaimFamily("\x1b[", kCsiTildeKeys, true);
    ClaimFamily("\x1b[", kCsiLetterKeys, false);
    ClaimFamily("\x1bO", kSs3Keys, false);
}

const char* Capability(const char* name) {
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// ncurses' keypad mode also puts the keypad in application mode (DECKPAM, in "smkx"): put it
// back to numeric (DECKPNM) so that the keypad sends its digits and Enter, while the cursor keys
// keep their mode. ncurses sends "smkx" at its first look for a key, so one is made first.
void KeypadNumeric(std::FILE* out) {
    const char* keypadOn = Capability("smkx");
    if (keypadOn == nullptr || std::strstr(keypadOn, "\x1b=") == nullptr) return;
    wtimeout(stdscr, 0);
    wint_t c;
    const int status = wget_wch(stdscr, &c);
    if (status == KEY_CODE_YES) ungetch(static_cast<int>(c));
    if (status == OK) unget_wch(static_cast<wchar_t>(c));
    std::fputs("\x1b>", out);
    std::fflush(out);
}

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
        mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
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

void Terminal::Draw(const Screen& screen) {
    const int height = std::min(LINES, Screen::kHeight), width = std::min(COLS, Screen::kWidth);
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            const Cell cell = screen.Shown(x, y, height);
            if (shownValid_ && shown_.At(x, y) == cell) continue;
            shown_.At(x, y) = cell;
            glyphs_.Put(y - 1, x - 1, cell.ch, colours_.LookOf(cell.attr));
        }
    }
    shownValid_ = height >= Screen::kShortHeight && width == Screen::kWidth;
    const bool cursorShown = screen.CursorVisible() && screen.CursorX() <= width &&
                             screen.CursorY() <= height;
    wmove(stdscr, std::min(screen.CursorY(), height) - 1, std::min(screen.CursorX(), width) - 1);
    wnoutrefresh(stdscr);
    SetCursorShape(screen.Shape(), cursorShown);
}

void Terminal::DrawNotice() {
    shownValid_ = false;
    werase(stdscr);
    mvwaddstr(stdscr, 0, 0, "Please make the terminal at least 80 x 24, or press Esc to leave.");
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
            // A press and its release read in one go come out as one KEY_MOUSE with both
            // events queued: the press is the click.
            std::optional<Key> click;
            MEVENT event;
            while (getmouse(&event) == OK) {
                if (!click && (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))) {
                    click = Key{kKeyClick, event.x + 1, event.y + 1};
                }
            }
            return click;
        }
        if (c >= kOwnKeyBase) return Key{static_cast<int>(c) - kOwnKeyBase, 0, 0};
        auto code = FunctionKeyCode(static_cast<int>(c));
        if (const auto named = namedKeys_.find(static_cast<int>(c)); !code && named != namedKeys_.end()) {
            code = named->second;
        }
        return code ? std::optional<Key>(Key{*code, 0, 0}) : std::nullopt;
    }
    if (c == kKeyEsc) return DecodeAfterEsc();
    return Key{CharacterCode(c), 0, 0};
}

// The next byte of a key sequence, waiting at most `ms` for it; -1 when none comes, or when
// what comes is no byte (a key ncurses decoded, a character beyond a byte: the sequence has
// broken off, and what came is read again as a key of its own).
int Terminal::NextByte(int ms) {
    wtimeout(stdscr, ms);
    wint_t c;
    const int status = wget_wch(stdscr, &c);
    if (status == OK && c < 0x100) return static_cast<int>(c);
    if (status == KEY_CODE_YES) ungetch(static_cast<int>(c));
    if (status == OK) unget_wch(static_cast<wchar_t>(c));
    return -1;
}

// A byte read past a sequence, read again as the key it is.
void PutBack(int byte) {
    if (byte >= 0) unget_wch(static_cast<wchar_t>(byte));
}

// Esc is only a lone Esc: what follows at once makes it the start of a key sequence that
// ncurses did not know (read whole and ignored when no key of ours answers it) or Alt with a
// key, so that no unknown key (F1 from PuTTY, Ctrl+arrows) can ever end a form. The pieces of a
// sequence may come up to the escape delay apart.
std::optional<Key> Terminal::DecodeAfterEsc() {
    const nv::NextByte inSequence = [this] { return NextByte(get_escdelay()); };
    wtimeout(stdscr, 0);
    wint_t c;
    const int status = wget_wch(stdscr, &c);
    if (status == ERR) return Key{kKeyEsc, 0, 0};
    if (status == KEY_CODE_YES) {
        if (c != KEY_RESIZE && c != KEY_MOUSE) return std::nullopt;  // Alt with a key ncurses knows
        ungetch(static_cast<int>(c));
        return Key{kKeyEsc, 0, 0};
    }
    if (c >= 0x80) return std::nullopt;  // Alt with a character of no use here
    if (c == '\t') return Key{kKeyShiftTab, 0, 0};  // the Linux console's Shift+Tab
    if (c == '[' || c == 'O') {
        const KeySequenceRead read = ReadKeySequence(static_cast<char>(c), inSequence);
        PutBack(read.leftOver);
        return read.key;
    }
    if (c == kKeyEsc) {
        // ESC ESC is one Esc (two quick presses, tmux's Meta-Escape); ESC and a sequence that
        // ncurses did not know is Alt with a key, read whole and ignored.
        const int after = NextByte(0);
        if (after != '[' && after != 'O') {
            PutBack(after);
            return Key{kKeyEsc, 0, 0};
        }
        PutBack(ReadKeySequence(static_cast<char>(after), inSequence).leftOver);
        return std::nullopt;
    }
    if (const int alt = AltKeyCode(static_cast<char>(c))) return Key{alt, 0, 0};
    return std::nullopt;  // Alt with a key of no use here
}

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

std::optional<Key> Terminal::Fetch(bool wait) {
    for (;;) {
        // A signal that ends the program is the caller's to act on: the wait ends here.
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
        std::optional<Key> key = Decode(status, c);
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

}  // namespace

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

void EndWithoutTerminal(std::string_view program) {
    const auto problem = FindTerminalProblem();
    std::string line = std::string(program) + ": this is a full-screen program; ";
    if (problem && problem->typeAtFault) {
        line += problem->why + ". Set TERM to the type of your terminal, for example TERM=xterm-256color.";
    } else {
        line += "run it on a terminal.";
    }
    NoteForSysop(line);
    EndProgram(kStatusNoTerminal);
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

ConsoleIo OpenConsoleIo(TerminalOptions options) {
    InstallSignalHandlers(options.endSignals);
    if (std::shared_ptr<Terminal> terminal = Terminal::Open(options)) {
        return {terminal, terminal, true};
    }
    return {std::make_shared<PlainTextDisplay>(STDOUT_FILENO), std::make_shared<NoKeys>(), false};
}

}  // namespace nv
