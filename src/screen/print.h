// Positioned colour output and window frames on the cell grid.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/screen_grid.h"

namespace qvx {

struct Console;

// Stores text with attribute attr from (row, col) on; a text that reaches past
// column 79 continues on the next row, and cells outside the grid are left
// out. Never touches the cursor.
void print_at(Console& con, int row, int col, int attr, std::string_view text);
void print_at(ScreenGrid& grid, int row, int col, int attr, std::string_view text);

// The same from cell pos on, counted from the top left corner.
void print_clipped(ScreenGrid& grid, int64_t pos, int attr, std::string_view text);

// A text of 8 to 16 cells inside the grid (the fields a run rewrites with
// every order: the order number, the output's name) takes two overlapping
// fixed-size moves per copy, in place of two library calls of a variable size.
inline void print_at(ScreenGrid& grid, int row, int col, int attr, std::string_view text) {
    const int64_t pos = static_cast<int64_t>(row) * ScreenGrid::kCols + col;
    const size_t n = text.size();
    if (pos < 0 || n < 8 || n > 16 || pos + static_cast<int64_t>(n) > ScreenGrid::kRows * ScreenGrid::kCols) {
        print_clipped(grid, pos, attr, text);
        return;
    }
    uint8_t* ch = grid.ch.data() + pos;
    uint8_t* at = grid.attr.data() + pos;
    const uint64_t fill = 0x0101010101010101ull * static_cast<uint8_t>(attr);
    std::memcpy(ch, text.data(), 8);
    std::memcpy(ch + n - 8, text.data() + n - 8, 8);
    std::memcpy(at, &fill, 8);
    std::memcpy(at + n - 8, &fill, 8);
}

enum FrameStyle { kSingle = 1, kDouble = 2 };

// Box outline in attribute 3; the inside is not touched.
void draw_frame(Console& con, int top, int left, int height, int width, int style);

// Row 24 blanked: 79 blanks from column 0 in attribute 7.
void clear_prompt_line(Console& con);
// Row 24 blanked, then text at column 1 in attribute 7.
void show_prompt(Console& con, std::string_view text);

// Sends the grid to the display now.
void present(Console& con);

// While the program works the display is brought up to date at most this
// often, 25 times a second: more is lost on the eye and costs the work time
// on a slow terminal. What must be seen at once (a question, a message, the
// final figures) is presented at once.
constexpr int64_t kWorkingScreenIntervalMs = 40;
// True when the grid last went to the display that long ago or longer.
bool screen_due(Console& con);

}  // namespace qvx
