// The file picker of the FILES panel.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

struct Console;
struct PickerState;

// Returns the chosen name without trailing blanks, or empty text.
Text pick_file(Console& con, PickerState& picker, std::string_view extension, int list_mode);
void load_file_list(Console& con, PickerState& picker);
// Number of the last entry before the first empty one, counted from entry 2.
int last_entry(const PickerState& picker);
// True for the entry that loads the next page of a full list.
bool is_more_entry(std::string_view entry);

}  // namespace qvx
