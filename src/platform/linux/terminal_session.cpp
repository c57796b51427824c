// Starting, stopping and resuming ncurses on the tty.
#include "platform/linux/terminal_session.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/locale_charset.h"
#include "platform/linux/signals.h"

namespace qvx {

namespace {

// What a fatal signal handler writes back (prepared before it can be needed).
char g_restore_bytes[256];
size_t g_restore_len = 0;
struct termios g_saved_tty;
bool g_have_tty = false;
volatile sig_atomic_t g_session_active = 0;

// Alt sends Esc (xterm's metaSendsEscape): saved, set; reset, given back.
constexpr const char* kAltEscOn = "\x1b[?1036s\x1b[?1036h";
constexpr const char* kAltEscOff = "\x1b[?1036l\x1b[?1036r";

std::string cap(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
    return s;
}

void append_restore(const std::string& s) {
    if (g_restore_len + s.size() >= sizeof g_restore_bytes) return;
    memcpy(g_restore_bytes + g_restore_len, s.data(), s.size());
    g_restore_len += s.size();
}

// Straight to the tty; the terminal library has sent all it holds by then.
void send(const char* s) {
    size_t done = 0;
    const size_t n = strlen(s);
    while (done < n) {
        ssize_t w = write(1, s + done, n - done);
        if (w <= 0) return;
        done += static_cast<size_t>(w);
    }
}

}  // namespace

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
    g_restore_len = 0;
    append_restore(cap("rmkx"));
    if (alt_esc_) append_restore(kAltEscOff);
    append_restore(cap("rmacs"));
    append_restore(cap("sgr0"));
    append_restore(cap("cnorm"));
    append_restore(cap("rmcup"));
    if (char* c = tigetstr("clear"); c != nullptr && c != reinterpret_cast<char*>(-1)) clear_ = c;
    set_modes();
    if (has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 64)
        colors_ = COLORS >= 16 && COLOR_PAIRS >= 128 ? 16 : 8;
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
    // keys in application mode); the library switches it off again on every
    // endwin and back on when the program mode is restored.
    keypad(stdscr, TRUE);
    if (alt_esc_) send(kAltEscOn);
    def_prog_mode();
}


void TerminalSession::stop() {
    if (!active_) return;
    active_ = false;
    g_session_active = 0;
    if (alt_esc_) send(kAltEscOff);
    curs_set(1);
    endwin();
    fflush(stdout);
}

void TerminalSession::resume() {
    if (active_ || !started_) return;
    reset_prog_mode();
    if (alt_esc_) send(kAltEscOn);
    refresh();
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
