// The program frame: the first screen cell for cell, the menu bar, the start
// values and lock state of start-up, and the main loop's key handling.
#include <gtest/gtest.h>

#include <vector>

#include "frame/logo_panels.h"
#include "frame/main_loop.h"
#include "frame/main_screen.h"
#include "frame/start_up.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/cp437.h"
#include "screen/keyboard.h"
#include "screen/menu_bar.h"
#include "screen/print.h"

using namespace qvx;

namespace {

// A grid row as the user sees it (UTF-8).
std::string shown_row(const ScreenGrid& g, int row) {
    // Each cell's code becomes a glyph and then UTF-8, so a frame character takes several bytes.
    // Byte positions in the result match columns only in rows of plain ASCII, such as the menu bar
    // in row 24.
    std::string s;
    for (int c = 0; c < ScreenGrid::kCols; ++c) s += utf8(cp437_glyph(g.char_at(row, c)));
    return s;
}

// Attributes of a row, one letter per cell: the digit for 2-7, R for 112.
std::string attr_row(const ScreenGrid& g, int row) {
    std::string s;
    for (int c = 0; c < ScreenGrid::kCols; ++c) {
        // An attribute of 10 or more other than 112 gives '?', which matches nothing in the
        // expected table. A monochrome highlight of 15 would show up this way.
        int a = g.attr_at(row, c);
        s += a == 112 ? 'R' : a < 10 ? static_cast<char>('0' + a) : '?';
    }
    return s;
}

// Rows 0-3 logo and logon, 4-23 the main screen, 24 the menu bar; the status
// line (row 0 from column 48, row 2 from column 47) is not drawn yet.
const char* const kFirstScreen[25] = {
        " Q.V.X. Report Module Copyright 1994, Brondell                                  ",
        "┌──────────────────────────────────┤ LOGON ├───────────────────────────────────┐",
        "│ LOGON:       NAME:                                                           │",
        "└──────────────────────────────────────────────────────────────────────────────┘",
        "┌───────────────────────────────┤ SELLER DATA ├────────────────────────────────┐",
        "│   SELLER FILE:                SELLER:                                        │",
        "│ SEND FILES TO:                BRANCH:                                        │",
        "│ STARTING DATE:             PATH:                    ORDER NUMBER:            │",
        "│   ENDING DATE:             PATH:                    ORDER NUMBER:            │",
        "└──────────────────────────────────────────────────────────────────────────────┘",
        "┌───────────────┤ REPORTS ├────────────────┐ ┌───────────┤ DEFINE ├────────────┐",
        "│    STATUS REPORT...........              │ │                                 │",
        "│    MAKE LABELS.............              │ │                                 │",
        "│    GENERATE ORDERS.........              │ │                                 │",
        "│    PICKING REPORT..........              │ │                                 │",
        "│    CUSTOMER ANALYSIS.......              │ │                                 │",
        "│    TAX ANALYSIS............              │ │                                 │",
        "│    ZIP CODE ANALYSIS.......              │ │                                 │",
        "│    SOURCE CODE ANALYSIS....              │ │                                 │",
        "│    SALESPERSON ANALYSIS....              │ │                                 │",
        "└──────────────────────────────────────────┘ └─────────────────────────────────┘",
        "┌──────────────────────────────────┤ FILES ├───────────────────────────────────┐",
        "│                                                                              │",
        "└──────────────────────────────────────────────────────────────────────────────┘",
        "F1=DATES  F2=SELLER  F3=REPORTS  F4=DEFINE  F5=START  F6=VIEW  F7=QUIT  F8=DOS  ",
};
// Attributes for the same 25 rows, in the letters of attr_row. In row 0 the 22 logo cells have 4
// and the 26 cells of the notice have 3, which brings the row to column 48, where the status line
// begins with 7.
const char* const kFirstScreenAttrs[25] = {
    "44444444444444444444443333333333333333333333333377777777777777777777777777777777",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333777777777777777777777777777773",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "37777777777777777777777777777777777777777777777777777777777777777777777777777773",
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
    "222RRRRR22222RRRRRR22222RRRRRRR22222RRRRRR22222RRRRR22222RRRR22222RRRR22222RRRR7",
};

// The main loop goes on waiting for keys and has no ordinary end here. With the limit set, the
// fake keyboard throws KeysExhausted after three idle polls, and the tests expect that exception
// as their way out of start_up and run_main_loop.
struct FrameTest : ::testing::Test {
    FakePlatform fp;
    App app{fp.platform};
    FrameTest() { fp.keyboard.idle_limit = 3; }
};

}  // namespace

