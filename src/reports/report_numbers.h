// Numbers as the report writers read and print them millions of times a run:
// the same results as the rules of core/number.h, with fast paths for the
// values that occur (whole quantities, amounts in cents).
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

// The value of a stored field, exactly as read_field gives it.
float field_number(std::string_view s);

// money_text(v, mask, n) for a mask of mask_width characters.
Text money(float v, size_t mask_width, size_t n);
void append_money(Text& out, float v, size_t mask_width, size_t n);

// The quantity text right-aligned in n: right_align(quantity_text(q), n).
Text quantity_field(float q, size_t n);
void append_quantity(Text& out, float q, size_t n);

// A counter's number text right-aligned in n: right_align(number_text(c), n).
Text count_field(float c, size_t n);

}  // namespace qvx
