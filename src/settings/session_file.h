// The session file the main program leaves behind, read once at start-up.
#pragma once
#include <string_view>

#include "core/app.h"

namespace qvx {

inline constexpr std::string_view kSessionFile = "RPRTSLOG.TMP";
inline constexpr std::string_view kSessionFileDone = "RPRTSL0G.TMP";  // digit zero

void read_session_file(App& app);

}  // namespace qvx
