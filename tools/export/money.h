// Amounts and counts of the order fields as the export gives them: money in
// integer cents as the reports' exact money reads it, counts as whole
// numbers, and money as decimal text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx::exporter {

// The field's value in cents. Digits past the second decimal round to the
// nearest cent, a half to the even cent (the reports' rounding).
int64_t field_cents(std::string_view field);
// The field's value rounded down to a whole number, as a quantity adds up
// (read by the same rule: blanks, a sign, digits and one point).
int64_t field_whole(std::string_view field);
// "-12.50", "0.05", "1234.00": decimal text with two places.
std::string cents_text(int64_t cents);
void append_cents(std::string& out, int64_t cents);

}  // namespace qvx::exporter
