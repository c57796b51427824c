// Number rules shared by every report: the number text, the money masks,
// reading a number from text, and the quantity sums, in single precision.
// Money sums are exact, in core/money.h.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

// Shortest decimal form (at most 7 significant digits) with a leading blank
// for values of zero or more and a minus sign otherwise: 5 -> " 5", -2.5 -> "-2.5".
Text number_text(float v);

// The number text with its sign position dropped; a negative value keeps its
// minus sign so that returns exceeding sales do not print as positive.
Text quantity_text(float v);

// Money mask such as "######.##": rounds to 2 decimals (half to even) and
// right-aligns in the mask's width; a too-wide value is printed whole with a
// leading "%".
Text format_mask(float v, std::string_view mask);

// Mask, leading blanks removed, right-aligned in n: the form every report
// uses; a text wider than n fills the n characters with "%".
Text money_text(float v, std::string_view mask, size_t n);

// Skips leading blanks, takes an optional sign, digits and at most one point,
// and stops at the first other character; no digits reads as 0. The result is
// the correctly rounded float of the digits read.
float read_number(std::string_view s);

// Reads a stored field: leading and trailing blanks removed, then read_number.
float read_field(std::string_view s);

// A quantity sum keeps its whole part, rounded down, after every addition.
void add_quantity(float& q, float n);

// Masks of the reports.
inline constexpr std::string_view kMask4 = "####.##";
inline constexpr std::string_view kMask5 = "#####.##";
inline constexpr std::string_view kMask6 = "######.##";
inline constexpr std::string_view kMask7 = "#######.##";

}  // namespace qvx
