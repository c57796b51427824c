// The START run: calendar days of the range, sellers one after another, the
// output directories, the day-file guard, the pause, failures and interruption.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <tuple>

#include <csignal>

#include "core/constants.h"
#include "engine/day_ahead.h"
#include "engine/start_run.h"
#include "screen/file_picker.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {

// A day file holding one order whose ship-to line 1 names the day.
void day_with_order(RunFixture& f, const std::string& path, const std::string& name) {
    TestOrder o("4A30000001");
    o.set(field::ship(1), name).item("W100", "WIDGET", "1", "2.00", "2.00");
    f.fp.dir.write(path, day_file({o}));
}

// The names on the labels, in the order written.
std::vector<Text> label_names(const Text& lbl) {
    std::vector<Text> names;
    for (size_t at = 0; at < lbl.size();) {
        names.push_back(trim_right(lbl.substr(at, 30)));
        for (int l = 0; l < 6; ++l) at = lbl.find("\r\n", at) + 2;
    }
    return names;
}

// An invoice page with one item: 42 lines of 79 characters and their line
// ends, but the heading and the item line are 73 characters long.
constexpr size_t kOneItemPage = 42 * 81 - 2 * 6;

size_t count(const Text& s, const Text& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != Text::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(StartRun, EveryCalendarDayOfTheRangeWithThirtyOneDayMonths) {
    struct Case {
        const char* from;
        const char* to;
        std::vector<const char*> visited;  // the days of 1995 read, as base-36 month + day
    } cases[] = {
        {"01-30-1995", "02-02-1995", {"130", "131", "201", "202"}},
        {"02-27-1995", "03-01-1995", {"227", "228", "229", "230", "231", "301"}},
        {"02-02-1995", "01-30-1995", {"202"}},  // a start after the end reads the start once
        {"12-31-1995", "12-31-1995", {"C31"}},
    };
    const char* all[] = {"129", "130", "131", "201", "202", "203", "226", "227", "228", "229", "230",
                         "231", "301", "302", "C31"};
    for (auto& c : cases) for (bool ahead : {false, true}) {
        RunFixture f;
        f.fp.fs.with_twin = ahead;  // the day files read ahead on a thread, or each at its turn
        f.select({kLabelsReport});
        f.app.settings.starting_date = c.from;
        f.app.settings.ending_date = c.to;
        for (const char* d : all) day_with_order(f, std::string("1995/ACME.") + d, d);
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        std::vector<Text> expected(c.visited.begin(), c.visited.end());
        EXPECT_EQ(label_names(f.file("OUTPUT.DIR/ACME.LBL")), expected) << c.from << " " << c.to << " " << ahead;
    }
}

TEST(StartRun, MissingDayFilesAreSkippedSilentlyAndLeaveThePreparedFiles) {
    RunFixture f;
    f.select({kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport, kSourceReport});
    f.app.settings.ending_date = "11-05-1995";  // no year directory for 1995 either
    f.fp.dir.write("1994/ACME.A04", "too short");
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    EXPECT_EQ(f.app.console.errors.state, 0);
    EXPECT_EQ(f.fp.sound.alerts, 0);
    EXPECT_EQ(f.file("OUTPUT.DIR/ACME.LBL"), "");
    EXPECT_EQ(f.file("OUTPUT.DIR/ACME.ORD"), "");
    EXPECT_TRUE(f.fp.dir.exists("OUTPUT.DIR/ACME.SRC"));
    EXPECT_FALSE(f.fp.dir.exists("OUTPUT.DIR/ACME.TAX"));
    EXPECT_EQ(count(f.file("OUTPUT.DIR/ACME.PIK"), "\r\n"), 9u + 12);
    EXPECT_EQ(count(f.file("OUTPUT.DIR/ACME.CMR"), "\r\n"), 9u + 10);
    EXPECT_FALSE(f.fp.dir.exists("OUTPUT.DIR/OUTPUT.ORD"));  // made, then cleared as an old report
}

TEST(StartRun, AllSellersInFileListOrderWithACombinedOrderFile) {
    RunFixture f;
    f.select({kOrdersReport, kPickingReport, kStatusReport});
    f.all_sellers({"ACME.SLR", "BAYSIDE.SLR", "CEDAR.SLR"});
    for (const char* s : {"ACME", "BAYSIDE", "CEDAR", "DELTA"})
        day_with_order(f, std::string("1994/") + s + ".A03", s);
    f.fp.dir.write("OUTPUT.DIR/OLD.PIK", "old report");
    f.fp.keyboard.type("x");
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    EXPECT_FALSE(f.fp.dir.exists("OUTPUT.DIR/OLD.PIK"));
    for (const char* s : {"ACME", "BAYSIDE", "CEDAR"}) {
        Text pik = f.file(std::string("OUTPUT.DIR/") + s + ".PIK");
        EXPECT_NE(pik.find("*  Seller: " + pad(std::string(s) + ".SLR", 26) + "*"), Text::npos) << s;
        EXPECT_NE(pik.find("Number of Orders:         1"), Text::npos) << s;  // its own orders only
        EXPECT_EQ(f.file(std::string("OUTPUT.DIR/") + s + ".ORD").size(), kOneItemPage) << s;
    }
    EXPECT_FALSE(f.fp.dir.exists("OUTPUT.DIR/DELTA.PIK"));  // position 5 is blank
    Text combined = f.file("OUTPUT.DIR/OUTPUT.ORD");
    EXPECT_EQ(combined, f.file("OUTPUT.DIR/ACME.ORD") + f.file("OUTPUT.DIR/BAYSIDE.ORD") +
                            f.file("OUTPUT.DIR/CEDAR.ORD"));
    EXPECT_EQ(row_text(f.app.console.screen, 17).substr(68, 9), "        3");  // run orders over all sellers
    EXPECT_EQ(f.app.settings.current_seller_file, "CEDAR.SLR   ");  // the last one stays
    EXPECT_EQ(f.app.console.errors.state, 0);  // the directory did not exist before: nothing to clear
}

TEST(StartRun, ASellerOrderFileThatIsAlsoTheCombinedFileGetsEveryPageTwiceInTurn) {
    RunFixture f;
    f.select({kOrdersReport});
    f.all_sellers({"ACME.SLR", "OUTPUT.SLR"});
    day_with_order(f, "1994/ACME.A03", "ACME");
    TestOrder a("4A30000001"), b("4A30000002");
    a.set(field::ship(1), "FIRST");
    b.set(field::ship(1), "SECOND");
    f.fp.dir.write("1994/OUTPUT.A03", day_file({a, b}));
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    // The seller start made OUTPUT.ORD anew; then each page went to it as the
    // seller's file and again as the combined file.
    Text ord = f.file("OUTPUT.DIR/OUTPUT.ORD");
    size_t page = ord.size() / 4;
    ASSERT_EQ(ord.size(), 4 * page);
    EXPECT_EQ(ord.substr(0, page), ord.substr(page, page));
    EXPECT_NE(ord.substr(0, page).find("FIRST"), Text::npos);
    EXPECT_NE(ord.substr(2 * page, page).find("SECOND"), Text::npos);
    EXPECT_EQ(ord.substr(2 * page, page), ord.substr(3 * page, page));
}

TEST(StartRun, PerSellerDirectoriesAlsoInASecondRunAndNoCombinedFile) {
    RunFixture f;
    f.select({kOrdersReport, kLabelsReport});
    f.all_sellers({"ACME.SLR", "BAYSIDE.SLR"});
    f.app.settings.designated_output_dir = "*.DIR";
    f.app.settings.output_dir = "*.DIR";
    day_with_order(f, "1994/ACME.A03", "ACME");
    day_with_order(f, "1994/BAYSIDE.A03", "BAYSIDE");
    for (int run = 1; run <= 2; ++run) {
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        EXPECT_EQ(label_names(f.file("ACME.DIR/ACME.LBL")), std::vector<Text>{"ACME"}) << run;
        EXPECT_EQ(label_names(f.file("BAYSIDE.DIR/BAYSIDE.LBL")), std::vector<Text>{"BAYSIDE"}) << run;
        // Each page goes to the seller's own order file only.
        EXPECT_EQ(f.file("ACME.DIR/ACME.ORD").size(), kOneItemPage) << run;
        EXPECT_EQ(f.file("BAYSIDE.DIR/BAYSIDE.ORD").size(), kOneItemPage) << run;
        EXPECT_EQ(f.app.settings.output_dir, "BAYSIDE.DIR ") << run;
    }
}

TEST(StartRun, SingleSellerClearsOldReportsAtTheSellerStartInItsOwnDirectory) {
    RunFixture f;
    f.select({kLabelsReport});
    f.app.settings.output_dir = "ACME.DIR    ";  // the seller-named directory
    for (const char* old : {"ACME.ORD", "OTHER.PIK", "NOTES.TXT"}) f.fp.dir.write(std::string("ACME.DIR/") + old, "x");
    day_with_order(f, "1994/ACME.A03", "ACME");
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    EXPECT_FALSE(f.fp.dir.exists("ACME.DIR/ACME.ORD"));
    EXPECT_FALSE(f.fp.dir.exists("ACME.DIR/OTHER.PIK"));
    EXPECT_TRUE(f.fp.dir.exists("ACME.DIR/NOTES.TXT"));
    EXPECT_EQ(label_names(f.file("ACME.DIR/ACME.LBL")), std::vector<Text>{"ACME"});
    // "*.DIR" names no directory of its own with one seller: the seller's is used.
    RunFixture g;
    g.select({kLabelsReport});
    g.app.settings.output_dir = g.app.settings.designated_output_dir = "*.DIR";
    day_with_order(g, "1994/ACME.A03", "ACME");
    run_start(g.app.console, g.app.settings, g.app.picker, g.app.run);
    EXPECT_EQ(label_names(g.file("ACME.DIR/ACME.LBL")), std::vector<Text>{"ACME"});
}

TEST(StartRun, AKeyPausesBetweenDaysAndQuitStillClosesTheSeller) {
    struct Case { const char* answer; size_t days_read; size_t sellers; } cases[] = {
        {"c", 3, 2}, {"\r", 3, 2}, {"q", 1, 1}, {"\t", 1, 1}};
    for (auto& c : cases) for (bool ahead : {false, true}) {
        RunFixture f;
        f.fp.fs.with_twin = ahead;
        f.select({kLabelsReport, kPickingReport});
        f.all_sellers({"ACME.SLR", "BAYSIDE.SLR"});
        f.app.settings.ending_date = "10-05-1994";
        for (const char* d : {"A03", "A04", "A05"}) {
            day_with_order(f, std::string("1994/ACME.") + d, d);
            day_with_order(f, std::string("1994/BAYSIDE.") + d, d);
        }
        bool asked = false;
        f.fp.keyboard.type("p");  // waiting when the first day is done
        f.fp.keyboard.on_idle = [&] {
            if (!asked && row_text(f.app.console.screen, 24).find("PAUSED.") == 1) {
                asked = true;
                EXPECT_EQ(f.app.console.screen.attr_at(24, 1), 135);
                EXPECT_EQ(row_text(f.app.console.screen, 24).substr(9, 23), "Continue or Quit? (C/Q)");
                // Everything read so far is on disk while the question waits.
                EXPECT_EQ(label_names(f.file("OUTPUT.DIR/ACME.LBL")), std::vector<Text>{"A03"});
                f.fp.keyboard.type(c.answer);
            }
        };
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        EXPECT_TRUE(asked) << c.answer;
        EXPECT_EQ(label_names(f.file("OUTPUT.DIR/ACME.LBL")).size(), c.days_read) << c.answer;
        EXPECT_EQ(f.fp.dir.exists("OUTPUT.DIR/BAYSIDE.LBL"), c.sellers == 2) << c.answer;
        EXPECT_NE(f.file("OUTPUT.DIR/ACME.PIK").find("<< END >>"), Text::npos) << c.answer;
    }
}

TEST(StartRun, RowTwentyFourShowsTheDayFileTheOrderAndTheOutput) {
    RunFixture f;
    f.select({kLabelsReport});
    f.app.settings.ending_date = "10-04-1994";
    day_with_order(f, "1994/ACME.A03", "A03");
    Text row;
    f.fp.keyboard.on_idle = [&] {
        if (row.empty()) row = row_text(f.app.console.screen, 24);  // the pause check after the first day
    };
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    EXPECT_EQ(row, " Extracting: 1994\\ACME.A03      Order Number: 4A30000001  Output: ACME.LBL      ");
    EXPECT_EQ(f.app.console.screen.attr_at(24, 13), f.app.console.highlight);
    EXPECT_EQ(f.app.console.screen.attr_at(24, 46), f.app.console.highlight);
    EXPECT_EQ(f.app.console.screen.attr_at(24, 66), f.app.console.highlight);
}

TEST(StartRun, AnOutputDirectoryNameTakenByAFileFailsIntoTheErrorHandling) {
    RunFixture f;
    f.select({kLabelsReport});
    f.fp.dir.write("OUTPUT.DIR", "an ordinary file");
    day_with_order(f, "1994/ACME.A03", "A03");
    bool seen = false, tab = true;
    f.fp.keyboard.on_idle = [&] {
        seen = seen || row_text(f.app.console.screen, 24).find("Waiting for Access...") == 1;
        f.fp.keyboard.type(tab ? "\t" : "x");  // every failure given up, every alert answered
        tab = !tab;
    };
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    EXPECT_TRUE(seen);
    EXPECT_EQ(f.app.console.errors.state, 2);
    EXPECT_EQ(f.file("OUTPUT.DIR"), "an ordinary file");
}

TEST(StartRun, AFailingWriteIsRetriedUntilItSucceeds) {
    auto two_days = [](RunFixture& f) {
        f.select({kLabelsReport, kOrdersReport, kPickingReport});
        f.app.settings.ending_date = "10-04-1994";
        for (const char* d : {"A03", "A04"}) {
            std::vector<TestOrder> v;
            for (int n = 0; n < 2; ++n)
                v.push_back(TestOrder("4A3000000" + std::to_string(n))
                                .set(field::ship(1), std::string(d) + " CUSTOMER " + std::to_string(n))
                                .item("W100", "WIDGET", "1", "2.00", "2.00"));
            f.fp.dir.write(std::string("1994/ACME.") + d, day_file(v));
        }
    };
    RunFixture clean;
    two_days(clean);
    run_start(clean.app.console, clean.app.settings, clean.app.picker, clean.app.run);
    ASSERT_EQ(clean.file("OUTPUT.DIR/ACME.ORD").size(), 4 * kOneItemPage);

    // A disk that is full for a while: the write is retried until it succeeds.
    RunFixture retried;
    two_days(retried);
    retried.fp.fs.fail(FsOp::Write, kDiskFull, "ACME.ORD", 3);
    Text waiting;  // row 24 while the run waits
    retried.fp.keyboard.on_idle = [&] {
        if (retried.app.console.errors.state == 1 && waiting.empty()) waiting = row_text(retried.app.console.screen, 24);
    };
    run_start(retried.app.console, retried.app.settings, retried.app.picker, retried.app.run);
    EXPECT_NE(waiting.find("Waiting for Access..."), Text::npos);
    for (const char* ext : {"LBL", "ORD", "PIK"})
        EXPECT_EQ(retried.file(std::string("OUTPUT.DIR/ACME.") + ext),
                  clean.file(std::string("OUTPUT.DIR/ACME.") + ext)) << ext;
}

TEST(StartRun, ATerminationRequestLeavesWholeOrdersWritten) {
    RunFixture f;
    f.select({kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport});
    std::vector<TestOrder> v;
    for (int n = 0; n < 3; ++n) v.push_back(TestOrder("4A3000000" + std::to_string(n)).item("W1", "W", "1", "1.00", "1.00"));
    f.fp.dir.write("1994/ACME.A03", day_file(v));
    f.fp.process.terminate = SIGTERM;  // arrives while the first order is read
    try {
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        ADD_FAILURE() << "the run ended";
    } catch (const TerminationRequested& t) {
        EXPECT_EQ(t.signal, SIGTERM);  // the program ends with 128 + its number
    }
    EXPECT_EQ(count(f.file("OUTPUT.DIR/ACME.LBL"), "\r\n"), 6u);
    EXPECT_EQ(f.file("OUTPUT.DIR/ACME.ORD").size(), kOneItemPage);
    EXPECT_EQ(f.file("OUTPUT.DIR/ACME.PIK").size(), 416u + 68);
    EXPECT_EQ(count(f.file("OUTPUT.DIR/ACME.CMR"), "\r\n"), 9u + 1);
}

TEST(StartRun, ASellerNameThatLeadsOutsideOrThatDosCouldNotHoldIsAMissingSellerFile) {
    // Names a session file may hold. Each counts as a missing seller file, and
    // every file and directory the run makes has a name DOS could hold.
    struct Case {
        Text name, output_dir, day_file;  // the day file the name would reach
    } cases[] = {
        {"SUB\\ACME.SLR", "ACME.DIR    ", "1994/SUB/ACME.A03"},
        {"\\TMP\\X.SLR", "X.DIR       ", ""},
        {"..\\ACME.SLR", "ACME.DIR    ", ""},
        {"VERYLONGNAME.SLR", "DEFAULT.DIR ", "1994/VERYLONGNAME.A03"},
        {"\x1b]2;TITLE\x07.SLR", "DEFAULT.DIR ", ""},
        {Text("NOTES\0.SLR", 10), "DEFAULT.DIR ", "1994/NOTES"},
        {Text("AC\0ME.SLR", 9), "DEFAULT.DIR ", "1994/AC"},
        {Text("..\0ACME.SLR", 11), "DEFAULT.DIR ", ""},
        {"AC ME.SLR", "DEFAULT.DIR ", ""},
        {"..", "DEFAULT.DIR ", ""},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.select({kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport, kTaxReport, kZipReport,
                   kSourceReport, kSalesReport});
        f.fp.dir.write("NOTES", "keep me\r\n");
        if (!c.day_file.empty()) day_with_order(f, c.day_file, "NOT READ");
        f.app.settings.current_seller_file = c.name;
        f.app.settings.seller_spec = f.app.settings.seller_display = trim_right(c.name);
        build_output_names(f.app.settings);
        default_output_directory(f.app.settings);
        EXPECT_EQ(f.app.settings.output_dir, c.output_dir) << c.name;
        f.app.settings.designated_output_dir = f.app.settings.output_dir;
        std::set<std::string> before;
        for (auto& e : std::filesystem::recursive_directory_iterator(f.fp.dir.path())) before.insert(e.path());
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        EXPECT_EQ(f.app.run.run_stats.orders, 0) << c.name;
        EXPECT_EQ(f.app.console.errors.state, 0) << c.name;
        EXPECT_EQ(f.file("NOTES"), "keep me\r\n") << c.name;
        int made = 0;
        for (auto& e : std::filesystem::recursive_directory_iterator(f.fp.dir.path())) {
            if (before.count(e.path())) continue;
            ++made;
            EXPECT_TRUE(is_dos_name(e.path().filename().string())) << c.name << ": " << e.path();
        }
        // The output directory and its eight report files, one for each report.
        EXPECT_EQ(made, 9) << c.name;
        for (int r = kLabelsReport; r <= kSalesReport; ++r)
            EXPECT_TRUE(f.fp.dir.exists(trim_right(c.output_dir) + "/" +
                                        trim_right(f.app.settings.report_name(Report(r)))))
                << c.name;
    }
}

TEST(StartRun, AnAllSellersRunEndsAtTheLastSellerOfAFullPage) {
    // 99 seller files: a page lists 98 of them and then the entry for the next page.
    for (const char* designated : {"OUTPUT.DIR", "*.DIR"}) {
        RunFixture f;
        f.select({kLabelsReport});
        for (int i = 0; i < 99; ++i) f.fp.dir.write("S" + std::to_string(100 + i) + ".SLR", "");
        pick_file(f.app.console, f.app.picker, "SLR", 1);
        ASSERT_EQ(f.app.picker.entry(100), "<**  MORE  **>");
        f.app.settings.seller_spec = "*.SLR";
        f.app.settings.seller_display = "*.SLR       ";
        f.app.settings.output_dir = f.app.settings.designated_output_dir = designated;
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        EXPECT_EQ(f.app.run.seller_index, 99) << designated;
        EXPECT_EQ(f.app.settings.current_seller_file, "S197.SLR    ") << designated;
        int entries = 0;
        for (auto& e : std::filesystem::recursive_directory_iterator(f.fp.dir.path())) {
            EXPECT_TRUE(is_dos_name(e.path().filename().string())) << e.path();
            ++entries;
        }
        // 99 seller files, 98 label files, and one directory or one for each seller.
        EXPECT_EQ(entries, 99 + 98 + (designated[0] == '*' ? 98 : 1)) << designated;
    }
}

TEST(StartRun, DayFilesThatAreNoRegularFilesAreSkippedSilently) {
    for (bool ahead : {false, true}) {
    RunFixture f;
    f.fp.fs.with_twin = ahead;
    f.select({kLabelsReport});
    f.app.settings.ending_date = "10-08-1994";
    const std::string d = f.fp.dir.path() + "/1994/";
    std::filesystem::create_directories(d + "ACME.A05");
    ASSERT_EQ(::mkfifo((d + "ACME.A03").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", d + "ACME.A04");
    std::filesystem::create_symlink("ACME.A03", d + "ACME.A06");
    day_with_order(f, "1994/ACME.A07", "SEVENTH");
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    EXPECT_EQ(label_names(f.file("OUTPUT.DIR/ACME.LBL")), std::vector<Text>{"SEVENTH"}) << ahead;
    EXPECT_EQ(f.app.console.errors.state, 0);
    EXPECT_EQ(row_text(f.app.console.screen, 24).find("Error"), Text::npos);
    }
}

TEST(StartRun, DayFilesReadAheadGiveTheReportsOfDayFilesReadAtTheirTurn) {
    // Days read whole ahead of the run, one too large to be held (read at
    // its turn), a missing day and a day file cut inside its last line,
    // whose failure is told as ever when its turn comes.
    auto run = [](bool ahead) {
        RunFixture f;
        f.fp.fs.with_twin = ahead;
        f.select({kLabelsReport, kOrdersReport, kPickingReport});
        f.app.settings.ending_date = "10-09-1994";
        day_with_order(f, "1994/ACME.A03", "THIRD");
        std::vector<TestOrder> many;
        for (int n = 0; many.size() * 400 < DayAhead::kMaxFile + 4096; ++n)
            many.push_back(TestOrder("4A3" + std::to_string(1000000 + n)).item("W1", "W", "1", "1.00", "1.00"));
        f.fp.dir.write("1994/ACME.A04", day_file(many));
        EXPECT_GT(f.file("1994/ACME.A04").size(), DayAhead::kMaxFile);
        Text cut = day_file({TestOrder("4A30000007").item("W1", "W", "1", "1.00", "1.00")});
        f.fp.dir.write("1994/ACME.A07", cut.substr(0, cut.size() - 30));
        day_with_order(f, "1994/ACME.A08", "EIGHTH");
        f.fp.keyboard.on_idle = [&] { f.fp.keyboard.type("\t"); };  // the cut day is given up
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        return std::tuple{f.file("OUTPUT.DIR/ACME.LBL"), f.file("OUTPUT.DIR/ACME.ORD"),
                          f.file("OUTPUT.DIR/ACME.PIK"), f.fp.sound.alerts};
    };
    const auto at_turn = run(false);
    EXPECT_EQ(std::get<3>(at_turn), 1);  // the cut day, once
    EXPECT_GT(label_names(std::get<0>(at_turn)).size(), 2u);
    EXPECT_TRUE(run(true) == at_turn);
}

TEST(DayAhead, ThePathsComeInTheirOrderAndAnotherPathStopsTheReading) {
    FakePlatform fp;
    fp.dir.write("A", "first");
    fp.dir.write("C", "");
    ASSERT_EQ(::mkfifo((fp.dir.path() + "/D").c_str(), 0644), 0);
    fp.dir.write("E", "fifth");
    const std::vector<std::string> paths = {"A", "B", "C", "D", "E", "F"};
    DayAhead ahead;
    size_t i = 0;
    ahead.start(fp.fs.host().twin(), [&](std::string* p) { return i < paths.size() && (*p = paths[i++], true); });
    std::vector<char> bytes;
    using G = DayAhead::Got;
    EXPECT_EQ(ahead.take("A", &bytes), G::Whole);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first");
    EXPECT_EQ(ahead.take("B", &bytes), G::OpenFailed);  // missing
    EXPECT_EQ(ahead.take("C", &bytes), G::Whole);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ahead.take("D", &bytes), G::OpenFailed);  // no regular file: never waited on
    EXPECT_EQ(ahead.take("F", &bytes), G::Unread);     // not the next one: the reading stops
    EXPECT_FALSE(ahead.running());
    EXPECT_EQ(ahead.take("E", &bytes), G::Unread);
}

TEST(DayAhead, BuffersHandedBackServeLaterFilesWithExactlyTheirOwnBytes) {
    // Longer and shorter files in turn, each buffer given back once used: a
    // reused buffer holds the next file's bytes and nothing of an earlier one.
    FakePlatform fp;
    const std::vector<size_t> lengths = {70000, 12, 0, 40000, 1, 90000, 300, 65536, 2, 0, 5000, 7};
    std::vector<std::string> paths, contents;
    for (size_t k = 0; k < lengths.size(); ++k) {
        paths.push_back("D" + std::to_string(k));
        contents.push_back(std::string(lengths[k], static_cast<char>('a' + k)));
        fp.dir.write(paths.back(), contents.back());
    }
    DayAhead ahead;
    size_t i = 0;
    ahead.start(fp.fs.host().twin(), [&](std::string* p) { return i < paths.size() && (*p = paths[i++], true); });
    for (size_t k = 0; k < paths.size(); ++k) {
        std::vector<char> bytes;
        ASSERT_EQ(ahead.take(paths[k], &bytes), DayAhead::Got::Whole) << paths[k];
        EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == contents[k]) << paths[k];
        ahead.give_back(std::move(bytes));
    }
}

TEST(StartRun, ReportsAreNeverWrittenThroughALinkAndInputsKeepTheirBytes) {
    // The seller's directory holds links where its reports go: to the day
    // file, dangling to a directory outside, a second hard link to the day
    // file and one to the seller file. It is also the designated directory,
    // so the combined order file (ACME.ORD) is made before old reports go.
    auto run = [](bool links) {
        RunFixture f;
        f.select({kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport});
        f.app.settings.output_dir = f.app.settings.designated_output_dir = "ACME.DIR    ";
        day_with_order(f, "1994/ACME.A03", "ACME");
        f.fp.dir.write("ACME.SLR", "seller file");
        const std::string d = f.fp.dir.path();
        std::filesystem::create_directories(d + "/ACME.DIR");
        std::filesystem::create_directories(d + "/ELSEWHERE");
        if (links) {
            std::filesystem::create_symlink("../1994/ACME.A03", d + "/ACME.DIR/ACME.ORD");
            std::filesystem::create_symlink(d + "/ELSEWHERE/FILE", d + "/ACME.DIR/ACME.LBL");
            std::filesystem::create_hard_link(d + "/1994/ACME.A03", d + "/ACME.DIR/ACME.PIK");
            std::filesystem::create_symlink("../ACME.SLR", d + "/ACME.DIR/ACME.CMR");
        }
        const Text day = f.file("1994/ACME.A03");
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        EXPECT_EQ(f.file("1994/ACME.A03"), day);
        EXPECT_EQ(f.file("ACME.SLR"), "seller file");
        EXPECT_TRUE(std::filesystem::is_empty(d + "/ELSEWHERE"));
        EXPECT_EQ(f.app.console.errors.state, 0);
        std::vector<Text> reports;
        for (const char* r : {"LBL", "ORD", "PIK", "CMR"}) {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(d + "/ACME.DIR/ACME." + r)));
            reports.push_back(f.file(std::string("ACME.DIR/ACME.") + r));
        }
        return reports;
    };
    EXPECT_EQ(run(true), run(false));
}
