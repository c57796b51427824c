// The one guarded path for file operations: report once, retry paced with the
// clock running, TAB gives up with every file closed; the alert waits.
#include <gtest/gtest.h>

#include "core/constants.h"
#include "platform/fake/fake_platform.h"
#include "screen/console.h"
#include "screen/error_recovery.h"
#include "screen/keyboard.h"
#include "screen/menu_bar.h"
#include "screen/print.h"

using namespace qvx;

namespace {

struct ErrorTest : ::testing::Test {
    FakePlatform fp;
    Console con{fp.platform};
    ErrorTest() {
        fp.keyboard.idle_limit = 50;
        draw_menu_bar(con);  // arms the handler, state 0
    }
    Text row24() { return row_text(con.screen, 24); }
    // An operation that fails with error `e` the first `n` times.
    auto failing(int e, int n, int* calls) {
        return [=] { return ++*calls <= n ? e : 0; };
    }
};

const Text kTabExitDot = Text(kTabExit) + ".";

}  // namespace

TEST_F(ErrorTest, ReportsOnceThenRetriesPacedUntilTheFailureClears) {
    int calls = 0;
    const int64_t start = fp.clock.now_ms;
    EXPECT_TRUE(guarded(con, failing(kFileNotFound, 5, &calls)));
    EXPECT_EQ(calls, 6);
    // The blinking wait message with the tab-exit text stays after success.
    EXPECT_EQ(row24(), " " + pad("Waiting for Access...", 67) + kTabExitDot + " ");
    EXPECT_EQ(con.screen.attr_at(24, 1), 135);
    EXPECT_EQ(con.screen.attr_at(24, 67), 135);
    EXPECT_EQ(con.screen.attr_at(24, 68), 2);
    EXPECT_EQ(con.screen.attr_at(24, 78), 2);
    EXPECT_EQ(con.screen.attr_at(24, 0), 7);
    EXPECT_EQ(con.errors.state, 1);
    EXPECT_EQ(fp.sound.alerts, 0);
    // Paced: each retry waited on the keyboard; the status line kept running.
    EXPECT_GE(fp.clock.now_ms - start, 5 * 100);
    EXPECT_EQ(row_text(con.screen, 2).substr(47, 18), "    March 15, 1994");
}

TEST_F(ErrorTest, OtherKeysDuringTheRetryAreDiscarded) {
    int calls = 0;
    fp.keyboard.type("xy");
    fp.keyboard.press(scan::F1);
    EXPECT_TRUE(guarded(con, failing(kDiskFull, 4, &calls)));
    EXPECT_TRUE(fp.keyboard.keys.empty());
    EXPECT_TRUE(con.keys.last_key.empty());
    EXPECT_TRUE(con.keys.last_scan.empty());
}

TEST_F(ErrorTest, LaterFailuresInStateOneAndTwoRetrySilently) {
    for (int state : {1, 2}) {
        con.errors.state = state;
        show_prompt(con, "earlier message");
        Text before = row_text(con.screen, 24);
        // After a cancel the step waits for TAB again, and row 24 says so.
        if (state == 2) {
            before.replace(68, 11, Text(kTabExit) + ".");
        }
        int calls = 0;
        EXPECT_TRUE(guarded(con, failing(kFileNotFound, 3, &calls)));
        EXPECT_EQ(calls, 4);
        EXPECT_EQ(row24(), before) << state;
        if (state == 2) {
            EXPECT_EQ(con.screen.attr_at(24, 68), 2);
        }
        EXPECT_EQ(con.errors.state, state);
        EXPECT_EQ(fp.sound.alerts, 0);
    }
}

TEST_F(ErrorTest, TabCancelsClosesEveryFileAndSkipsTheStep) {
    std::unique_ptr<File> out;
    ASSERT_EQ(fp.fs.open("REPORT.LBL", OpenMode::Write, &out), 0);
    int calls = 0;
    fp.keyboard.type("\t");  // during the retry
    fp.keyboard.type("k");   // answers the alert
    EXPECT_FALSE(guarded(con, [&] { ++calls; return int{kDeviceIoError}; }));
    EXPECT_EQ(row24(), pad(" Function Canceled. Data Not Saved." + Text(kPressAnyKey), 79) + " ");
    EXPECT_EQ(con.screen.attr_at(24, 1), 7);
    EXPECT_EQ(fp.sound.alerts, 1);
    EXPECT_TRUE(fp.keyboard.keys.empty());  // the alert waited for its key
    EXPECT_EQ(con.errors.state, 2);
    EXPECT_FALSE(out->is_open());
    EXPECT_EQ(out->write("x", 1), kBadFileNumber);

    // The next failure, in state 2, shows nothing until TAB shows the cancel again.
    show_prompt(con, "next step");
    fp.keyboard.type("\t");
    fp.keyboard.type(" ");
    EXPECT_FALSE(guarded(con, [&] { return int{kFileNotFound}; }));
    EXPECT_EQ(row24().substr(0, 35), " Function Canceled. Data Not Saved.");
    EXPECT_EQ(fp.sound.alerts, 2);
}

TEST_F(ErrorTest, WriteProtectedDiskAlertsAndWaitsForAKey) {
    int calls = 0;
    fp.keyboard.type("z");  // ends the alert's wait
    fp.keyboard.on_idle = [&] {
        // While the alert waits, the write-protect message stands on row 24.
        if (calls == 1) {
            EXPECT_EQ(row24(), " " + pad("Disk is Write-Protected." + Text(kPressAnyKey), 67) +
                                   kTabExitDot + " ");
            EXPECT_EQ(con.screen.attr_at(24, 1), 7);
            EXPECT_EQ(con.screen.attr_at(24, 68), 2);
        }
    };
    EXPECT_TRUE(guarded(con, failing(kPermissionDenied, 3, &calls)));
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(fp.sound.alerts, 1);  // once: the retries after the key are silent
    EXPECT_EQ(row24().substr(1, 24), "Disk is Write-Protected.");
}

TEST_F(ErrorTest, MenuBarRearmsSoTheNextFailureIsReportedAgain) {
    int calls = 0;
    fp.keyboard.type("k");  // answers the alert
    EXPECT_TRUE(guarded(con, failing(kPermissionDenied, 1, &calls)));
    EXPECT_EQ(con.errors.state, 1);
    draw_menu_bar(con);
    EXPECT_EQ(con.errors.state, 0);
    calls = 0;
    EXPECT_TRUE(guarded(con, failing(kPathNotFound, 1, &calls)));
    EXPECT_EQ(row24().substr(1, 21), "Waiting for Access...");
}

TEST_F(ErrorTest, RealFileSystemFailuresReachTheHandler) {
    // Creating a directory whose name is taken by a file keeps failing until TAB.
    fp.dir.write("OUTPUT.DIR", "a file");
    int attempts = 0;
    fp.keyboard.on_idle = [&] {
        if (attempts == 5) fp.keyboard.type("\t ");
    };
    EXPECT_FALSE(guarded(con, [&] {
        ++attempts;
        return fp.fs.make_dir("OUTPUT.DIR");
    }));
    EXPECT_GE(attempts, 5);
    EXPECT_EQ(con.errors.state, 2);
}

TEST_F(ErrorTest, AnswerKeysComeBackUpperCased) {
    fp.keyboard.type("y");
    EXPECT_EQ(wait_answer_key(con), "Y");
    fp.keyboard.type("\x84");  // ä
    EXPECT_EQ(wait_answer_key(con), "\x8E");
    fp.keyboard.press(scan::F1);
    EXPECT_EQ(wait_answer_key(con), std::string(1, '\0') + scan::F1);
}
