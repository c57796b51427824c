// The customer analysis: one line per order that matches the order search
// string, under a header, closed by a block of totals over the listed orders.
#pragma once
#include "core/text.h"

namespace qvx {

struct App;
struct OrderRecord;
struct Statistics;

// The ship-to and bill-to search texts: the fields as stored, joined by "│",
// upper-cased.
Text ship_to_search_text(const OrderRecord& o);
Text bill_to_search_text(const OrderRecord& o);
// True when the order search string (trailing blanks removed) occurs in a
// search text after its first character, or is "*ALL*".
bool order_matches(const OrderRecord& o, std::string_view search, Text& scratch);

Text customer_block_text(const Statistics& s);

void write_customer_header(App& app);
void write_customer_line(App& app);
void write_customer_block(App& app);

}  // namespace qvx
