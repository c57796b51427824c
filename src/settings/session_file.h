// The session file the main program leaves behind, read once at start-up,
// and the session summary shown when the user leaves to the prompt.
#pragma once
#include <array>
#include <string_view>

#include "core/text.h"

namespace qvx {

class Clock;
struct Console;
struct PickerState;
struct Settings;

inline constexpr std::string_view kSessionFile = "RPRTSLOG.TMP";
inline constexpr std::string_view kSessionFileDone = "RPRTSL0G.TMP";  // digit zero

void read_session_file(Console& con, Settings& s, PickerState& picker);

// The three summary lines: who logs off, when the session began and ended.
std::array<Text, 3> session_summary(const Settings& s, Clock& clock);

// True when an ordinary file of exactly this name (trailing blanks removed,
// any case) is in the current directory. A name with a directory, a drive or
// wildcards in it never matches. The search is guarded.
bool ordinary_file_exists(Console& con, std::string_view name);

}  // namespace qvx
