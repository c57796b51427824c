// The current settings written beside the labels of the main screen.
#pragma once
#include <string_view>

namespace qvx {

struct Console;
struct PickerState;
struct Settings;

void show_settings(Console& con, const Settings& s);
void show_report_switches(Console& con, const Settings& s);

}  // namespace qvx
