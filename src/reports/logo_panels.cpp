// Placeholder until this operation group is built.
#include "reports/logo_panels.h"

namespace qvx {

void draw_logo_and_logon(App&) {}
}  // namespace qvx
