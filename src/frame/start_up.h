// Start-up: every global to its start value, the first screen, then the main loop.
#pragma once
#include <string_view>

#include "core/app.h"

namespace qvx {

// Runs the whole program; returns only when a test's keys run out.
void start_up(App& app);

}  // namespace qvx
