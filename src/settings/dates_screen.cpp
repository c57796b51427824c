// Placeholder until this operation group is built.
#include "settings/dates_screen.h"

namespace qvx {

void edit_dates(App&) {}
}  // namespace qvx
