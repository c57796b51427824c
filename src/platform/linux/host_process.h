// Processes on the host: the user's shell, chaining to another program, ending.
#pragma once
#include <functional>

#include "platform/process.h"

namespace qvx {

class HostProcess : public Process {
public:
    // restore: gives the terminal and the lock state back (before a shell,
    // exec or exit); resume: takes the terminal again after a shell.
    HostProcess(std::function<void()> restore, std::function<void()> resume);

    int run_shell(const std::string& host_dir) override;
    int exec_program(const std::string& host_path, const std::string& host_dir) override;
    int termination_requested() override;
    [[noreturn]] void exit_program(int status) override;

private:
    std::function<void()> restore_, resume_;
};

// The shell to run: $SHELL when it names an absolute path, else /bin/sh.
std::string user_shell();

}  // namespace qvx
