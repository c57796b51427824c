// Fuzz target: reading numbers from text, the number text, the money masks
// and the sums, with the report writers' fast forms held to the shared rules.
//   the input is the text of a field; its first eight bytes are also taken
//   as two raw single-precision values
#include <cmath>
#include <cstring>

#include "core/number.h"
#include "fuzz_support.h"
#include "reports/report_numbers.h"

using namespace qvx;

namespace {

// Equal, the sign of a zero included.
bool same(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}
// Equal as amounts: no text shows the sign of a zero amount.
bool same_amount(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void check_forms(float v) {
    for (std::string_view mask : {kMask4, kMask5, kMask6, kMask7}) {
        Text t = format_mask(v, mask);
        if (t.size() < mask.size() || (t.size() > mask.size() && t[0] != '%'))
            fuzz::fail("a mask result that is neither the mask's width nor marked too wide");
        money_text(v, mask, 12);
    }
    number_text(v);
    quantity_text(v);
    // Amounts reach the writers from fields of at most ten characters and
    // from sums of them: always finite.
    if (!std::isfinite(v)) return;
    if (money(v, 10, 10) != money_text(v, kMask7, 10)) fuzz::fail("money(10) differs from its mask");
    if (money(v, 9, 9) != money_text(v, kMask6, 9)) fuzz::fail("money(9) differs from its mask");
    if (quantity_field(v, 6) != right_align(quantity_text(v), 6)) fuzz::fail("quantity_field differs");
    float whole = std::floor(v);
    if (count_field(whole, 9) != right_align(number_text(whole), 9)) fuzz::fail("count_field differs");
    if (!same_amount(cents_round(v), round2(v))) fuzz::fail("cents_round differs from round2");
}

void check_sums(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    float s1 = a, s2 = a, q1 = a, q2 = a;
    money_sum(s1, b);
    add_money(s2, b);
    if (!same_amount(s1, s2)) fuzz::fail("money_sum differs from add_money");
    quantity_sum(q1, b);
    add_quantity(q2, b);
    if (!same(q1, q2)) fuzz::fail("quantity_sum differs from add_quantity");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const float read = read_field(text);
    if (!same(field_number(text), read)) fuzz::fail("field_number differs from read_field");
    read_number(text);
    check_forms(read);
    float raw[2] = {0, 0};
    std::memcpy(raw, data, std::min<size_t>(size, sizeof raw));
    check_forms(raw[0]);
    check_forms(raw[1]);
    check_sums(read, raw[0]);
    check_sums(raw[0], raw[1]);
    return 0;
}
