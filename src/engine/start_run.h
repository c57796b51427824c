// The START run: every day of the range, every seller, every selected report.
#pragma once
#include <string_view>

#include "core/app.h"

namespace qvx {

void run_start(App& app);

}  // namespace qvx
