// Date checks and order number keys.
#include <gtest/gtest.h>

#include "frame/app.h"
#include "platform/fake/fake_platform.h"
#include "screen/dates.h"

using namespace qvx;

TEST(CheckDate, PullsPartsIntoRange) {
    FakePlatform fp;
    App app(fp.platform);
    app.settings.starting_date = "01-01-1993";
    app.settings.ending_date = "12-31-2099";
    struct Case { const char* in; const char* out; } cases[] = {
        {"13-05-1994", "12-05-1994"}, {"00-05-1994", "01-05-1994"}, {"06-00-1994", "06-01-1994"},
        {"06-45-1994", "06-31-1994"}, {"06-15-1988", "06-15-1993"}, {"02-31-1994", "02-31-1994"},
    };
    for (auto& c : cases) EXPECT_EQ(check_date(app, c.in, 1), c.out) << c.in;
}

TEST(CheckDate, KeepsTheRangeInOrder) {
    FakePlatform fp;
    App app(fp.platform);
    app.settings.starting_date = "03-01-1994";
    app.settings.ending_date = "03-01-1994";
    check_date(app, "04-01-1994", 1);
    EXPECT_EQ(app.settings.ending_date, "04-01-1994");
    app.settings.starting_date = "03-01-1994";
    check_date(app, "02-01-1994", 2);
    EXPECT_EQ(app.settings.starting_date, "02-01-1994");
    // Equal to the other end: nothing else changes; one day apart is told apart exactly.
    app.settings.starting_date = "12-15-1994";
    app.settings.ending_date = "12-16-1994";
    check_date(app, "12-16-1994", 1);
    check_date(app, "12-15-1994", 2);
    EXPECT_EQ(app.settings.starting_date, "12-15-1994");
    EXPECT_EQ(app.settings.ending_date, "12-16-1994");
    check_date(app, "12-17-1994", 1);
    EXPECT_EQ(app.settings.ending_date, "12-17-1994");
}

TEST(OrderNumberKey, StartAndEndForms) {
    EXPECT_EQ(make_order_number_key("12-25-1994", false), "4CP0000000");
    EXPECT_EQ(make_order_number_key("12-25-1994", true), "4CPN595999");
    EXPECT_EQ(make_order_number_key("01-03-1995", true), "513N595999");
}
