// lp hand-over and the printer's default paper.
#include "spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

// Runs the print system's commands and interprets their answers. run_command() starts a program
// without a shell, collects its output through a pipe and stops waiting for output at a deadline;
// default_paper() and spool() both depend on it. default_paper() queries lpoptions twice, for the
// options set and then for the choices, and default_paper_from() reduces both texts to "a4",
// "letter" or nothing. spool() hands the PDF to lp and turns exit status and output into a result
// and a message.
extern char** environ;

namespace qvx::print {

namespace {

// A spooler that answers in time answers in well under a second; one that
// hangs (a server gone away) must not hang the print.
constexpr int kQueryTimeoutMs = 10'000;
constexpr int kSpoolTimeoutMs = 120'000;
constexpr size_t kMaxOutput = 1 << 20;

// The other results count only when ran is set; otherwise why holds the reason.
struct Outcome {
    bool ran = false;        // the command was started
    bool timed_out = false;  // and ended by us after timeout_ms
    int status = 0;          // as waitpid gives it
    std::string output;      // standard output (and error, with merge_errors)
    std::string why;         // why it could not be started
};

Outcome run_command(std::vector<std::string> args, int timeout_ms, bool merge_errors) {
    Outcome r;
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copies made by dup2
    // below lack the flag and survive as its output.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        r.why = std::strerror(errno);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (merge_errors) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so args[0] must already be a path, such as find_command()
    // returns.
    const int e = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (e != 0) {
        ::close(out[0]);
        r.why = std::string("cannot run ") + args[0] + ": " + std::strerror(e);
        return r;
    }
    r.ran = true;
    using Clock = std::chrono::steady_clock;
    // Fixed once, so a command that keeps writing a little at a time cannot extend its limit.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            r.timed_out = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // the deadline is checked above
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n > 0) {
            // Past the limit output is still read but dropped, as a full pipe would block the
            // command. The size is checked before appending, so the result can exceed kMaxOutput
            // by less than one buffer.
            if (r.output.size() < kMaxOutput) r.output.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // End of file comes only when no write end is open, which is why the parent closed its
            // own copy after the spawn.
            break;
        }
    }
    ::close(out[0]);
    // Must come before waitpid, which would otherwise wait for the hanging command.
    if (r.timed_out) ::kill(pid, SIGKILL);
    while (::waitpid(pid, &r.status, 0) < 0 && errno == EINTR) {
    }
    return r;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The value of "NAME=VALUE" among blank-separated options (quotes as
// lpoptions writes them are not needed for media names).
std::string option_value(const std::string& options, const std::string& name) {
    // Only the words are lowered, so name must be given in lower case. The comparison includes the
    // "=": "media-default=a4" does not match "media", while "PageSize=A4" matches "pagesize" and
    // yields "A4".
    std::istringstream words(options);
    std::string w;
    while (words >> w)
        if (lower(w.substr(0, name.size() + 1)) == name + "=") return w.substr(name.size() + 1);
    return {};
}

// The starred choice of "KEYWORD/Text: a *b c" for the keyword.
std::string default_choice(const std::string& choices, const std::string& keyword) {
    std::istringstream lines(choices);
    std::string line;
    while (std::getline(lines, line)) {
        // In "PageSize/Media Size: Letter *A4" the keyword ends at the slash and the choices start
        // after the colon, giving "A4".
        const size_t slash = line.find_first_of("/:");
        if (slash == std::string::npos || lower(line.substr(0, slash)) != keyword) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream words(line.substr(colon + 1));
        std::string w;
        while (words >> w)
            if (w.size() > 1 && w[0] == '*') return w.substr(1);
    }
    return {};
}

}  // namespace

std::string find_command(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // With <= a trailing colon in PATH still yields its last, empty entry, which stands for the
    // current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        // Directories can pass the X_OK test too, hence the check for a regular file.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

std::string paper_of_media(const std::string& media) {
    std::string m = lower(media);
    if (const size_t dot = m.find('.'); dot != std::string::npos && m.rfind("custom", 0) != 0)
        m = m.substr(0, dot);  // "A4.Borderless", "Letter.FB"
    // The prefix test still works after the cut at the dot: "na_letter_8.5x11in" has become
    // "na_letter_8".
    if (m == "a4" || m.rfind("iso_a4_", 0) == 0) return "a4";
    if (m == "letter" || m == "us-letter" || m.rfind("na_letter_", 0) == 0) return "letter";
    return {};
}

std::string default_paper_from(const std::string& options, const std::string& choices) {
    // The user's own default (lpoptions -o media=...) comes first, then the
    // queue's.
    for (const char* name : {"media", "pagesize", "media-default"}) {
        const std::string v = option_value(options, name);
        // The first option found decides, even if its paper is neither of the two known ones. Only
        // the part before a comma names the paper: "A4,tray-2" gives "A4".
        if (!v.empty()) return paper_of_media(v.substr(0, v.find(',')));
    }
    for (const char* keyword : {"pagesize", "media"}) {
        const std::string v = default_choice(choices, keyword);
        if (!v.empty()) return paper_of_media(v);
    }
    return {};
}

std::string default_paper(const std::string& printer) {
    const std::string lpoptions = find_command("lpoptions");
    if (lpoptions.empty()) return {};
    std::vector<std::string> args{lpoptions};
    if (!printer.empty()) args.insert(args.end(), {"-p", printer});
    // Error text is left out, so that it cannot be parsed as options.
    const Outcome options = run_command(args, kQueryTimeoutMs, false);
    if (!options.ran || options.timed_out) return {};
    args.push_back("-l");
    const Outcome choices = run_command(args, kQueryTimeoutMs, false);
    // A list of choices cut off by the timeout is ignored, but the options from the first query
    // still count.
    return default_paper_from(options.output, choices.timed_out ? std::string() : choices.output);
}

bool spool(const std::string& lp, const std::string& printer, const std::string& title,
           const std::string& media, const std::string& pdf, std::string* message) {
    std::vector<std::string> args{lp};
    if (!printer.empty()) args.insert(args.end(), {"-d", printer});
    // The "--" keeps a PDF name that begins with a dash from being read as an option.
    args.insert(args.end(), {"-o", "media=" + media, "-o", "print-scaling=none", "-t", title, "--", pdf});
    // Errors are merged in so that lp's reason for refusing reaches the message.
    Outcome r = run_command(args, kSpoolTimeoutMs, true);
    if (!r.ran) {
        *message = r.why;
        return false;
    }
    std::string said = r.output;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    *message = said;
    // Checked before the status, which after a timeout usually reflects our own kill. The partial
    // output is replaced as well.
    if (r.timed_out) {
        *message = "lp did not answer within " + std::to_string(kSpoolTimeoutMs / 1000) + " seconds";
        return false;
    }
    if (WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) return true;
    // What lp said itself takes precedence; a text is made up only when it was silent.
    if (message->empty())
        *message = WIFSIGNALED(r.status) ? "lp was ended by signal " + std::to_string(WTERMSIG(r.status))
                                         : "lp failed with status " + std::to_string(WEXITSTATUS(r.status));
    return false;
}

}  // namespace qvx::print
