// The REPORTS screen: report switches and the order search string.
#pragma once
#include <string_view>

namespace qvx {

struct App;

void select_reports(App& app);

}  // namespace qvx
