// The line-input editor every typed value goes through.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

struct Console;

// Edits a fixed-width field in place and returns its text, left-justified.
Text edit_field(Console& con, int row, int col, std::string_view text, int width,
                std::string_view allowed, std::string_view mask);

}  // namespace qvx
