// Placeholder until this operation group is built.
#include "settings/session_file.h"

namespace qvx {

void read_session_file(App&) {}
}  // namespace qvx
