// Text screen service: mirrors the cell grid to the user's display.
#pragma once
#include <string_view>

#include "platform/screen_grid.h"

namespace qvx {

class Display {
public:
    virtual ~Display() = default;
    // True on a display with fewer than 8 colours (highlight 15 instead of 6).
    virtual bool monochrome() const = 0;
    // Shows the grid; only cells that changed since the last call are sent.
    virtual void present(const ScreenGrid& grid) = 0;
    // Gives the terminal back as it was found (cursor, echo, colours, normal
    // screen); idempotent. Used before a shell, before exec and on exit.
    virtual void shutdown() = 0;
    // After shutdown: writes code page 437 text at the cursor of the normal
    // terminal ("\n" ends a line, "\f" clears the screen and homes the cursor).
    // Used for the shell hint and the farewell.
    virtual void write_console(std::string_view cp437) = 0;
    // Takes the terminal again after a shell; the next present redraws all.
    virtual void restart() = 0;
};

}  // namespace qvx
