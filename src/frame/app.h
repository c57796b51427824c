// The app context: one per program run, holding every piece of shared state.
#pragma once
#include <cstdint>
#include <deque>

#include "core/text.h"
#include "engine/run_state.h"
#include "platform/platform.h"
#include "platform/screen_grid.h"
#include "screen/error_recovery.h"
#include "screen/picker_state.h"
#include "settings/settings_state.h"

namespace qvx {

struct KeyState {
    Text last_key;            // the last ordinary key, or empty
    Text last_scan;           // scan character of the last extended key, or empty
    bool insert = false;      // Insert toggle at the last status-line refresh
    uint8_t saved_flags = 0;  // keyboard shift state found at start-up
    int cursor = 1;           // the line editor's cursor, 1-based
    std::deque<Text> typed_ahead;  // keys read during long work, for the next poll
};

struct App {
    explicit App(Platform& p) : platform(p) {}
    Platform& platform;
    ScreenGrid screen;
    int highlight = 6;          // 15 on a monochrome display
    Text current_year = "1993";
    KeyState keys;
    Settings settings;
    PickerState picker;
    RunState run;
    ErrorRecovery errors;
    int64_t last_present_ms = -1000;
};

}  // namespace qvx
