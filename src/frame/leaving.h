// The ways out: back to the main program, a shell, or leaving to the prompt.
#pragma once
#include <string_view>

#include "frame/app.h"

namespace qvx {

void quit_to_main_program(App& app);
void dos_or_exit(App& app);

}  // namespace qvx
