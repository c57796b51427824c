// The terminal as the program holds it: ncurses started on the tty, the modes
// the program needs (keypad transmit, Alt sending Esc), and every way back to
// the state it was found in.
#pragma once
#include <string>

namespace qvx {

// True for terminal types that are asked to send Esc for Alt while the
// program runs (xterm and its family send Alt+digit as an 8-bit character
// unless asked; the others send Esc already or keep Alt for themselves).
bool asks_alt_sends_esc(const std::string& term);

class TerminalSession {
public:
    TerminalSession() = default;
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Takes the terminal; false (with why in *error) when there is none usable.
    bool start(std::string* error);
    // Gives the terminal back as it was found; idempotent.
    void stop();
    // Takes it again after stop(); the caller repaints everything.
    void resume();
    bool active() const { return active_; }

    int in_fd() const { return 0; }
    // True when the locale's character set is UTF-8 (known after start).
    bool utf8() const { return utf8_; }
    int out_fd() const { return 1; }
    // Colours the terminal can show (0 when none).
    int colors() const { return colors_; }
    // What clears the normal screen and homes the cursor on this terminal.
    const std::string& clear_sequence() const { return clear_; }
    // Current size, read from the tty (after SIGWINCH).
    void update_size(int* rows, int* cols);

    // Writes the terminal's restore strings and the saved tty modes straight
    // to the tty: async-signal-safe, for fatal signals.
    static void emergency_restore();

private:
    void set_modes();
    bool active_ = false;
    bool utf8_ = false;
    bool alt_esc_ = false;
    bool started_ = false;
    int colors_ = 0;
    std::string clear_ = "\x1b[H\x1b[2J";
};

}  // namespace qvx