TEST_F(FrameTest, FirstScreenCellForCell) {
    // The start values come first because they set the current year from the fake clock's date,
    // and the first screen is drawn from the same App.
    set_start_values(app);
    draw_first_screen(app);
    for (int r = 0; r < 25; ++r) {
        // Characters and attributes are compared row by row, so a failure names the row and shows
        // it as readable text.
        EXPECT_EQ(shown_row(app.console.screen, r), kFirstScreen[r]) << "row " << r;
        EXPECT_EQ(attr_row(app.console.screen, r), kFirstScreenAttrs[r]) << "row " << r;
    }
    // Drawing the first screen also leaves the error handler armed, as drawing the menu bar does.
    EXPECT_TRUE(app.console.errors.armed);
}

// The width matters because the notice starts at column 22 of row 0: 22 + 26 = 48, the first
// column of the status line. A longer notice would run into the status line, and a shorter one
// would leave old cells between them.
TEST_F(FrameTest, NoticeIs26CharactersEndingInTwoBlanks) {
    for (const char* year : {"1993", "2026"}) {
        Text n = notice_line(year);
        EXPECT_EQ(n.size(), 26u);
        EXPECT_EQ(n.substr(24), "  ");
        EXPECT_NE(n.find(year), Text::npos);
    }
}

// A redraw may write labels and frames but must leave the value fields alone. Three values are put
// into such fields first, in attribute 6, which the main screen itself does not use.
TEST_F(FrameTest, MainScreenRedrawKeepsValuesAndChangesNothingElse) {
    draw_main_screen(app.console);
    print_at(app.console, 5, 17, 6, "ACME.SLR    ");
    print_at(app.console, 7, 17, 6, "03-15-1994");
    print_at(app.console, 11, 2, 6, "\xFE");
    const ScreenGrid before = app.console.screen;
    draw_main_screen(app.console);
    // Codes and attributes are compared separately, since a redraw could keep the text of a value
    // and still change its colour.
    EXPECT_EQ(app.console.screen.ch, before.ch);
    EXPECT_EQ(app.console.screen.attr, before.attr);
}

// The bar owns columns 0 to 78. Column 79 is given a character and an attribute of its own, so
// that a bar one cell too wide is noticed in both.
TEST_F(FrameTest, MenuBarCoversAPromptButNotTheLastCellAndRearmsTheHandler) {
    print_at(app.console, 24, 0, 7, std::string(78, 'x'));
    print_at(app.console, 24, 79, 5, "#");
    // The handler is put into the opposite of the expected condition, so the checks below pass
    // only if draw_menu_bar itself resets the state and arms it.
    app.console.errors.state = 2;
    app.console.errors.armed = false;
    draw_menu_bar(app.console);
    // Cutting at 79 bytes is the same as cutting at 79 columns here, because the whole row is
    // ASCII.
    EXPECT_EQ(shown_row(app.console.screen, 24).substr(0, 79), std::string(kFirstScreen[24]).substr(0, 79));
    EXPECT_EQ(attr_row(app.console.screen, 24).substr(0, 79), std::string(kFirstScreenAttrs[24]).substr(0, 79));
    EXPECT_EQ(app.console.screen.char_at(24, 79), '#');
    EXPECT_EQ(app.console.screen.attr_at(24, 79), 5);
    EXPECT_EQ(app.console.errors.state, 0);
    EXPECT_TRUE(app.console.errors.armed);
}

