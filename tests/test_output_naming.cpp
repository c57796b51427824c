// Names derived from the seller file and the dates, and clearing old reports.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "screen/console.h"
#include "settings/output_naming.h"
#include "settings/settings_state.h"

using namespace qvx;

namespace {

// One row of the naming table: three settings as input, then the names expected from them.
// Expected file and directory names are filled with blanks to 12 characters, so "ACME.LBL" carries
// four.
struct NamesCase {
    const char* seller;
    const char* from;
    const char* to;
    const char* base;
    const char* lbl;
    // The year is the directory and the extension is the month as one character, then the day in
    // two digits: 12-25-1994 ends in C25, 01-03-1995 in 103.
    const char* start_path;
    const char* end_path;
    const char* dir;
};

}  // namespace

TEST(OutputNaming, NamesPathsKeysAndDirectory) {
    NamesCase cases[] = {
        {"ACME.SLR    ", "12-25-1994", "01-03-1995", "ACME.", "ACME.LBL    ", "1994\\ACME.C25",
         "1995\\ACME.103", "ACME.DIR    "},
        {"DEFAULT.SLR ", "10-03-1994", "10-03-1994", "DEFAULT.", "DEFAULT.LBL ", "1994\\DEFAULT.A03",
         "1994\\DEFAULT.A03", "DEFAULT.DIR "},
        {"NORTHERN.SLR", "01-05-1995", "12-31-1995", "NORTHERN.", "NORTHERN.LBL", "1995\\NORTHERN.105",
         "1995\\NORTHERN.C31", "NORTHERN.DIR"},
        // No dot (only through the session file): the whole name, no seller part in the paths.
        {"NODOT", "12-25-1994", "12-25-1994", "NODOT", "NODOTLBL    ", "1994\\C25", "1994\\C25",
         "NODOTDIR    "},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.current_seller_file = c.seller;
        settings.starting_date = c.from;
        settings.ending_date = c.to;
        build_output_names(settings);
        default_output_directory(settings);
        EXPECT_EQ(settings.seller_base, c.base) << c.seller;
        EXPECT_EQ(settings.report_name(kLabelsReport), c.lbl) << c.seller;
        EXPECT_EQ(settings.start_day_path, c.start_path) << c.seller;
        EXPECT_EQ(settings.end_day_path, c.end_path) << c.seller;
        EXPECT_EQ(settings.output_dir, c.dir) << c.seller;
    }
    Settings settings;
    settings.current_seller_file = "ACME.SLR    ";
    settings.starting_date = "12-25-1994";
    settings.ending_date = "01-03-1995";
    build_output_names(settings);
    // A key opens with the last digit of the year, then month and day as one character each,
    // letters going on from A for 10: 12-25-1994 gives 4, C (12) and P (25).
    EXPECT_EQ(settings.start_key, "4CP0000000");
    EXPECT_EQ(settings.end_key, "513N595999");
    EXPECT_EQ(settings.report_name(kSalesReport), "ACME.PER    ");
}

TEST(OutputNaming, ClearOldReportsDeletesOnlyReportFiles) {
    FakePlatform fp;
    Console con(fp.platform);
    Settings settings;
    arm_error_handler(con);
    // The extension decides, in capitals or small letters, and not the seller: X.PIK and B.CMR
    // must go although ACME is the usual base here, while ACME.TXT and ACME.BAK stay.
    for (const char* f : {"ACME.ORD", "acme.lbl", "X.PIK", "ACME.TXT", "ACME.BAK", "B.CMR"})
        fp.dir.write(std::string("OUT.DIR/") + f, "x");
    fp.dir.write("OUT.DIR/SUB.PIK/keep", "x");  // subdirectories stay
    // The setting is blank-padded but the directory on disk is not, so the trailing blanks must
    // not count as part of its name.
    settings.output_dir = "OUT.DIR     ";
    clear_old_reports(con, settings);
    for (const char* f : {"ACME.ORD", "acme.lbl", "X.PIK", "B.CMR"})
        EXPECT_FALSE(fp.dir.exists(std::string("OUT.DIR/") + f)) << f;
    for (const char* f : {"ACME.TXT", "ACME.BAK", "SUB.PIK/keep"})
        EXPECT_TRUE(fp.dir.exists(std::string("OUT.DIR/") + f)) << f;
    // A directory that does not exist yet: nothing deleted, no error reported.
    settings.output_dir = "NEW.DIR     ";
    clear_old_reports(con, settings);
    EXPECT_EQ(con.errors.state, 0);
}
