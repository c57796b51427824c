// Starting, stopping and resuming ncurses on the tty.
#include "platform/linux/terminal_session.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/linux/locale_charset.h"
#include "platform/linux/signals.h"

namespace qvx {

namespace {

// What a fatal signal handler writes back (prepared before it can be needed).
char g_restore_bytes[512];
size_t g_restore_len = 0;
struct termios g_saved_tty;
bool g_have_tty = false;
volatile sig_atomic_t g_session_active = 0;

// Alt sends Esc (xterm's metaSendsEscape): saved, set; reset, given back.
constexpr const char* kAltEscOn = "\x1b[?1036s\x1b[?1036h";
constexpr const char* kAltEscOff = "\x1b[?1036l\x1b[?1036r";

// The keyboard queries: the kitty protocol's flags, xterm's modifyOtherKeys
// level (asked of xterms only: the Linux console takes "CSI ? 4 m" as a
// setting of its own), then the primary device attributes, which every
// terminal answers, so the answers are known to be complete when it comes.
constexpr const char* kKittyQuery = "\x1b[?u";
constexpr const char* kModifyOtherKeysQuery = "\x1b[?4m";
constexpr const char* kDeviceAttributesQuery = "\x1b[c";
// How long the start waits for them at most (a terminal that answers
// nothing, a slow link); a late answer is dropped by the key decoder.
constexpr int kQueryTimeoutMs = 150;
// The kitty protocol: push "disambiguate" (Esc, Alt and Ctrl keys as CSI u),
// pop it again.
constexpr const char* kKittyPush = "\x1b[>1u";
constexpr const char* kKittyPop = "\x1b[<u";

std::string* g_tputs_out = nullptr;
int tputs_append(int c) {
    g_tputs_out->push_back(static_cast<char>(c));
    return c;
}

// A string through tputs (our own sequences too: no padding in them, but one
// road for every byte the terminal gets).
std::string through_tputs(const std::string& s) {
    if (s.empty()) return s;
    std::string out;
    g_tputs_out = &out;
    tputs(s.c_str(), 1, tputs_append);
    g_tputs_out = nullptr;
    return out;
}

void append_restore(const std::string& s) {
    if (g_restore_len + s.size() >= sizeof g_restore_bytes) return;
    memcpy(g_restore_bytes + g_restore_len, s.data(), s.size());
    g_restore_len += s.size();
}

// Straight to the tty; the terminal library has sent all it holds by then.
void send(const std::string& s) {
    fflush(stdout);
    size_t done = 0;
    while (done < s.size()) {
        ssize_t w = write(1, s.data() + done, s.size() - done);
        if (w <= 0) return;
        done += static_cast<size_t>(w);
    }
}

int64_t now_ms() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

std::string terminfo_text(const char* capname) {
    char* s = tigetstr(capname);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
    return through_tputs(s);
}

std::string terminfo_text(const char* capname, int p1, int p2) {
    char* s = tigetstr(capname);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
    const char* t = tiparm(s, p1, p2);
    return t != nullptr ? through_tputs(t) : "";
}

void scan_keyboard_answers(std::string_view bytes, KeyboardAnswers* a, std::string* rest) {
    std::string b = *rest;
    b.append(bytes);
    rest->clear();
    size_t i = 0;
    while (i < b.size()) {
        if (b[i] != '\x1b') {
            a->typed += b[i++];
            continue;
        }
        // "ESC [" then parameter bytes and a final byte.
        size_t j = i + 1;
        if (j == b.size()) {
            *rest = b.substr(i);
            return;
        }
        if (b[j] != '[') {
            a->typed += b[i++];
            continue;
        }
        ++j;
        while (j < b.size() && static_cast<uint8_t>(b[j]) >= 0x20 && static_cast<uint8_t>(b[j]) <= 0x3F) ++j;
        if (j == b.size()) {
            *rest = b.substr(i);
            return;
        }
        const std::string_view params(b.data() + i + 2, j - i - 2);
        const char final = b[j];
        if (!params.empty() && params[0] == '?' && final == 'u') {
            a->kitty = true;
        } else if (params.rfind(">4;", 0) == 0 && final == 'm') {
            a->modify_other_keys = std::atoi(std::string(params.substr(3)).c_str());
        } else if (params == ">4" && final == 'm') {
            a->modify_other_keys = 0;
        } else if (!params.empty() && params[0] == '?' && final == 'c') {
            a->done = true;
        } else {
            a->typed.append(b, i, j + 1 - i);  // a key: the decoder has it
        }
        i = j + 1;
    }
}

TerminalModes terminal_modes(const std::string& smkx, const std::string& rmkx, bool alt_esc,
                             const KeyboardAnswers& answers) {
    TerminalModes m;
    m.retake = smkx;
    if (alt_esc) m.retake += kAltEscOn;
    std::string off;
    if (answers.kitty) {
        m.on = m.retake + kKittyPush;
        off = kKittyPop;
    } else if (answers.modify_other_keys >= 0) {
        m.retake += "\x1b[>4;2m";
        m.on = m.retake;
        off = "\x1b[>4;" + std::to_string(answers.modify_other_keys) + "m";
    } else {
        m.on = m.retake;
    }
    if (alt_esc) off += kAltEscOff;
    m.off = off + rmkx;
    return m;
}

bool asks_alt_sends_esc(const std::string& term) { return term.rfind("xterm", 0) == 0; }

TerminalSession::~TerminalSession() { stop(); }

bool TerminalSession::start(std::string* error) {
    if (!isatty(in_fd()) || !isatty(out_fd())) {
        *error = "this program needs a terminal";
        return false;
    }
    utf8_ = take_locale_character_type();
    g_have_tty = tcgetattr(in_fd(), &g_saved_tty) == 0;
    // Without a terminal type the common one is assumed; a type that is set
    // but unknown, or that cannot place the cursor, is the user's to mend.
    const char* term = getenv("TERM");
    const bool unset = term == nullptr || *term == '\0';
    if (newterm(unset ? "xterm" : nullptr, stdout, stdin) == nullptr) {
        *error = "the terminal type is unknown (set TERM)";
        return false;
    }
    if (char* cup = tigetstr("cup"); cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
        endwin();
        *error = "the terminal type cannot place the cursor (set TERM)";
        return false;
    }
    started_ = true;
    const char* name = termname();
    alt_esc_ = asks_alt_sends_esc(name != nullptr ? name : "");
    clear_ = terminfo_text("clear");
    if (clear_.empty()) clear_ = "\x1b[H\x1b[2J";
    set_modes();
    query_keyboard(name != nullptr ? name : "");
    modes_ = terminal_modes(terminfo_text("smkx"), terminfo_text("rmkx"), alt_esc_, answers_);
    send(through_tputs(modes_.on));
    g_restore_len = 0;
    append_restore(through_tputs(modes_.off));
    append_restore(terminfo_text("rmacs"));
    append_restore(terminfo_text("sgr0"));
    append_restore(terminfo_text("cnorm"));
    append_restore(terminfo_text("rmcup"));
    if (has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 64) {
        colors_ = COLORS >= 16 && COLOR_PAIRS >= 128 ? 16 : 8;
        take_color_depth();
    }
    active_ = true;
    g_session_active = 1;
    return true;
}

void TerminalSession::set_modes() {
    cbreak();  // keys at once; Ctrl+C and Ctrl+Z still reach the program as signals
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    curs_set(0);
    // Ctrl+S and Ctrl+Q are keys here, not flow control.
    struct termios t;
    if (tcgetattr(in_fd(), &t) == 0) {
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        tcsetattr(in_fd(), TCSANOW, &t);
    }
    // The keypad sends what the terminal type describes (cursor and keypad
    // keys in application mode); the library switches it off on every endwin,
    // and the program's own modes switch it on again when it comes back.
    keypad(stdscr, TRUE);
    def_prog_mode();
}

// Asks whether the terminal can report keys with their modifiers, and waits
// for the answers only until the device attributes answer shows they are all
// in (or briefly, on a terminal that answers nothing).
void TerminalSession::query_keyboard(const std::string& term) {
    if (term.rfind("linux", 0) == 0) return;  // the console reports neither
    std::string q = kKittyQuery;
    if (asks_alt_sends_esc(term)) q += kModifyOtherKeysQuery;
    send(through_tputs(q + kDeviceAttributesQuery));
    const int64_t deadline = now_ms() + kQueryTimeoutMs;
    std::string rest;
    while (!answers_.done) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) break;
        struct pollfd p {in_fd(), POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[256];
        const ssize_t n = ::read(in_fd(), buf, sizeof buf);
        if (n <= 0) break;
        scan_keyboard_answers(std::string_view(buf, static_cast<size_t>(n)), &answers_, &rest);
    }
    answers_.typed += rest;
}

// The PC's own colours where the terminal can show them (the direct-colour
// screen is sent by the display itself: the terminal library knows no RGB
// on a terminal type without it).
void TerminalSession::take_color_depth() {
    const bool rgb = tigetflag("RGB") > 0 || tigetflag("Tc") > 0;
    const char* name = termname();
    depth_ = color_depth_for(getenv("COLORTERM"), rgb, COLORS, COLOR_PAIRS,
                             is_gnu_screen(name, getenv("TMUX")));
    if (depth_ == ColorDepth::Direct && terminfo_text("cup", 0, 0).empty())
        depth_ = COLORS >= 256 ? ColorDepth::Cube256 : ColorDepth::Palette;
}

void TerminalSession::send_raw(const std::string& bytes) const { send(bytes); }

void TerminalSession::retake_modes() {
    if (active_) send(through_tputs(modes_.retake));
}

void TerminalSession::stop() {
    if (!active_) return;
    active_ = false;
    g_session_active = 0;
    send(through_tputs(modes_.off));
    // The screen may have been drawn past the library: its idea of the
    // cursor is set (absolutely) before it leaves from there.
    if (depth_ == ColorDepth::Direct) mvcur(-1, -1, LINES - 1, 0);
    curs_set(1);
    endwin();
    fflush(stdout);
}

void TerminalSession::resume() {
    if (active_ || !started_) return;
    reset_prog_mode();
    refresh();
    // endwin switched keypad transmit off; the program's modes go on again.
    send(through_tputs(modes_.on));
    curs_set(0);
    active_ = true;
    g_session_active = 1;
}

void TerminalSession::update_size(int* rows, int* cols) {
    struct winsize ws {};
    if (ioctl(out_fd(), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        if (ws.ws_row != LINES || ws.ws_col != COLS) resize_term(ws.ws_row, ws.ws_col);
    }
    *rows = LINES;
    *cols = COLS;
}

void TerminalSession::emergency_restore() {
    if (!g_session_active) return;
    g_session_active = 0;
    if (g_restore_len > 0) {
        ssize_t r = write(1, g_restore_bytes, g_restore_len);
        (void)r;
    }
    if (g_have_tty) tcsetattr(0, TCSANOW, &g_saved_tty);
}

}  // namespace qvx
