// The current settings written beside the labels of the main screen.
#pragma once
#include <string_view>

namespace qvx {

struct App;

void show_settings(App& app);
void show_report_switches(App& app);

}  // namespace qvx
