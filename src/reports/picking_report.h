// The picking report: one line per distinct item code and unit price with the
// quantity and amount to pull, kept up to date in place in the picking file.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

class Clock;
struct OrderRecord;
class ReportFiles;
struct RunGuard;
struct Settings;

// The current date in long form, leading blanks removed, padded to 21.
Text creation_date_text(Clock& clock);

// The boxed header the picking and customer files share: stars, the title
// line, creation date, user, date range, the subject line, stars, the column
// heading and a rule of `rule` hyphens, each line ended with CR LF.
Text report_header(const Settings& s, Clock& clock, std::string_view title, std::string_view subject,
                   std::string_view heading, size_t rule);

// Creates the picking file anew with its 416-byte header.
void write_picking_header(const Settings& s, Clock& clock, ReportFiles& files, size_t budget);
// Merges the current order's item entries into the picking file.
void accumulate_picking_lines(const OrderRecord& o, const RunGuard& g);

}  // namespace qvx
