// The settings panels: every value at its place and width, in the highlight.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "screen/console.h"
#include "screen/print.h"
#include "settings/settings_panels.h"
#include "settings/settings_state.h"

using namespace qvx;

namespace {

// Rows and columns count from 0. The substring is cut at the end of the row, so a field that ran
// past the last column would come back short and fail the comparison on its length.
Text cells(const Console& con, int row, int col, int n) { return row_text(con.screen, row).substr(col, n); }

// Checks the half-open range from col to col + n and gives up at the first cell with another
// attribute; an n of 0 counts as a match.
bool all_attr(const Console& con, int row, int col, int n, int attr) {
    for (int c = col; c < col + n; ++c)
        if (con.screen.attr_at(row, c) != attr) return false;
    return true;
}

}  // namespace

TEST(ShowSettings, EveryValueAtItsPlaceAndWidth) {
    FakePlatform fp;
    Console con(fp.platform);
    Settings settings;
    Settings& s = settings;
    // The record must keep its fixed layout, because the code and the name are taken from it by
    // position: with two blanks between the quoted fields it comes to 6+2+26+2+12+2+12+2+10 = 74
    // characters.
    s.logon_record = "\"JS01\"  \"" + pad("JOHN SMITH", 24) + "\"  \"" + blanks(10) + "\"  \"" +
                     blanks(10) + "\"  \"" + blanks(8) + "\"";
    s.seller_display = "ACME.SLR";
    s.header.name = "ACME MAIL ORDER SUPPLIES LTD.";
    s.header.branch = "NORTH";
    s.output_dir = "ACME.DIR";
    s.starting_date = "12-25-1994";
    s.ending_date = "01-03-1995";
    s.start_day_path = "1994\\ACME.C25";
    s.end_day_path = "1995\\ACME.103";
    s.start_key = "4CP0000000";
    s.end_key = "513N595999";
    // The names are padded to 12, the full width of their column, so the blanks after "ACME.LBL"
    // are part of what is checked below.
    for (size_t i = 0; i < s.report_names.size(); ++i)
        s.report_names[i] = pad("ACME." + Text(kReportExtensions[i]), 12);
    // A longer earlier value must not survive anywhere.
    for (int r = 0; r < 25; ++r) print_at(con.screen, r, 0, 7, Text(80, 'X'));
    // The screen now holds X in attribute 7 everywhere, so a cell the panels fail to write shows
    // up both in its text and in its attribute.
    show_settings(con, settings);

    // Each text carries its padding, so its length is also the expected width of the field: the
    // branch must cover 38 cells although NORTH needs only 5.
    struct Field { int row, col; Text text; } fields[] = {
        {2, 9, "JS01"},
        {2, 21, pad("JOHN SMITH", 24)},
        {5, 17, pad("ACME.SLR", 12)},
        {5, 40, pad("ACME MAIL ORDER SUPPLIES LTD.", 38)},
        {6, 40, pad("NORTH", 38)},
        {6, 17, pad("ACME.DIR", 12)},
        {7, 17, "12-25-1994"},
        {8, 17, "01-03-1995"},
        {7, 35, pad("1994\\ACME.C25", 17)},
        {8, 35, pad("1995\\ACME.103", 17)},
        {7, 68, "4CP0000000"},
        {8, 68, "513N595999"},
        {11, 30, "SCREEN"},
        {12, 30, "ACME.LBL    "},
        {13, 30, "ACME.ORD    "},
        {14, 30, "ACME.PIK    "},
        {15, 30, "ACME.CMR    "},
        {16, 30, "ACME.TAX    "},
        {17, 30, "ACME.ZPC    "},
        {18, 30, "ACME.SRC    "},
        {19, 30, "ACME.PER    "},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(cells(con, f.row, f.col, int(f.text.size())), f.text) << f.row << "," << f.col;
        // 6 is the highlight a new Console starts with; this test never sets it.
        EXPECT_TRUE(all_attr(con, f.row, f.col, int(f.text.size()), 6)) << f.row << "," << f.col;
    }
    // The seller name stops at column 77; nothing else on its row is touched.
    EXPECT_EQ(cells(con, 5, 78, 2), "XX");
    // The file name fills columns 17 to 28 and the seller name starts at 40, which leaves the 11
    // cells from 29 on untouched.
    EXPECT_EQ(cells(con, 5, 29, 11), Text(11, 'X'));
}

TEST(ShowSettings, BlankLogonAndMonochromeHighlight) {
    FakePlatform fp;
    Console con(fp.platform);
    Settings settings;
    // Replaces the starting highlight, to prove that the panels take the attribute from the
    // console and not from a constant.
    con.highlight = 15;
    print_at(con.screen, 2, 0, 7, Text(80, 'X'));
    show_settings(con, settings);
    EXPECT_EQ(cells(con, 2, 9, 4), "    ");
    EXPECT_EQ(cells(con, 2, 21, 24), blanks(24));
    EXPECT_TRUE(all_attr(con, 2, 21, 24, 15));
    // Columns 13 to 20 lie between the logon code (9 to 12) and the user name (from 21); the old X
    // there must stay.
    EXPECT_EQ(cells(con, 2, 13, 8), "XXXXXXXX");
}

TEST(ShowReportSwitches, MarkerFollowsEachSwitch) {
    FakePlatform fp;
    Console con(fp.platform);
    Settings settings;
    // With XX in place first, a switch that is off must actively write two blanks; merely skipping
    // the marker would leave the X standing.
    for (int r = 11; r <= 19; ++r) print_at(con.screen, r, 2, 7, "XX");
    // On at 0, 2 and 8, so the marker is expected on rows 11, 13 and 19, which covers both ends of
    // the list.
    settings.switches = {1, 0, 1, 0, 0, 0, 0, 0, 1};
    show_report_switches(con, settings);
    for (int r = 0; r < kReportCount; ++r) {
        const Text want = settings.switches[r] ? "\xCD\x10" : "  ";
        EXPECT_EQ(cells(con, 11 + r, 2, 2), want) << r;
        EXPECT_TRUE(all_attr(con, 11 + r, 2, 2, 6));
    }
}
