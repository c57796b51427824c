// Processes on the host.
#include "platform/linux/host_process.h"

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/linux/signals.h"

namespace qvx {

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
    int status = -1;
    {
        signals::ChildGuard guard;  // Ctrl+C in the shell is the shell's
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            signals::reset_to_default();
            if (chdir(host_dir.c_str()) != 0) _exit(127);
            execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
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

int HostProcess::termination_requested() { return signals::termination_signal(); }

void HostProcess::exit_program(int status) {
    restore_();
    fflush(nullptr);
    std::exit(status);
}

}  // namespace qvx