// start_up runs on until it waits for keys, so the expected exception also shows that its
// setting-up steps were passed. The highlight is 6 on a colour display and 15 on a monochrome one.
TEST_F(FrameTest, StartUpTakesTheDisplayTypeForTheHighlight) {
    EXPECT_THROW(start_up(app), KeysExhausted);
    EXPECT_EQ(app.console.highlight, 6);

    FakePlatform mono;
    mono.display.mono = true;
    mono.keyboard.idle_limit = 3;
    App m(mono.platform);
    EXPECT_THROW(start_up(m), KeysExhausted);
    EXPECT_EQ(m.console.highlight, 15);
    EXPECT_EQ(attr_row(m.console.screen, 24), kFirstScreenAttrs[24]);  // menu labels keep 112
}

// The flags have to be saved before any are cleared: saved_flags keeps all four bits, while the
// keyboard loses only Caps Lock and Insert. Saving afterwards would lose the user's own setting of
// those two.
TEST_F(FrameTest, StartUpSavesTheLocksAndTurnsCapsAndInsertOff) {
    fp.keyboard.flags = kCapsLock | kNumLock | kInsert | kScrollLock;
    EXPECT_THROW(start_up(app), KeysExhausted);
    EXPECT_EQ(app.console.keys.saved_flags, kCapsLock | kNumLock | kInsert | kScrollLock);
    EXPECT_EQ(fp.keyboard.flags, kNumLock | kScrollLock);
    EXPECT_FALSE(app.console.keys.insert);
}

