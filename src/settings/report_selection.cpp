// Placeholder until this operation group is built.
#include "settings/report_selection.h"

namespace qvx {

void select_reports(App&) {}
}  // namespace qvx
