// Date checks and order number keys.
#include <gtest/gtest.h>

#include "screen/dates.h"

using namespace qvx;

// Calls the date functions directly, without a screen. check_date returns the entry with its parts
// corrected and may move the other end of the range through its reference arguments; 1 marks a
// starting date, 2 an ending date.
TEST(CheckDate, PullsPartsIntoRange) {
    Text start = "01-01-1993", end = "12-31-2099";
    struct Case { const char* in; const char* out; } cases[] = {
        {"13-05-1994", "12-05-1994"}, {"00-05-1994", "01-05-1994"}, {"06-00-1994", "06-01-1994"},
        {"06-45-1994", "06-31-1994"}, {"06-15-1988", "06-15-1993"}, {"02-31-1994", "02-31-1994"},
    };
    // 02-31 stays as it is: the day is held to 31, not to the length of the month.
    for (auto& c : cases) EXPECT_EQ(check_date(c.in, 1, start, end), c.out) << c.in;
}

TEST(CheckDate, KeepsTheRangeInOrder) {
    Text start = "03-01-1994", end = "03-01-1994";
    check_date("04-01-1994", 1, start, end);
    EXPECT_EQ(end, "04-01-1994");
    start = "03-01-1994";
    check_date("02-01-1994", 2, start, end);
    EXPECT_EQ(start, "02-01-1994");
    // Equal to the other end: nothing else changes; one day apart is told apart exactly.
    start = "12-15-1994";
    end = "12-16-1994";
    // The entry itself is not stored in the range: start is still 12-15 after this call.
    check_date("12-16-1994", 1, start, end);
    check_date("12-15-1994", 2, start, end);
    EXPECT_EQ(start, "12-15-1994");
    EXPECT_EQ(end, "12-16-1994");
    check_date("12-17-1994", 1, start, end);
    EXPECT_EQ(end, "12-17-1994");
}

// 12-25-1994 gives 4, C, P: the last digit of the year, then month 12 and day 25 as base 36
// digits.
TEST(OrderNumberKey, StartAndEndForms) {
    EXPECT_EQ(make_order_number_key("12-25-1994", false), "4CP0000000");
    EXPECT_EQ(make_order_number_key("12-25-1994", true), "4CPN595999");
    EXPECT_EQ(make_order_number_key("01-03-1995", true), "513N595999");
}
