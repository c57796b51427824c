// Placeholder until this operation group is built.
#include "frame/main_screen.h"

namespace qvx {

void draw_main_screen(App&) {}
}  // namespace qvx
