// The terminal as the program holds it: ncurses started on the tty, the modes
// the program needs, and every way back to the state it was found in.
#pragma once
#include <string>

namespace qvx {

// The glyphs need a UTF-8 character type: the environment's, or C.UTF-8 when
// the environment names none. Only the character type is set: numbers in
// report files must never follow a locale.
void use_utf8_character_type();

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
    bool started_ = false;
    int colors_ = 0;
    std::string clear_ = "\x1b[H\x1b[2J";
};

}  // namespace qvx
