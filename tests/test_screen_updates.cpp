// The screen while the program works: prints into the grid, and how often a
// run sends the grid to the display.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/start_run.h"
#include "screen/print.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {

// Every length of text at positions across the grid (before its start, at
// row ends, running past its end) lands in the cells a cell-by-cell store
// gives, and nowhere else.
TEST(PrintAt, StoresTheCellsTheTextReachesAndNoOther) {
    const int cells = ScreenGrid::kRows * ScreenGrid::kCols;
    for (int len = 0; len <= 40; ++len) {
        std::string text;
        for (int i = 0; i < len; ++i) text += static_cast<char>('A' + i % 26);
        for (int pos : {-45, -17, -8, -1, 0, 3, 75, 79, 1000, cells - 17, cells - 9, cells - 4, cells - 1, cells}) {
            ScreenGrid got, want;
            print_at(got, 0, pos, 0x1E, text);
            for (int i = 0; i < len; ++i) {
                const int at = pos + i;
                if (at < 0 || at >= cells) continue;
                want.ch[at] = static_cast<uint8_t>(text[i]);
                want.attr[at] = 0x1E;
            }
            ASSERT_EQ(got.ch, want.ch) << "length " << len << " at " << pos;
            ASSERT_EQ(got.attr, want.attr) << "length " << len << " at " << pos;
        }
    }
}

// A long run brings the display up to date now and then, never more than
// about 30 times a second of its clock, and its final figures are on the
// display at once: the grid presented is the grid drawn.
TEST(RunScreen, UpdatesAtMostAboutThirtyTimesASecondAndTheFinalFiguresAtOnce) {
    for (int64_t step_ms : {1, 7, 60}) {
        RunFixture f;
        f.select({kStatusReport, kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport});
        f.app.settings.ending_date = "10-05-1994";
        int orders = 0;
        for (const char* d : {"A03", "A04", "A05"}) {
            std::vector<TestOrder> v;
            for (int n = 0; n < 150; ++n, ++orders)
                v.push_back(TestOrder("4A3000" + std::to_string(1000 + n))
                                .set(field::ship(1), "CUSTOMER " + std::to_string(n))
                                .item("W" + std::to_string(n % 40), "WIDGET", "1", "2.00", "2.00"));
            f.fp.dir.write(std::string("1994/ACME.") + d, day_file(v));
        }
        f.fp.clock.step_ms = step_ms;  // time passes with every look at the clock
        int presents = -1;
        int64_t elapsed = 0;
        bool at_once = false;
        f.fp.keyboard.on_idle = [&] {
            if (presents >= 0 || row_text(f.fp.display.shown, 24).find("Current Stats...") != 1) return;
            presents = f.fp.display.presents;
            elapsed = f.fp.clock.now_ms;
            at_once = f.fp.display.shown.ch == f.app.console.screen.ch &&
                      f.fp.display.shown.attr == f.app.console.screen.attr;
            f.fp.keyboard.type(" ");
        };
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        ASSERT_GE(presents, 0) << step_ms;
        EXPECT_TRUE(at_once) << step_ms;
        EXPECT_NE(row_text(f.fp.display.shown, 17).find(std::to_string(orders)), std::string::npos) << step_ms;
        // The final question and the first screen of the run come on top of
        // the updates the clock allows.
        EXPECT_LE(presents, elapsed * 30 / 1000 + 3) << step_ms << " ms a look, " << elapsed << " ms";
        // And the screen does follow the run while it works, after each
        // order at the most.
        EXPECT_GE(presents, std::min<int64_t>(orders, elapsed / 200)) << step_ms << " ms a look, " << elapsed << " ms";
    }
}

}  // namespace
