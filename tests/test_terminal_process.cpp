// Processes on the host: the shell runs in the given directory between giving
// the terminal back and taking it again; a failed exec says why; signals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/linux/host_process.h"
#include "platform/linux/signals.h"

using namespace qvx;

namespace {

struct ProcessTest : ::testing::Test {
    TempDir dir;
    std::vector<std::string> events;
    HostProcess process{[this] { events.push_back("restore"); },
                        [this] { events.push_back("resume"); }};
    std::string saved_shell;
    bool had_shell = false;

    ProcessTest() {
        if (const char* s = std::getenv("SHELL")) {
            saved_shell = s;
            had_shell = true;
        }
    }
    ~ProcessTest() override {
        if (had_shell)
            setenv("SHELL", saved_shell.c_str(), 1);
        else
            unsetenv("SHELL");
    }
    std::string script(const std::string& name, const std::string& body) {
        dir.write(name, "#!/bin/sh\n" + body);
        std::string p = dir.path() + "/" + name;
        chmod(p.c_str(), 0755);
        return p;
    }
};

}  // namespace

TEST_F(ProcessTest, ShellRunsInTheDirectoryBetweenRestoreAndResume) {
    dir.write("work/.keep", "");
    setenv("SHELL", script("shell.sh", "pwd > \"$0.out\"; exit 3\n").c_str(), 1);
    EXPECT_EQ(process.run_shell(dir.path() + "/work"), 3);
    EXPECT_EQ(dir.read("shell.sh.out"), dir.path() + "/work\n");
    EXPECT_EQ(events, (std::vector<std::string>{"restore", "resume"}));
}

TEST_F(ProcessTest, ShellFallsBackToBinSh) {
    setenv("SHELL", "", 1);
    EXPECT_EQ(user_shell(), "/bin/sh");
    setenv("SHELL", "relative/sh", 1);
    EXPECT_EQ(user_shell(), "/bin/sh");
    unsetenv("SHELL");
    EXPECT_EQ(user_shell(), "/bin/sh");
    setenv("SHELL", "/bin/bash", 1);
    EXPECT_EQ(user_shell(), "/bin/bash");
}

TEST_F(ProcessTest, FailedExecReturnsWhyWithTheTerminalGivenBack) {
    dir.write("QVX.EXE", "not a program");  // not executable
    EXPECT_EQ(process.exec_program(dir.path() + "/QVX.EXE", dir.path()), EACCES);
    EXPECT_EQ(process.exec_program(dir.path() + "/MISSING.EXE", dir.path()), ENOENT);
    EXPECT_EQ(process.exec_program(dir.path() + "/QVX.EXE", dir.path() + "/nowhere"), ENOENT);
    EXPECT_EQ(events.front(), "restore");
    EXPECT_EQ(std::count(events.begin(), events.end(), "resume"), 0);
}

TEST_F(ProcessTest, ExecStartsTheProgramInItsDirectory) {
    // In a child, so this test binary is not the one replaced.
    const std::string prog = script("QVX.EXE", "pwd > started; exit 7\n");
    pid_t pid = fork();
    if (pid == 0) {
        HostProcess p([] {}, [] {});
        p.exec_program(prog, dir.path());
        _exit(99);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_EQ(WEXITSTATUS(st), 7);
    EXPECT_EQ(dir.read("started"), dir.path() + "\n");
}

// A second request waits for the program's final write-out, at most a
// second, then ends it with the first request's status.
TEST(Signals, TerminationIsAFlagAndASecondRequestWaitsASecondForTheProgram) {
    for (bool finishes : {true, false}) {
        SCOPED_TRACE(finishes ? "the program finishes" : "the program hangs");
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            signals::install();
            raise(SIGTERM);
            if (signals::termination_signal() != SIGTERM) _exit(1);
            HostProcess p([] {}, [] {});
            if (!p.termination_requested()) _exit(2);
            raise(SIGHUP);  // during the write-out: it goes on
            if (finishes) {
                usleep(200 * 1000);
                _exit(7);
            }
            sleep(5);
            _exit(3);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), finishes ? 7 : 128 + SIGTERM);
        EXPECT_GE(ms.count(), finishes ? 200 : 900);
        EXPECT_LT(ms.count(), 3000);
    }
}

// bash and a POSIX sh learn EXIT through their start-up file, after reading
// the user's own (~/.bashrc, the file ENV names); the descriptor it came
// through is closed again. Each shell runs interactively on a command that
// fails unless all of that holds.
TEST_F(ProcessTest, ExitLeavesBashAndPosixShells) {
    struct Case {
        const char* name;  // the shell's name decides how it is started
        const char* real;
        int status;
    } cases[] = {{"bash", "/bin/bash", 5}, {"sh", "/bin/sh", 6}, {"dash", "/bin/dash", 7}};
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    setenv("HOME", dir.path().c_str(), 1);
    dir.write(".bashrc", "USER_RC=bash\n");
    dir.write("user_env", "USER_RC=sh\n");
    setenv("ENV", "$HOME/user_env", 1);  // expanded by the shell, as sh does
    for (const Case& c : cases) {
        if (access(c.real, X_OK) != 0) continue;
        const std::string want_rc = c.status == 5 ? "bash" : "sh";
        const std::string body = std::string("exec ") + c.real + " \"$@\" -i -c '" +
                                 "[ -e /dev/fd/9 ] && exit 90; [ \"$USER_RC\" = " + want_rc +
                                 " ] || exit 91; [ \"${ENV#\\$HOME}\" = /user_env ] || exit 92; EXIT " +
                                 std::to_string(c.status) + "; exit 93' </dev/null 2>/dev/null\n";
        setenv("SHELL", script(c.name, body).c_str(), 1);
        EXPECT_EQ(process.run_shell(dir.path()), c.status) << c.name;
    }
    unsetenv("ENV");
    if (old_home) setenv("HOME", saved_home.c_str(), 1);
}
