// Positioned colour output and window frames on the cell grid.
#pragma once
#include <string_view>

#include "platform/screen_grid.h"

namespace qvx {

struct App;

// Stores text with attribute attr from (row, col) on; a text that reaches past
// column 79 continues on the next row. Never touches the cursor.
void print_at(ScreenGrid& grid, int row, int col, int attr, std::string_view text);
void print_at(App& app, int row, int col, int attr, std::string_view text);

enum FrameStyle { kSingle = 1, kDouble = 2 };

// Box outline in attribute 3; the inside is not touched.
void draw_frame(App& app, int top, int left, int height, int width, int style);

// Row 24 blanked: 79 blanks from column 0 in attribute 7.
void clear_prompt_line(App& app);
// Row 24 blanked, then text at column 1 in attribute 7.
void show_prompt(App& app, std::string_view text);

// Sends the grid to the display now.
void present(App& app);

}  // namespace qvx
