// The 80 x 25 cell grid every print goes to; the terminal backend mirrors it.
#pragma once
#include <array>
#include <cstdint>

namespace qvx {

struct ScreenGrid {
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;
    std::array<uint8_t, kRows * kCols> ch{};
    std::array<uint8_t, kRows * kCols> attr{};

    ScreenGrid() { clear(); }
    void clear() {
        ch.fill(' ');
        attr.fill(7);
    }
    uint8_t char_at(int row, int col) const { return ch[row * kCols + col]; }
    uint8_t attr_at(int row, int col) const { return attr[row * kCols + col]; }
};

}  // namespace qvx
