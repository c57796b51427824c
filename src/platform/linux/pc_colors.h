// PC attribute byte -> terminal colours and video attributes.
#pragma once
#include <cstdint>

namespace qvx {

// How one attribute is shown: colours in the terminal's (ANSI) order.
struct CellStyle {
    int fg = 7;            // 0-7, or 8-15 when the terminal has 16 colours
    int bg = 0;            // 0-7
    bool bold = false;     // bright foreground on an 8-colour or monochrome terminal
    bool blink = false;
    bool reverse = false;  // monochrome only: a light background
    bool operator==(const CellStyle&) const = default;
};

// ANSI colour number of PC colour 0-7 (black blue green cyan red magenta brown grey).
int ansi_color(int pc_color);

// colors: how many colours the terminal has (below 8: monochrome).
CellStyle style_for(uint8_t attr, int colors);

}  // namespace qvx
