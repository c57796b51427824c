// Placeholder until this operation group is built.
#include "settings/leaving.h"

namespace qvx {

void quit_to_main_program(App&) {}
void dos_or_exit(App&) {}
}  // namespace qvx
