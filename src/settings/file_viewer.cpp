// Placeholder until this operation group is built.
#include "settings/file_viewer.h"

namespace qvx {

void view_file(App&) {}
}  // namespace qvx
