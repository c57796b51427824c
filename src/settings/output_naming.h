// Every name derived from the seller file and the dates, and clearing old reports.
#pragma once
#include <string_view>

namespace qvx {

struct Console;
struct PickerState;
struct Settings;

// The seller file that stands in when there is none (the directory holds no
// seller file, or the session file names one DOS could not hold).
inline constexpr std::string_view kStandInSeller = "DEFAULT.SLR ";

// True when name (trailing blanks removed) is one DOS could hold as a file of
// the current directory: an 8.3 name, no path, no control byte. Any other
// seller name from outside counts as a missing seller file: no header and no
// day file is ever read through it.
bool is_seller_file_name(std::string_view name);

void build_output_names(Settings& s);
void default_output_directory(Settings& s);
void clear_old_reports(Console& con, const Settings& s);

}  // namespace qvx
