// Placeholder until this operation group is built.
#include "screen/file_picker.h"

namespace qvx {

Text pick_file(App&, std::string_view, int) { return Text(); }
void load_file_list(App&) {}
int last_entry(const App&) { return 1; }
}  // namespace qvx
