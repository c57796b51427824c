// Placeholder until this operation group is built.
#include "frame/main_loop.h"

namespace qvx {

void main_loop(App&) {}
}  // namespace qvx
