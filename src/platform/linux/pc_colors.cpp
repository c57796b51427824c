// PC attribute byte -> terminal colours and video attributes.
#include "platform/linux/pc_colors.h"

namespace qvx {

// Splits a PC attribute byte into foreground (bits 0-2), bright (bit 3), background (bits 4-6) and
// blink (bit 7), and expresses it in what the terminal offers. color_depth_for chooses the route:
// style_for for the palette, nearest_256 for the fixed 256 colours, direct_color_sgr for RGB. The
// last two both start from pc_rgb, so they aim at the same colours.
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
        // Attribute 0x1E has background 1 -> 4 and foreground 6 -> 3; with 16 colours the bright
        // bit makes that 11, with 8 it stays 3 and turns bold.
        if (colors >= 16)
            s.fg += 8;
        else
            s.bold = true;
    }
    return s;
}

bool is_gnu_screen(const char* term, const char* tmux) {
    // rfind from position 0 is a prefix test, so "screen-256color" matches too.
    return term != nullptr && std::string(term).rfind("screen", 0) == 0 && (tmux == nullptr || *tmux == '\0');
}

ColorDepth color_depth_for(const char* colorterm, bool rgb_or_tc, int colors, int pairs,
                           bool in_gnu_screen) {
    if (colors < 8) return ColorDepth::Palette;
    const std::string ct = colorterm != nullptr && !in_gnu_screen ? colorterm : "";
    if (rgb_or_tc || ct == "truecolor" || ct == "24bit") return ColorDepth::Direct;
    // 129 is the 128 combinations plus pair 0, which curses keeps for the default colours.
    return colors >= 256 && pairs >= 129 ? ColorDepth::Cube256 : ColorDepth::Palette;
}

Rgb pc_rgb(int pc) {
    pc &= 15;
    if (pc == 6) return {170, 85, 0};  // brown: the PC halves its green
    const int low = pc & 8 ? 85 : 0, high = pc & 8 ? 255 : 170;
    // Bit 2 is red, bit 1 green, bit 0 blue: colour 12 gives 255,85,85.
    return {pc & 4 ? high : low, pc & 2 ? high : low, pc & 1 ? high : low};
}

int nearest_256(int pc) {
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const Rgb want = pc_rgb(pc);
    auto dist = [&](Rgb c) {
        return (c.r - want.r) * (c.r - want.r) + (c.g - want.g) * (c.g - want.g) +
               (c.b - want.b) * (c.b - want.b);
    };
    int best = 16, best_d = 1 << 30;
    for (int i = 16; i < 256; ++i) {
        Rgb c;
        if (i < 232) {
            const int n = i - 16;
            c = {kLevels[n / 36], kLevels[n / 6 % 6], kLevels[n % 6]};
        } else {
            const int g = 8 + 10 * (i - 232);
            c = {g, g, g};
        }
        // Strictly less, so the lowest index wins a tie. Colour 7 (170,170,170) ends at 248, grey
        // 168 with distance 12, ahead of the cube's 175 with 75.
        if (const int d = dist(c); d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

std::string direct_color_sgr(uint8_t attr) {
    // The background mask leaves out bit 7, so blink is not part of this sequence.
    const Rgb f = pc_rgb(attr & 15), b = pc_rgb((attr >> 4) & 7);
    return "\x1b[38;2;" + std::to_string(f.r) + ";" + std::to_string(f.g) + ";" + std::to_string(f.b) +
           "m\x1b[48;2;" + std::to_string(b.r) + ";" + std::to_string(b.g) + ";" + std::to_string(b.b) + "m";
}

}  // namespace qvx
