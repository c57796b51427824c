// The title line and the LOGON panel on rows 0 to 3.
#pragma once
#include <string_view>

#include "frame/app.h"

namespace qvx {

// The maker's notice on row 0 for the given year text (26 characters).
Text notice_line(std::string_view year);

void draw_logo_and_logon(App& app);

}  // namespace qvx
