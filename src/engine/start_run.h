// The START run: every day of the range, every seller, every selected report.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

struct Console;
struct PickerState;
struct RunGuard;
struct RunState;
struct Settings;

void run_start(Console& con, Settings& settings, const PickerState& picker, RunState& run);

// Creates the directory when no entry of that name exists; an entry that is
// not a plain directory makes the creation fail into the error handling.
void ensure_directory(const RunGuard& g, std::string_view name);

// The run's combined order file: the output directory's first 8 characters
// up to their first dot, followed by ".ORD".
Text combined_order_file_name(std::string_view output_dir);

}  // namespace qvx
