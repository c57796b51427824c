// Positioned colour output and window frames on the cell grid.
#pragma once
#include <string_view>

#include "platform/screen_grid.h"

namespace qvx {

struct Console;

// Stores text with attribute attr from (row, col) on; a text that reaches past
// column 79 continues on the next row. Never touches the cursor.
void print_at(ScreenGrid& grid, int row, int col, int attr, std::string_view text);
void print_at(Console& con, int row, int col, int attr, std::string_view text);

enum FrameStyle { kSingle = 1, kDouble = 2 };

// Box outline in attribute 3; the inside is not touched.
void draw_frame(Console& con, int top, int left, int height, int width, int style);

// Row 24 blanked: 79 blanks from column 0 in attribute 7.
void clear_prompt_line(Console& con);
// Row 24 blanked, then text at column 1 in attribute 7.
void show_prompt(Console& con, std::string_view text);

// Sends the grid to the display now.
void present(Console& con);

}  // namespace qvx
