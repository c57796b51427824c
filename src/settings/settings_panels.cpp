// Placeholder until this operation group is built.
#include "settings/settings_panels.h"

namespace qvx {

void show_settings(App&) {}
void show_report_switches(App&) {}
}  // namespace qvx
