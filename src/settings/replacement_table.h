// Text transformations of free-text fields, with the replacement table.
#pragma once
#include <string_view>

#include "core/app.h"

namespace qvx {

inline constexpr std::string_view kReplacementTable = "\\REPLACE.QVX";

// Each works on the field text (exactly as long as the field) and the editor
// cursor app.keys.cursor.
void apply_replacement_table(App& app, Text& field);
void capitalise_words(Text& field);
void toggle_case_at_cursor(App& app, Text& field);
void swap_with_previous(App& app, Text& field);
void swap_with_next(App& app, Text& field);

}  // namespace qvx