// Years below 1993 are raised to 1993, and so is a year that is not a number, as in the last case.
// The floor applies to current_year only; the dates keep the text of the clock.
TEST_F(FrameTest, StartValuesAndTheYearFloor) {
    struct Case { const char* date; const char* year; } cases[] = {
        {"03-15-1994", "1994"}, {"12-31-1992", "1993"}, {"01-01-1980", "1993"},
        {"01-01-1993", "1993"}, {"06-30-2026", "2026"}, {"06-30-YYYY", "1993"},
    };
    for (const auto& c : cases) {
        fp.clock.date_text = c.date;
        // Every pass first spoils the settings, so a value that set_start_values failed to write
        // would still hold the wrong contents afterwards.
        app.settings.starting_date = app.settings.ending_date = "";
        app.settings.switches.fill(1);
        app.settings.output_dir = "X.DIR";
        set_start_values(app);
        EXPECT_EQ(app.current_year, c.year) << c.date;
        EXPECT_EQ(app.settings.starting_date, c.date);  // the real date all the same
        EXPECT_EQ(app.settings.ending_date, c.date);
    }
    // These checks come after the loop and so look at the last pass. Of the nine switches, the
    // third to the fifth start as 1.
    EXPECT_EQ(app.settings.switches, (std::array<int, kReportCount>{0, 0, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(app.settings.output_dir, "OUTPUT.DIR");
    EXPECT_EQ(app.settings.designated_output_dir, "OUTPUT.DIR");
    // The search text has a fixed width of 30: five characters and 25 blanks.
    EXPECT_EQ(app.settings.search, "*ALL*" + blanks(25));
    EXPECT_EQ(app.settings.logon_record, blank_logon_record());
    EXPECT_EQ(app.settings.default_logon_record, blank_logon_record());
}

namespace {

// The screen function receives nothing but the App, so it counts its runs here. A test that reads
// the count sets it to 0 first, because the value lasts from one test to the next.
int g_runs = 0;
void fake_dates_screen(App& app) {
    // Stands in for a real screen and leaves three traces: a value in the main screen, a prompt
    // over the menu bar and an error state. The loop must keep the first and clear away the other
    // two.
    ++g_runs;
    print_at(app.console, 5, 20, 6, "VALUE");
    show_prompt(app.console, "A prompt of the screen");
    app.console.errors.state = 2;
}
constexpr MainKeyBinding kTestBindings[] = {{scan::F1, fake_dates_screen}};

}  // namespace

// The key is queued before the loop starts. The loop finds F1 in the table, runs the screen once,
// redraws the bar over its prompt and then goes idle until the keyboard throws.
TEST_F(FrameTest, BoundKeyRunsItsScreenThenTheMenuBarComesBack) {
    g_runs = 0;
    draw_first_screen(app);
    fp.keyboard.press(scan::F1);
    EXPECT_THROW(run_main_loop(app, kTestBindings), KeysExhausted);
    EXPECT_EQ(g_runs, 1);
    EXPECT_EQ(row_text(app.console.screen, 5).substr(20, 5), "VALUE");  // left as the screen drew it
    EXPECT_EQ(shown_row(app.console.screen, 24), kFirstScreen[24]);
    EXPECT_TRUE(app.console.keys.last_key.empty());
    // The scan code of a bound key is gone once its screen has run, while that of an unbound key
    // is kept, as the next test checks.
    EXPECT_TRUE(app.console.keys.last_scan.empty());
    EXPECT_EQ(app.console.errors.state, 0);
}

TEST_F(FrameTest, UnboundExtendedKeysOnlyRedrawTheMenuBar) {
    g_runs = 0;
    draw_first_screen(app);
    // The loop shows the status line itself. Without drawing it before the snapshot, its cells
    // would count as a change made by the key.
    update_status_line(app.console);
    const ScreenGrid before = app.console.screen;
    for (char k : {scan::F4, scan::F9, scan::Up, scan::PgDn, '\x2D' /* Alt+X */}) {
        // The prompt and the error state are set again for every key, so each key has to bring
        // about its own redraw and reset and cannot profit from the one before.
        show_prompt(app.console, "left over");
        app.console.errors.state = 1;
        fp.keyboard.press(k);
        EXPECT_THROW(run_main_loop(app, kTestBindings), KeysExhausted);
        EXPECT_EQ(app.console.screen.ch, before.ch) << int(k);
        EXPECT_EQ(app.console.screen.attr, before.attr) << int(k);
        EXPECT_EQ(app.console.errors.state, 0);
        EXPECT_EQ(app.console.keys.last_scan, std::string(1, k));
    }
    EXPECT_EQ(g_runs, 0);
}

// Unlike extended keys, ordinary ones do not redraw the menu bar. The snapshot is taken with the
// prompt in place, and the prompt must still be there at the end.
TEST_F(FrameTest, OrdinaryKeysChangeNothingAndStayTheLastKeyUntilTheNextPoll) {
    draw_first_screen(app);
    show_prompt(app.console, "left over");
    update_status_line(app.console);
    const ScreenGrid before = app.console.screen;
    std::vector<Text> seen;
    // on_idle runs when no key is left to read, so the first value noted is the last of the three
    // keys, the tab. A later empty poll then clears last_key.
    fp.keyboard.on_idle = [&] { seen.push_back(app.console.keys.last_key); };
    fp.keyboard.type("a\r\t");
    EXPECT_THROW(run_main_loop(app, kTestBindings), KeysExhausted);
    EXPECT_EQ(app.console.screen.ch, before.ch);
    EXPECT_EQ(app.console.screen.attr, before.attr);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "\t");
    EXPECT_TRUE(app.console.keys.last_key.empty());
}

TEST_F(FrameTest, MainLoopWaitsForTheNextSecondInsteadOfSpinning) {
    // Starting at 250 makes the first wait a short one: 750 ms to 1000, then two full seconds to
    // 2000 and 3000. A loop that polled without blocking would leave the clock far below that.
    fp.clock.now_ms = 250;
    EXPECT_THROW(run_main_loop(app, kTestBindings), KeysExhausted);
    // Three idle polls, each blocking until the clock's next second.
    EXPECT_GE(fp.clock.now_ms, 250 + 750 + 1000 + 1000);
    // Each of the three polls must also bring the screen to the display, or a changed clock would
    // stay in the grid unseen.
    EXPECT_GE(fp.display.presents, 3);
}
