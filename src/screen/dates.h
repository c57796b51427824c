// Date validation and the order number keys.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

// Pulls each part of a typed date into range and keeps the range in order
// (field 1 starting date, 2 ending date): a starting date past the ending
// date moves the ending date to it, and the other way round. Never empty.
Text check_date(std::string_view date, int field, Text& starting_date, Text& ending_date);
// Last digit of the year, base-36 month and day, "0000000" or "N595999".
Text make_order_number_key(std::string_view date, bool end);

}  // namespace qvx
