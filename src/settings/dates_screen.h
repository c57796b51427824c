// The DATES screen: the date range of the next run.
#pragma once
#include <string_view>

namespace qvx {

struct App;

void edit_dates(App& app);

}  // namespace qvx
