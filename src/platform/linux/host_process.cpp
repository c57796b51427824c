// Processes on the host.
#include "platform/linux/host_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/linux/signals.h"

extern char** environ;

namespace qvx {

namespace {

// The shell reads its start-up text from this descriptor (one digit, so every
// POSIX shell can close it again).
constexpr int kStartupFd = 9;
constexpr const char* kStartupPath = "/dev/fd/9";
constexpr const char* kCloseStartupFd = "exec 9<&-\n";

std::string quoted(std::string_view s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The command that leaves the shell as exit does, defined after the user's
// own start-up file has run.
constexpr const char* kExitCommand = "EXIT() { exit \"$@\"; }\n";

// bash: its --rcfile stands in for ~/.bashrc, so that file is read first.
std::string bash_startup() {
    return std::string(kCloseStartupFd) + "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n" + kExitCommand;
}

// A POSIX sh reads the file named by ENV: ENV is given back as it was, and the
// file it names (after the expansion the shell itself would do) is read first.
std::string posix_startup(const char* user_env) {
    std::string t = kCloseStartupFd;
    t += user_env ? "ENV=" + quoted(user_env) + "\n" : "unset ENV\n";
    t += "if [ -n \"${ENV-}\" ]; then eval \"qvx_env=\\\"$ENV\\\"\"; "
         "if [ -r \"$qvx_env\" ]; then . \"$qvx_env\"; fi; unset qvx_env; fi\n";
    return t + kExitCommand;
}

// A pipe holding the text, read end returned (close-on-exec); -1 on failure.
int startup_pipe(const std::string& text) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    // The text is far below the pipe's capacity, so the write cannot block.
    const bool written = write(fds[1], text.data(), text.size()) == ssize_t(text.size());
    close(fds[1]);
    if (!written) {
        close(fds[0]);
        return -1;
    }
    return fds[0];
}

// How the shell is started so that EXIT leaves it: the arguments, the
// environment and the start-up text. Other shells start plainly.
struct ShellStart {
    std::vector<std::string> args, env;
    std::string startup;
};

ShellStart plain_start(const std::string& shell) {
    ShellStart st;
    st.args = {shell};
    for (char** e = environ; *e; ++e) st.env.emplace_back(*e);
    return st;
}

ShellStart shell_start(const std::string& shell) {
    ShellStart st = plain_start(shell);
    const std::string name = shell.substr(shell.find_last_of('/') + 1);
    if (name == "bash") {
        st.args = {shell, "--rcfile", kStartupPath};
        st.startup = bash_startup();
    } else if (name == "sh" || name == "dash" || name == "ash" || name == "ksh" || name == "mksh") {
        std::erase_if(st.env, [](const std::string& v) { return v.starts_with("ENV="); });
        st.env.push_back(std::string("ENV=") + kStartupPath);
        st.startup = posix_startup(std::getenv("ENV"));
    }
    return st;
}

std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (std::string& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

std::string user_shell() {
    const char* s = std::getenv("SHELL");
    if (s != nullptr && s[0] == '/') return s;
    return "/bin/sh";
}

HostProcess::HostProcess(std::function<void()> restore, std::function<void()> resume)
    : restore_(std::move(restore)), resume_(std::move(resume)) {}

int HostProcess::run_shell(const std::string& host_dir) {
    restore_();
    const std::string shell = user_shell();
    ShellStart start = shell_start(shell);
    // Without /dev/fd the shell could not read the text (nor, for bash, ~/.bashrc).
    const bool readable = access("/dev/fd", F_OK) == 0;
    const int startup = start.startup.empty() || !readable ? -1 : startup_pipe(start.startup);
    if (startup < 0) start = plain_start(shell);  // EXIT is then unknown
    std::vector<char*> argv = pointers(start.args), envp = pointers(start.env);
    int status = -1;
    {
        signals::ChildGuard guard;  // Ctrl+C in the shell is the shell's
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            signals::reset_to_default();
            if (chdir(host_dir.c_str()) != 0) _exit(127);
            if (startup >= 0) {
                // dup2 onto itself would keep close-on-exec.
                if (startup == kStartupFd) fcntl(startup, F_SETFD, 0);
                else if (dup2(startup, kStartupFd) < 0) _exit(127);
            }
            execve(shell.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        if (startup >= 0) close(startup);
        if (pid > 0) {
            int st = 0;
            while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
            }
            status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            // A shell with job control may leave the terminal to its own
            // process group; take it back (SIGTTOU is ignored by the guard).
            if (isatty(0) && tcgetpgrp(0) != getpgrp()) tcsetpgrp(0, getpgrp());
        }
    }
    resume_();
    return status;
}

int HostProcess::exec_program(const std::string& host_path, const std::string& host_dir) {
    restore_();
    fflush(nullptr);
    char here[4096];
    const bool have_here = getcwd(here, sizeof here) != nullptr;
    if (chdir(host_dir.c_str()) != 0) return errno;
    const bool handlers = signals::installed();
    signals::reset_to_default();
    execl(host_path.c_str(), host_path.c_str(), static_cast<char*>(nullptr));
    const int err = errno;
    if (handlers) signals::install();
    if (have_here) {
        const int r = chdir(here);
        (void)r;
    }
    return err;
}

bool HostProcess::termination_requested() { return signals::termination_signal() != 0; }

void HostProcess::exit_program(int status) {
    restore_();
    fflush(nullptr);
    std::exit(status);
}

}  // namespace qvx
