// The seller header, the SELLER screen and the output directory rules.
#include <gtest/gtest.h>

#include "frame/app.h"
#include "platform/fake/fake_platform.h"
#include "screen/error_recovery.h"
#include "screen/keyboard.h"
#include "settings/seller.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {

Text fixture(const std::string& name) {
    return read_host_file(std::string(QVX_FIXTURES) + "/settings/" + name);
}

Text cells(const App& app, int row, int col, int n) { return row_text(app.console.screen, row).substr(col, n); }

}  // namespace

TEST(LoadSellerHeader, TakesEachFieldAtItsWidth) {
    FakePlatform fp;
    App app(fp.platform);
    fp.dir.write("ACME.SLR", fixture("ACME.SLR"));
    app.settings.current_seller_file = "ACME.SLR    ";
    load_seller_header(app.console, app.settings);
    const SellerHeader& h = app.settings.header;
    EXPECT_EQ(h.name, "ACME MAIL ORDER SUPPLIES LTD. ");
    EXPECT_EQ(h.branch, "NORTHERN DISTRIBUTION CENTRE N");
    EXPECT_EQ(h.address, "1200 INDUSTRIAL PARKWAY, SUITE");
    EXPECT_EQ(h.locality1, "SPRINGFIELD, IL 62704-1234 USA");
    EXPECT_EQ(h.locality2, "ATTN: ORDER DEPARTMENT");  // not padded
    EXPECT_EQ(h.locality3, "");
    EXPECT_EQ(h.code1, "ACME-00123");
    EXPECT_EQ(h.code2, "WH4");
    EXPECT_EQ(h.reorder_phone, "(217)555-019");
    EXPECT_EQ(h.reorder_note, "CALL BEFORE 3 PM FOR SAME-DAY ");
}

TEST(LoadSellerHeader, ShortLinesMissingFileAndShortFile) {
    FakePlatform fp;
    App app(fp.platform);
    SellerHeader& h = app.settings.header;
    // Header lines of 25 characters give five-character fields; lines under 21 give none.
    fp.dir.write("SHORT.SLR", seller_file("ABCDE"));
    fp.dir.write("TINY.SLR", seller_file("", 10));
    app.settings.current_seller_file = "short.slr   ";
    load_seller_header(app.console, app.settings);
    EXPECT_EQ(h.name, "ABCDE");
    EXPECT_EQ(h.reorder_note, "ABCDE");
    app.settings.current_seller_file = "TINY.SLR";
    load_seller_header(app.console, app.settings);
    EXPECT_EQ(h.name, "");
    EXPECT_EQ(h.code2, "");

    // A missing file: name and branch blank, the other eight keep their values.
    h.address = "KEPT";
    app.settings.current_seller_file = "NONE.SLR    ";
    load_seller_header(app.console, app.settings);
    EXPECT_EQ(h.name, blanks(30));
    EXPECT_EQ(h.branch, blanks(30));
    EXPECT_EQ(h.address, "KEPT");

    // Three header lines only: the fourth read goes to the error handling; given
    // up with TAB (and a key for the message), every later read fails silently
    // and is given up the same way. Unread fields keep their values.
    fp.dir.write("CUT.SLR", seller_file("NEW", 3));
    app.settings.current_seller_file = "CUT.SLR";
    h.locality1 = "OLD";
    arm_error_handler(app.console);
    for (int i = 0; i < 7; ++i) fp.keyboard.type("\tx");
    load_seller_header(app.console, app.settings);
    EXPECT_TRUE(fp.keyboard.keys.empty());
    EXPECT_EQ(h.name, "NEW");
    EXPECT_EQ(h.address, "NEW");
    EXPECT_EQ(h.locality1, "OLD");
    EXPECT_EQ(app.console.errors.state, 2);
}

