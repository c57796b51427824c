// The file picker of the FILES panel.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

struct App;

// Returns the chosen name without trailing blanks, or empty text.
Text pick_file(App& app, std::string_view extension, int list_mode);
void load_file_list(App& app);
// Number of the last entry before the first empty one, counted from entry 2.
int last_entry(const App& app);
// True for the entry that loads the next page of a full list.
bool is_more_entry(std::string_view entry);

}  // namespace qvx
