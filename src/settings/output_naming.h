// Every name derived from the seller file and the dates, and clearing old reports.
#pragma once
#include <string_view>

#include "core/app.h"

namespace qvx {

void build_output_names(App& app);
void default_output_directory(App& app);
void clear_old_reports(App& app);

}  // namespace qvx
