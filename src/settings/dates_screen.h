// The DATES screen: the date range of the next run.
#pragma once
#include <string_view>

namespace qvx {

struct Console;
struct PickerState;
struct Settings;

void edit_dates(Console& con, Settings& s);

}  // namespace qvx
