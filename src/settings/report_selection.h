// The REPORTS screen: report switches and the order search string.
#pragma once
#include <string_view>

namespace qvx {

struct Console;
struct PickerState;
struct Settings;

void select_reports(Console& con, Settings& s);

}  // namespace qvx
