// The function-key menu bar on row 24.
#pragma once

namespace qvx {

struct Console;

// Draws the bar and re-arms the error handler with its state back at 0.
void draw_menu_bar(Console& con);

}  // namespace qvx
