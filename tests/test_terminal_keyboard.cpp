// The tty keyboard over a pipe: keys read as they arrive, waits that end on
// time, a lone Esc resolved after its delay, the Insert toggle, keys refused
// while the window is too small, a lost terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "platform/linux/terminal_keyboard.h"
#include "platform/process.h"

using namespace qvx;

namespace {

int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct KeyboardTest : ::testing::Test {
    int fds[2] = {-1, -1};
    int services = 0;
    bool refusing = false;
    int refused = 0;
    std::unique_ptr<TerminalKeyboard> kb;
    KeyboardTest() {
        EXPECT_EQ(pipe(fds), 0);
        kb = std::make_unique<TerminalKeyboard>(fds[0], [this] { ++services; }, now_ms, KeyDecoderMode{},
                                                [this] { return refusing && ++refused > 0; });
    }
    ~KeyboardTest() override {
        close(fds[0]);
        if (fds[1] >= 0) close(fds[1]);
    }
    void send(std::string_view bytes) {
        ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
};

}  // namespace

TEST_F(KeyboardTest, KeysArriveInOrderOneAtATime) {
    send("a\x1b[5;5~\xC3\xA4\r");
    EXPECT_EQ(kb->poll(0), "a");
    EXPECT_EQ(kb->poll(0), std::string("\0\x84", 2));
    EXPECT_EQ(kb->poll(0), "\x84");
    EXPECT_EQ(kb->poll(0), "\r");
    EXPECT_EQ(kb->poll(0), "");
    EXPECT_GT(services, 0);  // resize and suspend requests are looked at on every poll
}

TEST_F(KeyboardTest, AWaitEndsWithNoKeyOrAtTheKey) {
    EXPECT_EQ(kb->poll(20), "");
    send("x");
    EXPECT_EQ(kb->poll(5000), "x");  // returns at once, not after the wait
}

TEST_F(KeyboardTest, LoneEscIsDeliveredAfterItsDelay) {
    send("\x1b");
    std::string k = kb->poll(0);
    for (int i = 0; i < 100 && k.empty(); ++i) k = kb->poll(10);
    EXPECT_EQ(k, "\x1b");
}

TEST_F(KeyboardTest, InsKeyFlipsTheInsertToggleOtherLocksStayOff) {
    EXPECT_EQ(kb->shift_state(), 0);
    send("\x1b[2~");
    EXPECT_EQ(kb->poll(0), std::string("\0R", 2));
    EXPECT_EQ(kb->shift_state(), kInsert);
    kb->set_shift_state(kCapsLock | kNumLock);  // not a console: only Insert is kept
    EXPECT_EQ(kb->shift_state(), 0);
    kb->set_shift_state(kInsert);
    EXPECT_EQ(kb->shift_state(), kInsert);
    kb->restore_locks();
    EXPECT_EQ(kb->shift_state(), 0);
}

TEST_F(KeyboardTest, RefusedKeysAreDroppedAndDoNothing) {
    refusing = true;
    send("\x1b[19~x\x1b[2~");
    EXPECT_EQ(kb->poll(0), "");
    EXPECT_EQ(refused, 3);                   // each key refused on its own (one bell each)
    EXPECT_EQ(kb->shift_state(), 0);         // the refused Ins did not switch Insert
    refusing = false;
    send("y");
    EXPECT_EQ(kb->poll(0), "y");             // nothing of the refused keys is left over
}

TEST_F(KeyboardTest, LostTerminalEndsTheProgramAsAHangUp) {
    send("q");
    close(fds[1]);
    fds[1] = -1;
    EXPECT_EQ(kb->poll(0), "q");  // what was typed before still arrives
    try {
        kb->poll(1000);
        FAIL() << "no termination";
    } catch (const TerminationRequested& t) {
        EXPECT_EQ(t.signal, SIGHUP);
    }
}

// A run glances at the keyboard between two days, tens of thousands of
// times: at the clock reading of a glance that found the tty silent the
// system is not asked again. A wait always asks, and so does the glance
// after one that read something.
TEST_F(KeyboardTest, AGlanceAsksTheTtyOnceAClockReadingWhileItIsSilent) {
    int64_t t = 1000;
    TerminalKeyboard k(fds[0], {}, [&t] { return t; });
    EXPECT_EQ(k.poll(0), "");
    send("a");
    EXPECT_EQ(k.poll(0), "");   // the same reading of the clock: still silent
    ++t;
    EXPECT_EQ(k.poll(0), "a");  // the next one sees the key
    send("b");
    EXPECT_EQ(k.poll(0), "b");  // the glance before read a key: asked again
    EXPECT_EQ(k.poll(0), "");
    send("c");
    EXPECT_EQ(k.poll(0), "");
    EXPECT_EQ(k.poll(1), "c");  // a wait looks at once
}
