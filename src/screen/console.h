// The console: what every screen uses. The platform's services, the cell grid
// the prints go to, the key state, and the error recovery that guards the
// file operations of the screens.
#pragma once
#include <cstdint>
#include <deque>

#include "core/text.h"
#include "platform/platform.h"
#include "platform/screen_grid.h"
#include "screen/error_recovery.h"

namespace qvx {

struct KeyState {
    Text last_key;            // the last ordinary key, or empty
    Text last_scan;           // scan character of the last extended key, or empty
    bool insert = false;      // Insert toggle at the last status-line refresh
    uint8_t saved_flags = 0;  // keyboard shift state found at start-up
    int cursor = 1;           // the line editor's cursor, 1-based
    std::deque<Text> typed_ahead;  // keys read during long work, for the next poll
};

struct Console {
    explicit Console(Platform& p) : platform(p) {}
    Platform& platform;
    ScreenGrid screen;
    int highlight = 6;  // 15 on a monochrome display
    KeyState keys;
    ErrorRecovery errors;
    int64_t last_present_ms = -1000;  // when the grid last went to the display
};

}  // namespace qvx
