// PC attribute byte -> terminal colours and video attributes.
#include "platform/linux/pc_colors.h"

namespace qvx {

int ansi_color(int pc_color) {
    // PC order: black blue green cyan red magenta brown grey; ANSI swaps blue
    // and red, cyan and brown (yellow).
    static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kMap[pc_color & 7];
}

CellStyle style_for(uint8_t attr, int colors) {
    CellStyle s;
    const int fg = attr & 7, bg = (attr >> 4) & 7;
    const bool bright = attr & 8;
    s.blink = attr & 0x80;
    if (colors < 8) {
        // Monochrome: a light background is reverse video, bright is bold.
        s.fg = 7;
        s.bg = 0;
        s.reverse = bg != 0;
        s.bold = bright;
        return s;
    }
    s.bg = ansi_color(bg);
    s.fg = ansi_color(fg);
    if (bright) {
        if (colors >= 16)
            s.fg += 8;
        else
            s.bold = true;
    }
    return s;
}

}  // namespace qvx
