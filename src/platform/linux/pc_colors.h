// PC attribute byte -> terminal colours and video attributes.
#pragma once
#include <cstdint>
#include <string>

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

// How the PC's 16 colours reach the terminal.
enum class ColorDepth {
    Palette,  // the terminal's own 8 or 16 colours (style_for)
    Cube256,  // the nearest of the 256-colour palette's fixed colours
    Direct,   // their RGB values
};

// Direct colour where a colour terminal says it has it (COLORTERM
// "truecolor" or "24bit", terminfo RGB or Tc), else the 256 colours where it
// has them and the colour pairs for all 128 foreground/background
// combinations.
// COLORTERM is not believed inside GNU screen (screen's types outside tmux),
// which passes it on from the terminal it runs in but shows no RGB colours.
ColorDepth color_depth_for(const char* colorterm, bool rgb_or_tc, int colors, int pairs,
                           bool in_gnu_screen = false);
// True for a terminal type of GNU screen when tmux is not the one using it.
bool is_gnu_screen(const char* term, const char* tmux);

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// PC colour 0-15 as the PC's display shows it (brown 170,85,0; grey 170,170,170).
Rgb pc_rgb(int pc_color);
// The index 16-255 of the 256-colour palette nearest to PC colour 0-15 (the
// first 16 are the terminal's own and may be anything).
int nearest_256(int pc_color);
// The SGR sequence that sets an attribute's foreground and background as
// their RGB values.
std::string direct_color_sgr(uint8_t attr);

}  // namespace qvx
