// Placeholder until this operation group is built.
#include "engine/start_run.h"

namespace qvx {

void run_start(App&) {}
}  // namespace qvx
