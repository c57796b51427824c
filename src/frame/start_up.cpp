// Placeholder until this operation group is built.
#include "frame/start_up.h"

namespace qvx {

void start_up(App&) {}
}  // namespace qvx
