// The ship-to state and 5-digit ZIP code of an order, taken from the fields
// the invoice's ship-to locality line is made of: ship-to lines 5 and 6 and
// ship-to codes 1 and 2.
#pragma once
#include <string>
#include <string_view>

namespace qvx::exporter {

inline constexpr std::string_view kUnknownPlace = "unknown";

struct ShipToPlace {
    std::string state;  // two capital letters, or "unknown"
    std::string zip;    // five digits, or "unknown"
};

// State: line 6 when it is two letters, else code 1 when it is, else the
// last word of lines 5 and 6 (a ZIP code after it passed over) when that is.
// ZIP: the first of code 1, code 2 and the words of lines 5 and 6 (the last
// first) that begins with five digits and a blank, a hyphen or its end.
ShipToPlace ship_to_place(std::string_view line5, std::string_view line6, std::string_view code1,
                          std::string_view code2);

}  // namespace qvx::exporter
