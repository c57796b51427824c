// The customer analysis: one line per order that matches the order search
// string, under a header, closed by a block of totals over the listed orders.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

class Clock;
struct OrderDay;
struct OrderRecord;
class ReportFiles;
struct Settings;
struct Statistics;

// The ship-to and bill-to search texts: the fields as stored, joined by "│",
// upper-cased.
Text ship_to_search_text(const OrderRecord& o);
Text bill_to_search_text(const OrderRecord& o);
// True when the order search string (trailing blanks removed) occurs in a
// search text after its first character, or is "*ALL*".
bool order_matches(const OrderRecord& o, std::string_view search, Text& scratch);

Text customer_block_text(const Statistics& s);

// Creates the customer analysis file with its header; its id in files.
int write_customer_header(const Settings& s, Clock& clock, ReportFiles& files);
// The line of an order that matches the search string, added to the totals
// and to the file's text out; day_path is the day file the order came from.
void write_customer_line(const OrderRecord& o, OrderDay day, std::string_view day_path, Statistics& totals,
                         Text& out);
void write_customer_block(const Statistics& totals, Text& out);

}  // namespace qvx
