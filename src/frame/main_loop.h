// The function-key main loop.
#pragma once
#include <string_view>

#include "core/app.h"

namespace qvx {

// Never returns: ends only through the ways out of the program.
void main_loop(App& app);

}  // namespace qvx