TEST(SelectDefaultSeller, FirstSellerOrDefault) {
    FakePlatform fp;
    App app(fp.platform);
    select_default_seller(app.console, app.settings, app.picker);
    EXPECT_EQ(app.settings.current_seller_file, "DEFAULT.SLR ");
    EXPECT_EQ(app.settings.seller_spec, "*.SLR");
    EXPECT_EQ(app.settings.seller_display, "*.SLR       ");
    fp.dir.write("zeta.slr", seller_file("Z"));
    fp.dir.write("BETA.SLR", seller_file("B"));
    select_default_seller(app.console, app.settings, app.picker);
    EXPECT_EQ(app.settings.current_seller_file, "BETA.SLR    ");
    EXPECT_EQ(app.settings.seller_spec, "BETA.SLR    ");
    EXPECT_EQ(app.settings.seller_display, "BETA.SLR    ");
    EXPECT_EQ(app.settings.header.name, "");  // the header is not loaded
}

// The output directory field: whatever is typed, at most 8 characters before
// the first dot and always the extension .DIR.
TEST(DesignateOutputDirectory, NamingRules) {
    const Text kEsc(1, 27), kEnter(1, 13), kTab(1, 9);
    struct Case {
        bool all_sellers;
        Text keys;
        Text dir;  // stored output directory (also the designated copy)
    } cases[] = {
        {false, "reports.xyz" + kEnter, "REPORTS.DIR"},
        {false, "ab.cd" + kEnter, "AB.DIR"},
        {false, "abcdefghij" + kEnter, "ABCDEFGH.DIR"},
        {false, "Out_1" + kEnter, "OUT_1.DIR"},
        {false, kEnter, "ACME.DIR"},
        {false, kEsc + kEnter, ".DIR"},  // Esc on an unchanged field empties it
        {true, kEsc + kEnter, "*.DIR"},
        {true, kEnter, "OUTPUT.DIR"},  // all sellers: offered OUTPUT.DIR
        {true, "x" + kEnter, "X.DIR"},
    };
    for (const Case& c : cases) {
        FakePlatform fp;
        App app(fp.platform);
        Settings& s = app.settings;
        s.seller_display = c.all_sellers ? "*.SLR       " : "ACME.SLR    ";
        s.output_dir = "ACME.DIR    ";
        fp.keyboard.type(c.keys);
        designate_output_directory(app.console, app.settings);
        EXPECT_EQ(s.output_dir, c.dir) << c.keys;
        EXPECT_EQ(s.designated_output_dir, c.dir) << c.keys;
        EXPECT_EQ(cells(app, 6, 17, 12), pad(c.dir, 12)) << c.keys;
        EXPECT_EQ(app.console.screen.attr_at(6, 17), 6);
        EXPECT_EQ(cells(app, 24, 1, 46), "Designate the Directory to place Output Files.");
        EXPECT_EQ(app.console.screen.char_at(4, 0), 0xC9);  // left active
    }
    // TAB keeps the directory as it was and designates nothing.
    FakePlatform fp;
    App app(fp.platform);
    app.settings.seller_display = "ACME.SLR    ";
    app.settings.output_dir = "ACME.DIR    ";
    fp.keyboard.type("zz" + kTab);
    designate_output_directory(app.console, app.settings);
    EXPECT_EQ(app.settings.output_dir, "ACME.DIR    ");
    EXPECT_EQ(app.settings.designated_output_dir, "OUTPUT.DIR");
}

namespace {

// Three sellers; the picker lists the pattern entry, then ACME, B, C.
struct SellerScreen {
    FakePlatform fp;
    App app{fp.platform};
    SellerScreen() {
        fp.dir.write("ACME.SLR", fixture("ACME.SLR"));
        fp.dir.write("B.SLR", seller_file("BETA SALES"));
        fp.dir.write("C.SLR", seller_file("GAMMA"));
    }
};

}  // namespace

