// The app context: one per program run, holding every piece of shared state.
// Only the frame knows it: every call below is handed the parts it uses.
#pragma once
#include "core/text.h"
#include "engine/run_state.h"
#include "screen/console.h"
#include "screen/picker_state.h"
#include "settings/settings_state.h"

namespace qvx {

struct App {
    explicit App(Platform& p) : console(p) {}
    Console console;  // what every screen uses
    Text current_year = "1993";
    Settings settings;
    PickerState picker;
    RunState run;
};

}  // namespace qvx
