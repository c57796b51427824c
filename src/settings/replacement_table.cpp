// Placeholder until this operation group is built.
#include "settings/replacement_table.h"

namespace qvx {

void apply_replacement_table(App&, Text&) {}
void capitalise_words(Text&) {}
void toggle_case_at_cursor(App&, Text&) {}
void swap_with_previous(App&, Text&) {}
void swap_with_next(App&, Text&) {}
}  // namespace qvx
