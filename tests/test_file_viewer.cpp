// The VIEW screen: paging, the prompts, odd file contents and the directory
// put back afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "core/constants.h"
#include "frame/file_viewer.h"
#include "platform/fake/fake_platform.h"
#include "screen/error_recovery.h"

using namespace qvx;
using namespace std::string_literals;

namespace {

const std::string Right = "\0M"s;

struct FileViewer : ::testing::Test {
    FakePlatform fp;
    App app{fp.platform};
    std::vector<ScreenGrid> seen;  // the screen at every wait for a key

    // Each key is given when the program waits, after noting the screen.
    void script(std::vector<std::string> keys) {
        fp.keyboard.on_idle = [this, keys, i = size_t(0)]() mutable {
            if (i >= keys.size()) return;
            seen.push_back(app.console.screen);
            fp.keyboard.keys.push_back(keys[i++]);
        };
    }
    // Views the only file of the directory (entry 2, after the parent entry).
    void view(std::vector<std::string> answers) {
        std::vector<std::string> keys = {Right, "\r"};
        keys.insert(keys.end(), answers.begin(), answers.end());
        script(keys);
        view_file(app);
        EXPECT_EQ(seen.size(), keys.size());
    }
    Text prompt(size_t wait) const { return trim_right(row_text(seen.at(wait), 24)); }
    Text text(size_t wait, int row) const { return row_text(seen.at(wait), row).substr(2, 76); }
};

Text lines(int n) {
    Text t;
    for (int i = 1; i <= n; ++i) t += "line " + std::to_string(i) + "\r\n";
    return t;
}

}  // namespace

TEST_F(FileViewer, FifteenLinesAreOnePage) {
    fp.dir.write("F.TXT", lines(15));
    view({"Y", "x"});
    EXPECT_EQ(row_text(seen[0], 4).substr(33, 13), "\xB4 VIEW FILE \xC3");
    EXPECT_EQ(seen[0].char_at(4, 0), 0xDA);
    EXPECT_EQ(prompt(2), " Viewing: F.TXT   Continue? (Y/N)");
    EXPECT_EQ(text(2, 5), pad("line 1", 76));
    EXPECT_EQ(text(2, 19), pad("line 15", 76));
    EXPECT_EQ(seen[2].attr_at(5, 2), 2);
    EXPECT_EQ(prompt(3), " End of File: F.TXT    Press <any key> to continue.");
    EXPECT_EQ(fp.sound.alerts, 1);
}

TEST_F(FileViewer, SixteenLinesAndLongLines) {
    Text t = std::string(100, 'A') + "\r\n" + lines(15);
    fp.dir.write("F.TXT", t);
    view({" ", "\0Q"s, "x"});  // any key but N and TAB goes on
    EXPECT_EQ(text(2, 5), std::string(76, 'A'));
    EXPECT_EQ(seen[2].char_at(5, 78), ' ');
    EXPECT_EQ(text(3, 5), pad("line 15", 76));  // no text of the first page survives
    for (int r = 6; r <= 19; ++r) {
        EXPECT_EQ(row_text(seen[3], r).substr(1, 78), blanks(78)) << r;
        EXPECT_EQ(seen[3].attr_at(r, 1), app.console.highlight) << r;
    }
    EXPECT_EQ(prompt(3), " Viewing: F.TXT   Continue? (Y/N)");
    EXPECT_EQ(prompt(4), " End of File: F.TXT    Press <any key> to continue.");
}

TEST_F(FileViewer, NOrTabAtAPromptEndsAtOnce) {
    fp.dir.write("F.TXT", lines(40));
    view({"n"});
    EXPECT_EQ(fp.sound.alerts, 0);  // no end-of-file message
    seen.clear();
    view({"\t"});
    EXPECT_EQ(fp.sound.alerts, 0);
}

TEST_F(FileViewer, EmptyFileAndTabInThePicker) {
    fp.dir.write("E.TXT", "");
    view({"x"});
    EXPECT_EQ(prompt(2), " File is Empty: E.TXT    Press <any key> to continue.");
    EXPECT_EQ(fp.sound.alerts, 1);

    seen.clear();
    script({"\t"});
    view_file(app);  // nothing is opened, nothing asked
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(fp.sound.alerts, 1);
}

TEST_F(FileViewer, ALookUpThatFailsIsReportedAndTabEndsTheViewWithoutAMessage) {
    fp.dir.write("E.TXT", "one line");
    fp.fs.fail(FsOp::Attributes, kDeviceIoError, "E.TXT");
    arm_error_handler(app.console);
    view({"\t", "x"});  // TAB while it waits, any key for the cancel
    EXPECT_EQ(prompt(2).substr(0, 22), " Waiting for Access...");
    EXPECT_EQ(prompt(3).substr(0, 35), " Function Canceled. Data Not Saved.");
    EXPECT_EQ(fp.sound.alerts, 1);  // the cancel's: no empty-file message follows
}

TEST_F(FileViewer, AnyBytesGoToTheGridAsCodes) {
    Text junk = "\x1B[2J\0\x07\xFF\x80"s + "end";
    Text no_line_end(300000, 'Z');
    fp.dir.write("B.BIN", junk + "\n" + no_line_end);
    view({"Y", "x"});
    EXPECT_EQ(text(2, 5), pad(junk, 76));
    EXPECT_EQ(text(2, 6), std::string(76, 'Z'));
    EXPECT_EQ(text(2, 7), blanks(76));
    EXPECT_EQ(prompt(3), " End of File: B.BIN    Press <any key> to continue.");
}

TEST_F(FileViewer, DirectoryIsPutBackAfterBrowsing) {
    fp.dir.write("SUB/X.TXT", "one line");
    const std::string saved = fp.fs.current_dir();
    script({Right, "\r", Right, "\r", "Y", "x"});  // into SUB, then X.TXT
    view_file(app);
    EXPECT_EQ(prompt(4), " Viewing: X.TXT   Continue? (Y/N)");
    EXPECT_EQ(text(4, 5), pad("one line", 76));
    EXPECT_EQ(fp.fs.current_dir(), saved);
}

TEST_F(FileViewer, LongLineWithoutEndKeepsTheClockAndTheKeysAlive) {
    // 5 MiB without a line end: while the rest of the line is skipped the
    // clock is shown going on, and a key typed meanwhile answers the prompt.
    fp.dir.write("F.TXT", Text(5 << 20, 'x'));
    int busy_polls = 0;
    Text clock_while_busy;
    std::vector<std::string> keys = {Right, "\r"};
    size_t i = 0;
    bool reading = false;
    fp.keyboard.on_idle = [&] {
        if (i < keys.size()) {
            fp.keyboard.keys.push_back(keys[i++]);
            reading = i == keys.size();
            return;
        }
        if (!reading) return;
        if (++busy_polls == 1) {
            fp.clock.time_text = "13:05:10";
            fp.keyboard.keys.push_back("N");  // typed while the line is skipped
        } else if (busy_polls == 2) {
            clock_while_busy = row_text(fp.display.shown, 2).substr(68, 7);
        }
    };
    view_file(app);
    EXPECT_GE(busy_polls, 2);
    EXPECT_EQ(clock_while_busy, "1:05:10");
    EXPECT_TRUE(fp.keyboard.keys.empty());  // the N answered the prompt
}
