// The app context: one per program run, holding every piece of shared state.
#pragma once
#include "core/text.h"
#include "engine/run_state.h"
#include "screen/console.h"
#include "screen/picker_state.h"
#include "settings/settings_state.h"

namespace qvx {

struct App : Console {
    explicit App(Platform& p) : Console(p) {}
    Text current_year = "1993";
    Settings settings;
    PickerState picker;
    RunState run;
};

}  // namespace qvx
