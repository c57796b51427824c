// The grid on the terminal: a copy of what is shown, and only the cells that
// differ from it are sent, in the glyphs the locale's character set allows.
// Too small a window gets a one-line request instead, and keys do not act.
#pragma once
#include <string>

#include "platform/display.h"
#include "platform/linux/terminal_batch.h"
#include "platform/linux/terminal_glyphs.h"
#include "platform/linux/terminal_session.h"

namespace qvx {

// The request shown while the window is smaller than the screen.
std::string too_small_message(int rows, int cols);

class TerminalDisplay : public Display {
public:
    explicit TerminalDisplay(TerminalSession& session);

    bool monochrome() const override { return session_.colors() < 8; }
    void present(const ScreenGrid& grid) override;
    void shutdown() override;
    // "\n" (or "\r\n") ends a line, "\f" clears the screen; every other byte
    // is shown as its glyph.
    void write_console(std::string_view cp437) override;
    void restart() override;

    // Acts on a resize or a suspend request that arrived by signal.
    void service_signals();
    // Bell on the terminal (or on the normal screen after shutdown).
    void bell();
    // True while the window is too small: the key is refused with the bell.
    bool refuse_key();

private:
    void set_up_colors();
    void check_size();
    void repaint();
    void put_cell(int row, int col, uint8_t ch, uint8_t attr);
    void suspend();
    // Sends what the library holds for the terminal, in one write.
    void flush();
    // Direct colour: the cells are sent here, with their RGB colours.
    void send_cells(const ScreenGrid& grid, bool all);

    TerminalSession& session_;
    GlyphTable glyphs_;
    WriteBatch batch_;
    ScreenGrid shown_;       // what the terminal shows (when valid_)
    bool valid_ = false;     // false: the next present sends every cell
    bool too_small_ = false;
    // What the direct-colour output needs of the terminal type.
    struct DirectStrings {
        std::string clear, sgr0, blink, rev, smacs, rmacs;
        bool last_cell = false;  // the last cell may be written (no automatic margin)
    } direct_;
};

}  // namespace qvx
