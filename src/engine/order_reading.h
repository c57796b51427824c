// Reading a day file: its copy of the seller header, then one order record
// after another, each order that is not cancelled handed to the report steps.
#pragma once

#include <cstdint>

namespace qvx {

struct Console;
struct RunState;
struct Settings;

// The day-file guard: the previous day file closed, the current day path
// opened read-only and its seller header read. False (nothing shown, no
// error handling) when the day has no readable day file.
bool open_day_file(Console& con, Settings& s, RunState& run);
// Reads and shows the seller header line; 0 or the error number.
int read_day_header(Console& con, Settings& s, RunState& run);
// Walks the order area to the end line or the end of the file.
void read_orders(Console& con, const Settings& s, RunState& run);
// Fills the current order record from its order line (run.line) and the
// item lines that follow; next is the byte offset past what was consumed.
// False when reading the day file on was given up.
bool parse_order(Console& con, RunState& run, uint64_t& next);
// The report steps for the current order, in their fixed order.
void dispatch_order(Console& con, const Settings& s, RunState& run);

}  // namespace qvx
