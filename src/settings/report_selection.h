// The REPORTS screen: report switches and the order search string.
#pragma once
#include <string_view>

#include "frame/app.h"

namespace qvx {

void select_reports(App& app);

}  // namespace qvx
