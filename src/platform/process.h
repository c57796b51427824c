// Process service: the command interpreter, chaining to another program, ending.
#pragma once
#include <string>

namespace qvx {

// Thrown by the fake process service instead of ending the test binary.
struct ProgramExit {
    int status;
};

// Thrown by the platform once SIGINT, SIGTERM or SIGHUP has arrived, so that
// everything unwinds, writes out what it holds, and the terminal is restored.
struct TerminationRequested {
    int signal;
};

class Process {
public:
    virtual ~Process() = default;
    // Runs the user's shell in host_dir and waits for it; returns its status
    // or -1 when it could not be started.
    virtual int run_shell(const std::string& host_dir) = 0;
    // Replaces this program with host_path, started in host_dir. Returns only
    // on failure, with the errno value.
    virtual int exec_program(const std::string& host_path, const std::string& host_dir) = 0;
    // The terminating signal that has arrived (long loops check it), or 0.
    virtual int termination_requested() = 0;
    // Ends the program with the given status.
    [[noreturn]] virtual void exit_program(int status) = 0;
};

}  // namespace qvx
