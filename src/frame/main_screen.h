// The fixed frames and labels of the main screen.
#pragma once
#include <string_view>

#include "frame/app.h"

namespace qvx {

void draw_main_screen(Console& con);

}  // namespace qvx
