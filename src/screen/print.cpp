// Positioned colour output and window frames.
#include "screen/print.h"

#include "frame/app.h"

namespace qvx {

void print_at(ScreenGrid& grid, int row, int col, int attr, std::string_view text) {
    int pos = row * ScreenGrid::kCols + col;
    const int end = ScreenGrid::kRows * ScreenGrid::kCols;
    for (size_t i = 0; i < text.size() && pos < end; ++i, ++pos) {
        if (pos < 0) continue;
        grid.ch[pos] = static_cast<uint8_t>(text[i]);
        grid.attr[pos] = static_cast<uint8_t>(attr);
    }
}

void print_at(App& app, int row, int col, int attr, std::string_view text) {
    print_at(app.screen, row, col, attr, text);
}

void draw_frame(App& app, int top, int left, int height, int width, int style) {
    const bool dbl = style == kDouble;
    const char tl = dbl ? '\xC9' : '\xDA', hz = dbl ? '\xCD' : '\xC4', tr = dbl ? '\xBB' : '\xBF';
    const char vt = dbl ? '\xBA' : '\xB3', bl = dbl ? '\xC8' : '\xC0', br = dbl ? '\xBC' : '\xD9';
    const int inner = width > 2 ? width - 2 : 0;
    print_at(app, top, left, 3, tl + Text(inner, hz) + tr);
    for (int r = top + 1; r <= top + height - 2; ++r) {
        print_at(app, r, left, 3, Text(1, vt));
        print_at(app, r, left + width - 1, 3, Text(1, vt));
    }
    print_at(app, top + height - 1, left, 3, bl + Text(inner, hz) + br);
}

void clear_prompt_line(App& app) { print_at(app, 24, 0, 7, blanks(79)); }

void show_prompt(App& app, std::string_view text) {
    clear_prompt_line(app);
    print_at(app, 24, 1, 7, text);
}

void present(App& app) {
    app.platform.display.present(app.screen);
    app.last_present_ms = app.platform.clock.monotonic_ms();
}

}  // namespace qvx
