// Positioned colour output and window frames.
#include "screen/print.h"

#include <cstdint>
#include <cstring>

#include "screen/console.h"

namespace qvx {

void print_clipped(ScreenGrid& grid, int64_t pos, int attr, std::string_view text) {
    // The cells the text reaches within the grid, stored in two copies.
    const int64_t end = ScreenGrid::kRows * ScreenGrid::kCols;
    // A negative pos skips the characters before the grid: at -3 a text of 5 has from 3 and to 5,
    // filling cells 0 and 1.
    int64_t from = pos < 0 ? -pos : 0, to = static_cast<int64_t>(text.size());
    if (pos + to > end) to = end - pos;
    // Covers an empty text and one wholly outside the grid, where to - from could be negative and
    // turn into a huge size_t.
    if (from >= to) return;
    const size_t n = static_cast<size_t>(to - from);
    std::memcpy(grid.ch.data() + pos + from, text.data() + from, n);
    std::memset(grid.attr.data() + pos + from, static_cast<uint8_t>(attr), n);
}

void print_at(Console& con, int row, int col, int attr, std::string_view text) {
    print_at(con.screen, row, col, attr, text);
}

void draw_frame(Console& con, int top, int left, int height, int width, int style) {
    const bool dbl = style == kDouble;
    const char tl = dbl ? '\xC9' : '\xDA', hz = dbl ? '\xCD' : '\xC4', tr = dbl ? '\xBB' : '\xBF';
    const char vt = dbl ? '\xBA' : '\xB3', bl = dbl ? '\xC8' : '\xC0', br = dbl ? '\xBC' : '\xD9';
    // A width below 2 would give a negative count, which Text would take as an enormous length.
    const int inner = width > 2 ? width - 2 : 0;
    print_at(con, top, left, 3, tl + Text(inner, hz) + tr);
    // Only the rows between the two edges get sides: top 21 with height 3 leaves just row 22.
    for (int r = top + 1; r <= top + height - 2; ++r) {
        print_at(con, r, left, 3, Text(1, vt));
        print_at(con, r, left + width - 1, 3, Text(1, vt));
    }
    print_at(con, top + height - 1, left, 3, bl + Text(inner, hz) + br);
}

void clear_prompt_line(Console& con) { print_at(con, 24, 0, 7, blanks(79)); }

void show_prompt(Console& con, std::string_view text) {
    clear_prompt_line(con);
    print_at(con, 24, 1, 7, text);
}

bool screen_due(Console& con) {
    return con.platform.clock.monotonic_ms() - con.last_present_ms >= kWorkingScreenIntervalMs;
}

void present(Console& con) {
    con.platform.display.present(con.screen);
    // Taken after the display call, so the interval runs from its end: if a slow terminal needs 60
    // ms, the next working screen is still due 40 ms later, not at once.
    con.last_present_ms = con.platform.clock.monotonic_ms();
}

}  // namespace qvx
