// The DATES screen: the date range of the next run.
#pragma once
#include <string_view>

#include "frame/app.h"

namespace qvx {

void edit_dates(App& app);

}  // namespace qvx
