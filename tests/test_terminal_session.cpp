// The terminal session's strings: terminfo capabilities as they are sent,
// the answers to the keyboard queries, the modes switched on and off.
#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/linux/terminal_session.h"

using namespace qvx;

TEST(TerminalSession, TerminfoStringsGoThroughTputsPaddingAndAll) {
    // vt100's clear is "\E[H\E[J$<50>": the padding is the terminal
    // library's to do (none with xon flow control), and never shown.
    const int fd = open("/dev/null", O_WRONLY);
    int err = 0;
    ASSERT_EQ(setupterm("vt100", fd, &err), OK);
    EXPECT_EQ(terminfo_text("clear"), "\x1b[H\x1b[J");
    EXPECT_EQ(terminfo_text("smkx"), "\x1b[?1h\x1b=");
    EXPECT_EQ(terminfo_text("no-such-capability"), "");
    for (const char* cap : {"clear", "cup", "el", "ed", "bold", "blink", "smkx", "rmkx", "sgr0"})
        EXPECT_EQ(terminfo_text(cap).find("$<"), std::string::npos) << cap;
    del_curterm(cur_term);
    close(fd);
}

TEST(TerminalSession, KeyboardAnswersAndTheKeysTypedAmongThem) {
    struct Case { std::vector<std::string> reads; bool kitty; int mok; bool done; std::string typed; } cases[] = {
        {{"\x1b[?62;22c"}, false, -1, true, ""},                      // tmux: attributes only
        {{"\x1b[?0u\x1b[?62c"}, true, -1, true, ""},                   // kitty
        {{"\x1b[>4;0m\x1b[?64;1c"}, false, 0, true, ""},               // xterm
        {{"\x1b[>4m\x1b[?1;2c"}, false, 0, true, ""},
        {{"a\x1b[?", "0u", "\x1b[A\x1b[?6", "2cb"}, true, -1, true, "a\x1b[Ab"},  // cut up, keys among them
        {{"x\x1b"}, false, -1, false, "x\x1b"},                        // no answer: the keys stay
    };
    for (const auto& c : cases) {
        KeyboardAnswers a;
        std::string rest;
        for (const auto& r : c.reads) scan_keyboard_answers(r, &a, &rest);
        a.typed += rest;
        EXPECT_EQ(a.kitty, c.kitty) << c.reads[0];
        EXPECT_EQ(a.modify_other_keys, c.mok) << c.reads[0];
        EXPECT_EQ(a.done, c.done) << c.reads[0];
        EXPECT_EQ(a.typed, c.typed) << c.reads[0];
    }
}

TEST(TerminalSession, ModesOnAndTheirUndoInReverse) {
    KeyboardAnswers none, kitty, xterm;
    kitty.kitty = true;
    xterm.modify_other_keys = 1;
    const TerminalModes plain = terminal_modes("<smkx>", "<rmkx>", false, none);
    EXPECT_EQ(plain.on, "<smkx>");
    EXPECT_EQ(plain.off, "<rmkx>");
    const TerminalModes k = terminal_modes("<smkx>", "<rmkx>", false, kitty);
    EXPECT_EQ(k.on, "<smkx>\x1b[>1u");
    EXPECT_EQ(k.off, "\x1b[<u<rmkx>");
    EXPECT_EQ(k.retake, "<smkx>");  // a push is never repeated
    const TerminalModes x = terminal_modes("<smkx>", "<rmkx>", true, xterm);
    EXPECT_EQ(x.on, "<smkx>\x1b[?1036s\x1b[?1036h\x1b[>4;2m");
    EXPECT_EQ(x.off, "\x1b[>4;1m\x1b[?1036l\x1b[?1036r<rmkx>");  // the level found is given back
    EXPECT_EQ(x.retake, x.on);
}
