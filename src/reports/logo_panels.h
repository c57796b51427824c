// The title line and the LOGON panel on rows 0 to 3.
#pragma once
#include <string_view>

#include "core/app.h"

namespace qvx {

void draw_logo_and_logon(App& app);

}  // namespace qvx
