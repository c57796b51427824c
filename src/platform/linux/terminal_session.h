// The terminal as the program holds it: ncurses started on the tty, the modes
// the program needs (keypad transmit, Alt sending Esc, keys reported with
// their modifiers where the terminal can), and every way back to the state
// it was found in. Every terminal string goes out through the terminal
// library's tputs, so padding is honoured and never shown.
#pragma once
#include <string>
#include <string_view>

#include "platform/linux/pc_colors.h"

namespace qvx {

// A terminfo string of the current terminal as it is sent (padding done by
// tputs); "" when the terminal has no such capability.
std::string terminfo_text(const char* capname);
// The same for a capability with two parameters (cup: row, column).
std::string terminfo_text(const char* capname, int p1, int p2);

// What the terminal answered to the keyboard queries sent at start: the
// kitty keyboard protocol's flags ("CSI ? flags u"), xterm's modifyOtherKeys
// level ("CSI > 4 ; level m"), and whether the device attributes answer
// that ends the replies ("CSI ? ... c") has come. The bytes around them are
// keys typed meanwhile.
struct KeyboardAnswers {
    bool kitty = false;
    int modify_other_keys = -1;  // -1: not answered
    bool done = false;
    std::string typed;
};
// Takes the answers out of bytes read from the terminal (an answer cut off
// at the end is kept in *rest for the next read).
void scan_keyboard_answers(std::string_view bytes, KeyboardAnswers* answers, std::string* rest);

// The modes the program switches on and, in the reverse order, off again.
struct TerminalModes {
    std::string on, off;   // every time the screen is taken / given back
    std::string retake;    // what may be sent again while the screen is held
};
// keypad: smkx/rmkx; alt_esc: xterm's Alt sends Esc; answers: what the
// keyboard queries found (the kitty protocol is pushed and popped, xterm's
// modifyOtherKeys set to 2 and back to what it was).
TerminalModes terminal_modes(const std::string& smkx, const std::string& rmkx, bool alt_esc,
                             const KeyboardAnswers& answers);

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
    // How the PC colours are sent (see pc_colors.h).
    ColorDepth color_depth() const { return depth_; }
    // What clears the normal screen and homes the cursor on this terminal.
    const std::string& clear_sequence() const { return clear_; }
    // True when the terminal reports Alt and Ctrl with keys itself.
    bool keys_reported() const { return answers_.kitty || answers_.modify_other_keys >= 0; }
    // Keys typed while the keyboard queries were answered (once).
    std::string take_typed_ahead() { return std::move(answers_.typed); }
    // Sends again the modes a terminal may have lost (after a resize).
    void retake_modes();
    // Bytes straight to the terminal (the screen's own output in direct
    // colour, which the terminal library cannot send).
    void send_raw(const std::string& bytes) const;
    // Current size, read from the tty (after SIGWINCH).
    void update_size(int* rows, int* cols);

    // Writes the terminal's restore strings and the saved tty modes straight
    // to the tty: async-signal-safe, for fatal signals.
    static void emergency_restore();

private:
    void set_modes();
    void query_keyboard(const std::string& term);
    void take_color_depth();
    bool active_ = false;
    bool utf8_ = false;
    bool alt_esc_ = false;
    bool started_ = false;
    int colors_ = 0;
    ColorDepth depth_ = ColorDepth::Palette;
    std::string clear_ = "\x1b[H\x1b[2J";
    KeyboardAnswers answers_;
    TerminalModes modes_;
};

}  // namespace qvx
