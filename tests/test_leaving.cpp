// The ways out: QUIT back to the main program, the DOS shell, and leaving to
// the prompt with the session summary.
#include <gtest/gtest.h>

#include <cerrno>

#include "frame/app.h"
#include "frame/leaving.h"
#include "platform/fake/fake_platform.h"
#include "screen/error_recovery.h"
#include "screen/keyboard.h"
#include "settings/session_file.h"

using namespace qvx;

namespace {

constexpr uint8_t kStartFlags = kNumLock | kCapsLock | kInsert;  // as found at start-up
// Every edit ends with the start-up locks and Insert off; only a way out gives
// Insert back as well.
constexpr uint8_t kAfterEdit = kStartFlags & 127;

struct Leaving {
    FakePlatform fp;
    App app{fp.platform};
    explicit Leaving(bool main_program = true, bool session = true) {
        if (main_program) fp.dir.write("QVX.EXE", "#!/bin/sh\n");
        if (session) fp.dir.write("RPRTSLOG.TMP", "session\r\n");
        app.console.keys.saved_flags = kStartFlags;
        fp.keyboard.flags = kNumLock;  // Caps Lock and Insert switched off at start-up
        arm_error_handler(app.console);
    }
    void key(const Text& k) { fp.keyboard.keys.push_back(k); }
    // Runs a way out; the exit status, or -1 when it returned.
    template <class F>
    int run(F&& f) {
        try {
            f(app);
        } catch (const ProgramExit& e) {
            return e.status;
        }
        return -1;
    }
};

Text ext(char scan) { return Text(1, '\0') + scan; }

}  // namespace

TEST(QuitToMainProgram, AnswersToTheQuestion) {
    struct Case {
        Text key;
        bool starts;
    } cases[] = {
        {"\r", true}, {"y", true}, {"Y", true}, {"n", false}, {"N", false},
        {"\t", false}, {ext(scan::PgDn), false}, {ext(scan::Up), false},
    };
    for (const Case& c : cases) {
        Leaving t;
        t.key(c.key);
        const int status = t.run(quit_to_main_program);
        EXPECT_EQ(t.fp.sound.alerts, 1) << c.key.back();  // the question sounds the alert
        if (c.starts) {
            EXPECT_EQ(status, 0) << c.key;
            ASSERT_EQ(t.fp.process.execs.size(), 1u);
            EXPECT_EQ(t.fp.process.execs[0], t.fp.dir.path() + "/QVX.EXE");
            EXPECT_TRUE(t.fp.dir.exists("RPRTSL0G.TMP"));
            EXPECT_FALSE(t.fp.dir.exists("RPRTSLOG.TMP"));
            EXPECT_EQ(t.fp.keyboard.flags, kStartFlags);
            EXPECT_TRUE(t.fp.display.is_shut_down);
            EXPECT_FALSE(t.app.console.errors.armed);
            EXPECT_EQ(row_text(t.app.console.screen, 24).substr(0, 36), " Exiting REPORTS MODULE. Stand by...");
        } else {
            EXPECT_EQ(status, -1) << c.key.back();
            EXPECT_TRUE(t.fp.process.execs.empty());
            EXPECT_TRUE(t.fp.dir.exists("RPRTSLOG.TMP"));
            EXPECT_EQ(t.fp.keyboard.flags, kAfterEdit);
            EXPECT_FALSE(t.fp.display.is_shut_down);
            EXPECT_TRUE(t.app.console.errors.armed);
        }
    }
}

TEST(QuitToMainProgram, SessionFileVariants) {
    {
        // Deleted during the session: no rename, the main program starts.
        Leaving t(true, false);
        t.key("\r");
        EXPECT_EQ(t.run(quit_to_main_program), 0);
        EXPECT_EQ(t.fp.process.execs.size(), 1u);
        EXPECT_FALSE(t.fp.dir.exists("RPRTSL0G.TMP"));
    }
    {
        // The new name is taken: the rename waits in the error handling; given
        // up with TAB (and a key for the message), QUIT still goes on.
        Leaving t;
        t.fp.dir.write("RPRTSL0G.TMP", "old");
        t.key("\r");
        t.key("\t");
        t.key("x");
        EXPECT_EQ(t.run(quit_to_main_program), 0);
        EXPECT_TRUE(t.fp.keyboard.keys.empty());
        EXPECT_EQ(t.fp.process.execs.size(), 1u);
        EXPECT_EQ(t.fp.dir.read("RPRTSL0G.TMP"), "old");
        EXPECT_TRUE(t.fp.dir.exists("RPRTSLOG.TMP"));
    }
    {
        // A main program copied from DOS media in lower case is found and started.
        Leaving t(false);
        t.fp.dir.write("qvx.exe", "#!/bin/sh\n");
        t.key("\r");
        EXPECT_EQ(t.run(quit_to_main_program), 0);
        ASSERT_EQ(t.fp.process.execs.size(), 1u);
        EXPECT_EQ(t.fp.process.execs[0], t.fp.dir.path() + "/qvx.exe");
    }
}

