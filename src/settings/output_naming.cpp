// Placeholder until this operation group is built.
#include "settings/output_naming.h"

namespace qvx {

void build_output_names(App&) {}
void default_output_directory(App&) {}
void clear_old_reports(App&) {}
}  // namespace qvx
