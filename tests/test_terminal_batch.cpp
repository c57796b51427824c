// A screen update reaches the terminal in one write. The "terminal" here is a
// datagram socket, so every write arrives as one record and can be counted.
#include <gtest/gtest.h>

#include <curses.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/linux/terminal_batch.h"

using namespace qvx;

namespace {

struct RecordedTerminal {
    int fd[2] = {-1, -1};  // [0] is written to, [1] receives
    RecordedTerminal() {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fd), 0);
        // Room for every record a test sends before it reads them.
        int size = 4 << 20;
        setsockopt(fd[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    ~RecordedTerminal() {
        for (int f : fd)
            if (f >= 0) close(f);
    }
    // Every write that arrived since the last call, one entry each.
    std::vector<std::string> writes() {
        std::vector<std::string> out;
        std::string buf(1 << 20, '\0');
        for (;;) {
            ssize_t n = recv(fd[1], buf.data(), buf.size(), MSG_DONTWAIT);
            if (n <= 0) break;
            out.emplace_back(buf.data(), static_cast<size_t>(n));
        }
        return out;
    }
    void put(const std::string& s) { ASSERT_EQ(write(fd[0], s.data(), s.size()), ssize_t(s.size())); }
};

}  // namespace

TEST(WriteBatch, GathersEveryWriteOfAnUpdateIntoOne) {
    RecordedTerminal term;
    WriteBatch batch(term.fd[0]);
    term.put("before");
    EXPECT_EQ(term.writes(), std::vector<std::string>{"before"});

    // A long update, then a shorter one: each arrives whole, the second
    // without a byte of the first.
    ASSERT_TRUE(batch.begin());
    std::string whole;
    for (int i = 0; i < 500; ++i) {
        const std::string piece = "\x1b[" + std::to_string(i % 25 + 1) + ";5Hcell" + std::to_string(i);
        term.put(piece);
        whole += piece;
    }
    EXPECT_TRUE(term.writes().empty());  // nothing reaches the terminal inside the batch
    batch.end();
    EXPECT_EQ(term.writes(), std::vector<std::string>{whole});

    ASSERT_TRUE(batch.begin());
    term.put("ab");
    term.put("c");
    batch.end();
    EXPECT_EQ(term.writes(), std::vector<std::string>{"abc"});

    // An update that sends nothing writes nothing; afterwards writes go
    // straight to the terminal again.
    ASSERT_TRUE(batch.begin());
    batch.end();
    term.put("after");
    EXPECT_EQ(term.writes(), std::vector<std::string>{"after"});
}

TEST(WriteBatch, AFatalSignalInsideABatchGivesTheTerminalBack) {
    RecordedTerminal term;
    WriteBatch batch(term.fd[0]);
    ASSERT_TRUE(batch.begin());
    term.put("half an update");
    WriteBatch::emergency_release();
    term.put("restore");
    EXPECT_EQ(term.writes(), std::vector<std::string>{"restore"});
    WriteBatch::emergency_release();  // nothing open: nothing happens
}

TEST(WriteBatch, TheTerminalLibrarySendsAFullScreenChangeInOneWrite) {
    // The library itself, on the recorded terminal: without the batch it
    // writes once per cursor move, with it the whole screen goes at once.
    RecordedTerminal term;
    FILE* out = fdopen(dup(term.fd[0]), "w");
    FILE* in = fopen("/dev/null", "r");
    ASSERT_TRUE(out && in);
    SCREEN* screen = newterm("xterm", out, in);
    ASSERT_NE(screen, nullptr);
    resize_term(25, 80);  // the type's own size is 24 x 80
    leaveok(stdscr, TRUE);
    refresh();
    term.writes();
    auto scatter = [](char c) {
        for (int r = 0; r < 25; ++r)
            for (int col = r % 3; col < 80; col += 40) mvaddch(r, col, static_cast<chtype>(c));
    };
    scatter('x');
    refresh();
    EXPECT_GT(term.writes().size(), 25u);

    WriteBatch batch(fileno(out));
    scatter('y');
    ASSERT_TRUE(batch.begin());
    refresh();
    batch.end();
    const std::vector<std::string> sent = term.writes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::count(sent[0].begin(), sent[0].end(), 'y'), 25 * 2);
    endwin();
    delscreen(screen);
    fclose(out);
    fclose(in);
}