TEST(QuitToMainProgram, MainProgramMissingOrNotStartable) {
    {
        Leaving t(false);
        Text message;
        t.fp.keyboard.on_idle = [&] {
            message = row_text(t.app.console.screen, 24);
            if (t.fp.keyboard.keys.empty()) t.key("x");
        };
        EXPECT_EQ(t.run(quit_to_main_program), 0);
        EXPECT_EQ(message.substr(0, 49), " Quivexa not found.  Press <any key> to continue.");
        EXPECT_EQ(t.fp.sound.alerts, 1);
        EXPECT_FALSE(t.fp.dir.exists("RPRTSLOG.TMP"));
        EXPECT_TRUE(t.fp.process.execs.empty());
        EXPECT_EQ(t.fp.keyboard.flags, kStartFlags);
        EXPECT_FALSE(t.app.console.errors.armed);
        EXPECT_TRUE(t.fp.display.is_shut_down);
        EXPECT_EQ(t.fp.display.console, "\f");
        EXPECT_EQ(row_text(t.app.console.screen, 24), blanks(80));
    }
    {
        // Present but not startable: said on the restored terminal, non-zero status.
        Leaving t;
        t.fp.process.exec_error = EACCES;
        t.key("\r");
        EXPECT_EQ(t.run(quit_to_main_program), 1);
        EXPECT_TRUE(t.fp.display.is_shut_down);
        EXPECT_NE(t.fp.display.console.find("QVX.EXE"), std::string::npos);
        EXPECT_NE(t.fp.display.console.find("ermission denied"), std::string::npos);
        EXPECT_EQ(t.fp.keyboard.flags, kStartFlags);
    }
}

TEST(DosOrExit, LeavingToThePrompt) {
    struct Case {
        Text name;
        Text first_line;
    } cases[] = {
        {"JOHN SMITH", "JOHN SMITH Logging Off"},
        {"", "Logging Off"},
    };
    for (const Case& c : cases) {
        Leaving t;
        Settings& s = t.app.settings;
        s.logon_record = "\"JS01\"  \"" + pad(c.name, 24) + "\"" + s.logon_record.substr(34);
        s.session_date = "01-02-1994";
        s.session_time = "08:30:00";
        t.fp.clock.time_text = "17:45:00";
        t.key("x");
        EXPECT_EQ(t.run(dos_or_exit), 0);
        const Text lines[] = {c.first_line, "Session commenced on 01-02-1994 at 08:30:00",
                              "Session completed on 03-15-1994 at 17:45:00",
                              "Thank you for using Quivexa(tm) by Brondell Software"};
        Text console = "\f";
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(row_text(t.app.console.screen, r), pad(lines[r], 80)) << r;
            console += lines[r] + "\n";
        }
        EXPECT_EQ(row_text(t.app.console.screen, 4), blanks(80));
        // Written on the normal screen after the terminal was given back, so the
        // cursor ends on row 4.
        EXPECT_TRUE(t.fp.display.is_shut_down);
        EXPECT_EQ(t.fp.display.console, console);
        EXPECT_FALSE(t.fp.dir.exists("RPRTSLOG.TMP"));
        EXPECT_EQ(t.fp.keyboard.flags, kStartFlags);
        EXPECT_FALSE(t.app.console.errors.armed);
    }
}

TEST(DosOrExit, ShellAndOtherAnswers) {
    struct Case {
        Text key;
        bool shell;
    } cases[] = {
        {"\r", true}, {"d", true}, {"D", true}, {ext(scan::PgDn), true}, {"\t", false},
    };
    for (const Case& c : cases) {
        Leaving t;
        Settings& s = t.app.settings;
        t.fp.dir.write("A.SLR", "seller");
        t.fp.dir.write("OTHER.SLR", "seller");
        t.fp.dir.write("SUB/x", "");
        s.current_seller_file = s.seller_spec = s.seller_display = "OTHER.SLR   ";
        s.header.name = "OTHER";
        s.output_dir = "OTHER.DIR";
        const std::string home = t.fp.fs.current_dir();
        bool armed_in_shell = true, shut_in_shell = false;
        t.fp.process.in_shell = [&] {
            armed_in_shell = t.app.console.errors.armed;
            shut_in_shell = t.fp.display.is_shut_down;
            t.fp.fs.change_dir("SUB");  // the user wanders off in the shell
        };
        t.key(c.key);
        EXPECT_EQ(t.run(dos_or_exit), -1) << c.key.back();
        EXPECT_EQ(t.fp.process.shells.size(), c.shell ? 1u : 0u) << c.key.back();
        EXPECT_TRUE(t.app.console.errors.armed);
        EXPECT_EQ(t.fp.keyboard.flags, kAfterEdit);  // a shell does not give Insert back
        EXPECT_TRUE(t.fp.dir.exists("RPRTSLOG.TMP"));
        if (!c.shell) {
            EXPECT_EQ(s.current_seller_file, "OTHER.SLR   ");
            continue;
        }
        EXPECT_EQ(t.fp.process.shells[0], home);
        EXPECT_FALSE(armed_in_shell);
        EXPECT_TRUE(shut_in_shell);
        EXPECT_EQ(t.fp.display.console, "\fType \"EXIT\" to exit shell.\n");
        EXPECT_FALSE(t.fp.display.is_shut_down);
        EXPECT_EQ(t.fp.display.restarts, 1);
        EXPECT_EQ(t.fp.fs.current_dir(), home);
        // The seller chosen stands, with its header and directory.
        EXPECT_EQ(s.current_seller_file, "OTHER.SLR   ");
        EXPECT_EQ(s.header.name, "OTHER");
        EXPECT_EQ(s.output_dir, "OTHER.DIR");
        EXPECT_EQ(row_text(t.app.console.screen, 5).substr(17, 12), "OTHER.SLR   ");
        EXPECT_EQ(row_text(t.app.console.screen, 6).substr(17, 12), "OTHER.DIR   ");
    }
}