TEST(ChooseSeller, OneSellerThenItsDirectory) {
    SellerScreen t;
    Settings& s = t.app.settings;
    t.fp.keyboard.press(scan::Right);
    t.fp.keyboard.press(scan::Right);
    t.fp.keyboard.type("\r\r");  // choose B.SLR, keep its default directory
    choose_seller(t.app.console, t.app.settings, t.app.picker);
    EXPECT_TRUE(t.fp.keyboard.keys.empty());
    EXPECT_EQ(s.current_seller_file, "B.SLR       ");
    EXPECT_EQ(s.seller_spec, "B.SLR");
    EXPECT_EQ(s.seller_display, "B.SLR       ");
    EXPECT_EQ(trim_right(s.header.name), "BETA SALES");
    EXPECT_EQ(s.output_dir, "B.DIR");
    EXPECT_EQ(s.designated_output_dir, "B.DIR");
    EXPECT_EQ(cells(t.app, 5, 17, 12), "B.SLR       ");
    EXPECT_EQ(cells(t.app, 5, 40, 38), pad("BETA SALES", 38));
    EXPECT_EQ(cells(t.app, 4, 32, 15), "\xB4 SELLER DATA \xC3");
    EXPECT_EQ(t.app.console.screen.char_at(4, 0), 0xDA);  // single frame again
}

TEST(ChooseSeller, PatternEntryMeansAllSellers) {
    SellerScreen t;
    Settings& s = t.app.settings;
    t.fp.keyboard.type("\r\r");  // the pattern entry, then the offered directory
    choose_seller(t.app.console, t.app.settings, t.app.picker);
    EXPECT_EQ(s.seller_spec, "*.SLR");
    EXPECT_EQ(s.seller_display, "*.SLR       ");
    EXPECT_EQ(s.current_seller_file, "ACME.SLR    ");
    EXPECT_EQ(trim_right(s.header.name), "ACME MAIL ORDER SUPPLIES LTD.");
    EXPECT_EQ(s.output_dir, "OUTPUT.DIR");
    EXPECT_EQ(cells(t.app, 5, 17, 12), "*.SLR       ");
    EXPECT_EQ(cells(t.app, 5, 40, 29), "ACME MAIL ORDER SUPPLIES LTD.");
}

TEST(ChooseSeller, TabInThePickerOrInTheDirectoryField) {
    {
        // TAB in the picker: nothing changes and no directory is asked for.
        SellerScreen t;
        Settings before = t.app.settings;
        t.fp.keyboard.press(scan::Right);
        t.fp.keyboard.type("\t");
        choose_seller(t.app.console, t.app.settings, t.app.picker);
        EXPECT_TRUE(t.fp.keyboard.keys.empty());
        EXPECT_EQ(t.app.settings.current_seller_file, before.current_seller_file);
        EXPECT_EQ(t.app.settings.output_dir, before.output_dir);
        EXPECT_EQ(t.app.console.screen.char_at(4, 0), 0xDA);
    }
    {
        // TAB in the directory field keeps the seller and its default directory.
        SellerScreen t;
        t.fp.keyboard.press(scan::Right);
        t.fp.keyboard.type("\rnew\t");
        choose_seller(t.app.console, t.app.settings, t.app.picker);
        EXPECT_EQ(t.app.settings.current_seller_file, "ACME.SLR    ");
        EXPECT_EQ(t.app.settings.output_dir, "ACME.DIR    ");
        EXPECT_EQ(t.app.settings.designated_output_dir, "OUTPUT.DIR");
        EXPECT_EQ(cells(t.app, 6, 17, 12), "ACME.DIR    ");
    }
}

TEST(ChooseSeller, NoSellerFiles) {
    FakePlatform fp;
    App app(fp.platform);
    fp.keyboard.type("\r\r");
    choose_seller(app.console, app.settings, app.picker);
    EXPECT_EQ(app.settings.seller_spec, "*.SLR");
    EXPECT_EQ(app.settings.current_seller_file, blanks(12));
    EXPECT_EQ(app.settings.output_dir, "OUTPUT.DIR");
}
