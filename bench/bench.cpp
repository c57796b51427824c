// qvxbench: full START runs with every report through the real engine
// (qvxrun), each against the disk's floor for the same work: reading every
// day file of the run once and writing the run's report files anew (the same
// names and sizes) in 1 MiB blocks; the export of the one-seller year
// (qvxexport) in both forms against its START run; and the one-seller year
// and the 80 sellers through the real program (qvxreport) in a terminal
// against the same run headless. Run and floor alternate, several rounds;
// every figure is printed
// as a ratio of the best and of the median round with its target, and both
// must meet it (this machine's timings swing widely). The exit status is 1
// when a target is missed.
//
// The data sets and the figures are two tables in main(): a measurement is
// added as a row of each.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "datagen.h"

namespace fs = std::filesystem;
using namespace qvx::gen;

namespace {

constexpr int kMinRounds = 5;              // run and floor alternate; best and median count
constexpr size_t kBlock = 1 << 20;         // the floor's write size
constexpr double kMemoryLimitMb = 64;

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

struct DataSet {
    std::string name, title;
    Options opt;
    bool all_sellers = false;  // every seller, each into its own directory
    std::string today = "01-15-1995";  // the system date the run sees
    Summary sum;
    std::string dir;
};

DataSet one_seller(const std::string& name, const std::string& title, int days, int orders_min,
                   int orders_max, int distinct) {
    DataSet d{name, title, {}, false, "01-15-1995", {}, {}};
    Options& o = d.opt;
    o.seed = 1994;
    o.sellers = 1;
    o.from = CivilDate{1994, 1, 1};
    o.to = add_days(o.from, days - 1);
    o.orders_min = orders_min;
    o.orders_max = orders_max;
    o.items_min = 1;
    o.items_max = 12;
    o.distinct_items = distinct;
    o.day_percent = 100;
    o.sprinkle = 0;
    o.session = true;
    return d;
}

DataSet many_sellers() {
    DataSet d = one_seller("sellers80", "80 sellers, one year, own directories", 365, 2, 6, 2000);
    d.opt.sellers = 80;
    d.opt.day_percent = 80;
    d.all_sellers = true;
    return d;
}

DataSet five_years() {
    DataSet d = one_seller("years5", "One seller, five years, 20 000 items", 5 * 365 + 1, 500, 596, 20000);
    d.today = "01-15-1999";
    return d;
}

std::string params(const DataSet& d) {
    const Options& o = d.opt;
    return "v2 " + std::to_string(o.seed) + " " + std::to_string(o.sellers) + " " + date_text(o.from) +
           " " + date_text(o.to) + " " + std::to_string(o.orders_min) + "-" + std::to_string(o.orders_max) +
           " " + std::to_string(o.items_min) + "-" + std::to_string(o.items_max) + " " +
           std::to_string(o.distinct_items) + " " + std::to_string(o.day_percent);
}

std::string read_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Generates the set once; later runs reuse it while its parameters match.
bool ensure_data(const std::string& root, DataSet& d) {
    d.dir = root + "/" + d.name;
    std::string stamp = d.dir + "/.params";
    std::string want = params(d);
    std::string have = read_text(stamp);
    if (have.rfind(want + "\n", 0) == 0) {
        std::sscanf(have.c_str() + want.size() + 1, "%d %d", &d.sum.orders, &d.sum.item_lines);
        return true;
    }
    std::printf("generating %s (once; kept in %s) ...\n", d.name.c_str(), d.dir.c_str());
    std::fflush(stdout);
    fs::remove_all(d.dir);
    std::string err;
    if (!generate(d.opt, d.dir, &d.sum, &err)) {
        std::fprintf(stderr, "qvxbench: %s\n", err.c_str());
        return false;
    }
    std::ofstream(stamp) << want << "\n" << d.sum.orders << " " << d.sum.item_lines << "\n";
    return true;
}

// The times of the rounds: the best and the median count.
struct Samples {
    std::vector<double> v;
    double best() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double median() const {
        if (v.empty()) return 0;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

struct Measure {
    Samples run, floor;
    long maxrss_kb = 0;  // the largest of the rounds
    int status = 0;
    uint64_t output_bytes = 0;
    bool done = false;
};

uint64_t report_bytes_in(const std::string& dir) {
    uint64_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) n += e.file_size();
    return n;
}

uint64_t report_bytes(const std::string& dir) {
    uint64_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().parent_path().extension() == ".DIR") n += e.file_size();
    return n;
}

void remove_reports(const std::string& dir) {
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_directory() && e.path().extension() == ".DIR") fs::remove_all(e.path());
}

// One run of a program in a child process; its peak memory comes from wait4.
double run_program(std::vector<std::string> args, long* maxrss_kb, int* status) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::sync();  // every measurement starts with no dirty pages of an earlier one
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    struct rusage ru {};
    int st = 0;
    wait4(pid, &st, 0, &ru);
    double s = seconds_since(t0);
    *maxrss_kb = ru.ru_maxrss;
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    return s;
}

// One START run of every report (qvxrun).
double run_engine(const std::string& runner, const DataSet& d, long* maxrss_kb, int* status) {
    remove_reports(d.dir);
    std::vector<std::string> args = {runner, "--from", date_text(d.opt.from), "--to", date_text(d.opt.to),
                                     "--reports", "ALL", "--today", d.today};
    if (d.all_sellers) {
        for (const char* a : {"--all", "--out-mode", "per-seller"}) args.push_back(a);
    } else {
        for (std::string a : {std::string("--seller"), seller_base(d.opt, 0) + ".SLR", std::string("--out-mode"),
                              std::string("designated"), std::string("--out-dir"), std::string("BENCH")})
            args.push_back(a);
    }
    args.push_back(d.dir);
    return run_program(args, maxrss_kb, status);
}

std::vector<std::string> day_files(const std::string& dir) {
    std::vector<std::string> v;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().parent_path().filename().string().size() == 4) v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
}

// Reads every file once.
uint64_t read_all(const std::vector<std::string>& files, std::vector<char>& buf) {
    uint64_t seen = 0;
    for (const auto& p : files) {
        int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        for (ssize_t r; (r = ::read(fd, buf.data(), buf.size())) > 0;) seen += uint64_t(r);
        ::close(fd);
    }
    return seen;
}

// A report file of a run: where it is and its size.
struct ReportFile {
    std::string path;
    uint64_t size;
};

std::vector<ReportFile> report_files(const std::string& dir) {
    std::vector<ReportFile> v;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().parent_path().extension() == ".DIR")
            v.push_back({e.path().string(), e.file_size()});
    std::sort(v.begin(), v.end(), [](const ReportFile& a, const ReportFile& b) { return a.path < b.path; });
    return v;
}

// The disk's floor: every day file read once, and the run's own files (the
// same names and sizes) written anew in 1 MiB blocks, from the same start as
// a run: its report directories removed, so both take their pages from the
// same free memory.
double floor_seconds(const std::string& dir, const std::vector<std::string>& days,
                     const std::vector<ReportFile>& files) {
    std::vector<char> buf(kBlock, 'x');
    remove_reports(dir);
    ::sync();
    auto t0 = Clock::now();
    read_all(days, buf);
    for (const ReportFile& r : files) {
        const fs::path parent = fs::path(r.path).parent_path();
        if (!fs::exists(parent)) fs::create_directories(parent);
        int fd = ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (uint64_t left = r.size; fd >= 0 && left > 0;) {
            size_t n = size_t(std::min<uint64_t>(left, kBlock));
            ssize_t w = ::write(fd, buf.data(), n);
            if (w <= 0) break;
            left -= uint64_t(w);
        }
        if (fd >= 0) ::close(fd);
    }
    return seconds_since(t0);
}

// Each set's runs alternate with its floor. The sets of a figure that
// compares sets go round by round together, so that a swing of the machine
// between them moves both alike.
std::vector<Measure> measure(const std::string& runner, const std::vector<const DataSet*>& sets, int rounds) {
    std::vector<Measure> ms(sets.size());
    std::vector<std::vector<std::string>> days(sets.size());
    std::vector<std::vector<ReportFile>> files(sets.size());
    std::vector<char> buf(kBlock);
    for (size_t k = 0; k < sets.size(); ++k) {
        days[k] = day_files(sets[k]->dir);
        read_all(days[k], buf);  // warm: the floor and the runs find the same cache
    }
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < sets.size(); ++k) {
            const DataSet& d = *sets[k];
            Measure& m = ms[k];
            long rss = 0;
            int status = 0;
            m.run.v.push_back(run_engine(runner, d, &rss, &status));
            if (r == 0) {
                m.output_bytes = report_bytes(d.dir);
                files[k] = report_files(d.dir);
            }
            m.floor.v.push_back(floor_seconds(d.dir, days[k], files[k]));
            remove_reports(d.dir);
            m.maxrss_kb = std::max(m.maxrss_kb, rss);
            if (m.status == 0) m.status = status;
        }
    for (Measure& m : ms) m.done = true;
    return ms;
}

// The export of a one-seller set's range (qvxexport) in one form, into a
// place outside the data directory, removed after each round.
Measure measure_export(const std::string& exporter, const DataSet& d, const std::string& form,
                       const std::string& target, int rounds) {
    Measure m;
    for (int r = 0; r < rounds; ++r) {
        fs::remove_all(target);
        long rss = 0;
        int status = 0;
        m.run.v.push_back(run_program({exporter, d.dir, "--from", date_text(d.opt.from), "--to",
                                       date_text(d.opt.to), "--seller", seller_base(d.opt, 0) + ".SLR", form,
                                       target},
                                      &rss, &status));
        // An export that failed may have left nothing: its status is told below.
        if (r == 0 && fs::exists(target))
            m.output_bytes = fs::is_directory(target) ? report_bytes_in(target) : fs::file_size(target);
        m.maxrss_kb = std::max(m.maxrss_kb, rss);
        if (m.status == 0) m.status = status;
    }
    fs::remove_all(target);
    m.done = true;
    return m;
}

// The real program (qvxreport) in a tmux session of its own at 80 x 25,
// driven as the end-to-end tests drive it. tmux is a terminal emulator that
// reads and parses every byte the program sends, as the user's terminal
// does, so its cost of the screen is in the figure. The pane is read back
// with capture-pane to see where the program is; while a run works the
// bench only waits for the bell that comes with the run's final figures
// (a hook of the session signals it), so no polling competes with the run.
class TmuxSession {
public:
    explicit TmuxSession(std::string socket) : socket_(std::move(socket)) {}
    ~TmuxSession() { tmux({"kill-server"}); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Starts the program in dir, in a clean environment, and waits for its menu.
    bool start(const std::string& program, const std::string& dir, const std::string& home) {
        const std::string cmd = "env -i HOME=" + home + " PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 " + program;
        if (tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "qvx", "-c", dir, cmd}) != 0) return false;
        tmux({"set-option", "-g", "status", "off"});
        tmux({"set-hook", "-g", "alert-bell", "wait-for -S " + kBell});
        return wait_for(kMenu, 10);
    }
    bool keys(std::vector<std::string> names) {
        names.insert(names.begin(), {"send-keys", "-t", "qvx"});
        return tmux(names) == 0;
    }
    bool literal(const std::string& text) { return tmux({"send-keys", "-t", "qvx", "-l", text}) == 0; }
    std::string screen() {
        std::string out;
        tmux({"capture-pane", "-p", "-N", "-t", "qvx"}, &out);
        return out;
    }
    // Polls the pane every few milliseconds until it shows the text.
    bool wait_for(const std::string& text, double secs) {
        const auto t0 = Clock::now();
        for (;;) {
            if (screen().find(text) != std::string::npos) return true;
            if (seconds_since(t0) > secs) return false;
            ::usleep(5000);
        }
    }
    // Waits for the program's bells until the pane shows the text; a bell
    // of before (the end of the last run) only makes it look once more.
    bool wait_for_after_bell(const std::string& text, double secs) {
        const auto t0 = Clock::now();
        while (seconds_since(t0) < secs) {
            pid_t pid = spawn({"wait-for", kBell}, nullptr);
            if (pid < 0) return false;
            int st = 0;
            while (::waitpid(pid, &st, WNOHANG) == 0) {
                if (seconds_since(t0) > secs) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, &st, 0);
                    return false;
                }
                ::usleep(1000);
            }
            // The bell comes just before the screen it goes with.
            if (wait_for(text, 1)) return true;
        }
        return false;
    }
    static constexpr const char* kMenu = "F1=DATES  F2=SELLER";

private:
    // Starts one tmux command, its standard output into the pipe when given.
    pid_t spawn(std::vector<std::string> args, int* out_fd) {
        args.insert(args.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int pipe_fd[2] = {-1, -1};
        if (out_fd && ::pipe2(pipe_fd, O_CLOEXEC) != 0) return -1;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        if (out_fd)
            posix_spawn_file_actions_adddup2(&fa, pipe_fd[1], 1);
        else
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        if (out_fd) {
            ::close(pipe_fd[1]);
            *out_fd = pipe_fd[0];
            if (pid < 0) ::close(pipe_fd[0]);
        }
        return pid;
    }
    // One tmux command; its standard output into *out when asked for.
    int tmux(std::vector<std::string> args, std::string* out = nullptr) {
        int fd = -1;
        pid_t pid = spawn(std::move(args), out ? &fd : nullptr);
        if (pid < 0) return -1;
        if (out) {
            char buf[8192];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) break;
                out->append(buf, size_t(n));
            }
            ::close(fd);
        }
        int st = 0;
        if (::waitpid(pid, &st, 0) < 0) return -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    std::string socket_;
    const std::string kBell = "qvxbench-bell";
};

bool tmux_found() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// The settings of the headless runs, made on the program's screens: the
// date range (F1), every report (F3), the seller and the output directory (F2).
bool make_settings(TmuxSession& t, const DataSet& d) {
    auto date_keys = [](const CivilDate& c) {
        std::string s = date_text(c);  // MM-DD-YYYY
        return s.substr(0, 2) + s.substr(3, 2) + s.substr(6, 4);
    };
    if (!t.keys({"F1"}) || !t.wait_for("Edit Starting Date", 5)) return false;
    t.literal(date_keys(d.opt.from));
    t.keys({"Enter"});
    if (!t.wait_for("Edit Ending Date", 5)) return false;
    t.literal(date_keys(d.opt.to));
    t.keys({"Enter"});
    if (!t.wait_for(TmuxSession::kMenu, 5)) return false;
    // Each function key switches its report: those off at start-up go on.
    if (!t.keys({"F3"}) || !t.wait_for("F9=SALES", 5)) return false;
    t.keys({"F1", "F2", "F6", "F7", "F8", "F9", "Tab"});
    if (!t.wait_for(TmuxSession::kMenu, 5)) return false;
    std::string screen = t.screen();
    int on = 0;
    for (size_t at = 0; (at = screen.find("\u2550\u25BA ", at)) != std::string::npos; ++at) ++on;
    if (on != 9) return false;
    if (!t.keys({"F2"}) || !t.wait_for("Press arrow keys", 5)) return false;
    if (!d.all_sellers) t.keys({"Right"});  // from the pattern entry to the seller
    t.keys({"Enter"});
    if (!t.wait_for("Designate the Directory", 5)) return false;
    t.keys({"C-End"});
    if (!d.all_sellers) t.literal("BENCH");  // blank: each seller into its own directory
    t.keys({"Enter"});
    if (!t.wait_for(TmuxSession::kMenu, 5)) return false;
    return t.wait_for(d.all_sellers ? "SEND FILES TO: *.DIR" : "SEND FILES TO: BENCH.DIR", 5);
}

// The same START run through the real program in a terminal and headless
// (qvxrun), alternating; the terminal run is timed from the START key to
// the final screen, and must write the bytes the headless run writes.
struct TerminalMeasure {
    Samples terminal, headless;
    std::string failure;  // why the terminal runs could not be made
    bool done = false;
};

TerminalMeasure measure_terminal(const std::string& program, const std::string& runner, const DataSet& d,
                                 const std::string& root, int rounds) {
    TerminalMeasure m;
    m.done = true;
    const std::string home = root + "/terminal-home";
    fs::create_directories(home);
    TmuxSession t("qvxbench-" + std::to_string(::getpid()));
    if (!t.start(program, d.dir, home) || !make_settings(t, d)) {
        m.failure = "the program's screens did not take the settings";
        return m;
    }
    for (int r = 0; r < rounds; ++r) {
        long rss = 0;
        int status = 0;
        m.headless.v.push_back(run_engine(runner, d, &rss, &status));
        const uint64_t headless_bytes = report_bytes(d.dir);
        remove_reports(d.dir);
        ::sync();
        auto t0 = Clock::now();
        t.keys({"F5"});
        if (!t.wait_for_after_bell("Current Stats...", 600)) {
            m.failure = "the run in the terminal never showed its final figures";
            return m;
        }
        m.terminal.v.push_back(seconds_since(t0));
        if (report_bytes(d.dir) != headless_bytes) {
            m.failure = "the run in the terminal wrote other report sizes than the headless run";
            return m;
        }
        t.keys({"Enter"});
        if (!t.wait_for(TmuxSession::kMenu, 10)) {
            m.failure = "the menu did not come back after the run";
            return m;
        }
    }
    remove_reports(d.dir);
    return m;
}

// Which round a figure is taken from.
enum class Pick { Best, Median };
double pick(const Samples& s, Pick p) { return p == Pick::Best ? s.best() : s.median(); }

double per_order_us(const Measure& m, const DataSet& d, Pick p) {
    return pick(m.run, p) / std::max(1, d.sum.orders) * 1e6;
}

// A figure: a ratio of the best rounds and of the median rounds, each held
// against the target (ratio <= limit).
struct Figure {
    std::string what;
    std::vector<std::string> sets;  // the sets it needs measured
    std::function<double(Pick)> ratio;
    double limit;
    bool median_counts = true;  // false: the median is shown, the best alone must meet the target
};

bool all_met = true;

void show_figure(const Figure& f) {
    const double best = f.ratio(Pick::Best), median = f.ratio(Pick::Median);
    const bool met = best > 0 && best <= f.limit && (!f.median_counts || (median > 0 && median <= f.limit));
    char target[32];
    std::snprintf(target, sizeof target, "<= %gx", f.limit);
    std::printf("  %-46s %6.2fx %6.2fx%c %-8s %s\n", f.what.c_str(), best, median, f.median_counts ? ' ' : '*',
                target, met ? "ok" : "MISSED");
    all_met = all_met && met;
}

// Peak memory against its limit, and how the program ended.
void show_memory_and_status(const Measure& m, const char* who) {
    const double mb = m.maxrss_kb / 1024.0;
    const bool mem_ok = mb < kMemoryLimitMb;
    std::printf("  %-46s %6.1f MB  < %.0f MB   %s\n", "peak memory", mb, kMemoryLimitMb, mem_ok ? "ok" : "MISSED");
    all_met = all_met && mem_ok;
    if (m.status != 0) {
        std::printf("  the %s ended with status %d\n", who, m.status);
        all_met = false;
    }
}

void show_set(const DataSet& d, const Measure& m) {
    std::printf("%s: %d orders, %.1f MB of reports, %zu rounds\n", d.title.c_str(), d.sum.orders,
                m.output_bytes / 1e6, m.run.v.size());
    std::printf("  %-46s %7.3f s %7.3f s  %.2f / %.2f us per order\n", "START, best and median", m.run.best(),
                m.run.median(), per_order_us(m, d, Pick::Best), per_order_us(m, d, Pick::Median));
    std::printf("  %-46s %7.3f s %7.3f s\n", "floor: read the day files, write in 1 MiB", m.floor.best(),
                m.floor.median());
    show_memory_and_status(m, "run");
    if (m.output_bytes == 0) {
        std::printf("  the run wrote no report bytes\n");
        all_met = false;
    }
}

void show_export(const std::string& form, const Measure& e) {
    std::printf("export of the one-seller year to %s: %.1f MB, %zu rounds\n", form.c_str(), e.output_bytes / 1e6,
                e.run.v.size());
    std::printf("  %-46s %7.3f s %7.3f s\n", "export, best and median", e.run.best(), e.run.median());
    show_memory_and_status(e, "export");
}

void show_terminal(const TerminalMeasure& m) {
    if (!m.failure.empty()) {
        std::printf("  through a terminal: %s\n", m.failure.c_str());
        all_met = false;
        return;
    }
    std::printf("  %-46s %7.3f s %7.3f s\n", "through a terminal (tmux), START key to figures", m.terminal.best(),
                m.terminal.median());
    std::printf("  %-46s %7.3f s %7.3f s\n", "headless, alternating with it", m.headless.best(), m.headless.median());
}

bool listed(const std::vector<std::string>& only, const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = QVX_BENCH_DATA, runner = QVX_RUN, exporter = QVX_EXPORT, program = QVX_REPORT;
    int rounds = kMinRounds;
    std::vector<std::string> only;
    static const std::string help =
        "Usage: qvxbench [--data DIR] [--rounds N] [--only SET]...\n"
        "Times full START runs with every report (one seller over a year and over\n"
        "five years; 80 sellers over a year into their own directories; 1 000 and\n"
        "100 000 distinct items) against reading the day files once and writing\n"
        "the same bytes in 1 MiB blocks, and the export of the one-seller year to\n"
        "CSV and to SQLite against its START run, alternating, N rounds (at least and by\n"
        "default " + std::to_string(kMinRounds) + "); the sets a per-order figure compares alternate round\n"
        "by round too. The best and the median round must each meet every\n"
        "target. The data sets are generated once into DIR (default " QVX_BENCH_DATA ").\n"
        "--only measures the named sets (season, years5, sellers80, items1k,\n"
        "items100k; the exports go with season) and the figures that take only\n"
        "them. A figure marked * holds its target on the best round only. The\n"
        "one-seller year and the 80 sellers also run through the real program in\n"
        "a terminal (tmux, when installed) against the headless run. Exit\n"
        "status 1 when a target is missed.\n";
    enum { kData, kRounds, kOnly };
    constexpr qvx::OptionSpec kOptions[] = {{"data", 0, qvx::OptionValue::Required},
                                            {"rounds", 0, qvx::OptionValue::Required},
                                            {"only", 0, qvx::OptionValue::Required}};
    const qvx::CommandLine line = qvx::parse_command_line(argc, argv, kOptions);
    if (int answered = qvx::answer_command_line(line, "qvxbench", help.c_str()); answered >= 0)
        return answered;
    for (const qvx::CommandItem& item : line.items) {
        switch (item.option) {
        case kData:
            root = item.value;
            break;
        case kRounds:
            rounds = item.value.size() <= 4 ? std::atoi(item.value.c_str()) : 0;
            if (rounds < kMinRounds || item.value.find_first_not_of("0123456789") != std::string::npos)
                return qvx::usage_error("qvxbench", "--rounds takes a number of at least " +
                                                        std::to_string(kMinRounds));
            break;
        case kOnly:
            only.push_back(item.value);
            break;
        default:
            return qvx::usage_error("qvxbench", "unknown argument '" + item.value + "'");
        }
    }
    // The data sets, measured in this order.
    std::vector<DataSet> sets = {
        one_seller("season", "One seller, one year, 20 000 items", 365, 500, 596, 20000),
        five_years(),
        many_sellers(),
        one_seller("items1k", "1 000 distinct items, 80 days", 80, 450, 550, 1000),
        one_seller("items100k", "100 000 distinct items, 80 days", 80, 450, 550, 100000),
    };
    std::vector<Measure> results(sets.size());
    // The exports of the one-seller year, measured after its START runs.
    struct Export {
        std::string form, option, target;
        Measure m;
    };
    std::vector<Export> exports = {{"CSV", "--csv", root + "/export-csv", {}},
                                   {"SQLite", "--sqlite", root + "/export.db", {}}};
    auto at = [&](const std::string& name) -> size_t {
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i].name == name) return i;
        std::exit(qvx::usage_error("qvxbench", "no set '" + name + "'"));
    };
    for (const std::string& n : only) at(n);
    auto against_floor = [&](const std::string& name) {
        return [&, i = at(name)](Pick p) {
            const double f = pick(results[i].floor, p);
            return f > 0 ? pick(results[i].run, p) / f : 0;
        };
    };
    auto per_order = [&](const std::string& a, const std::string& b) {
        return [&, i = at(a), j = at(b)](Pick p) {
            const double base = per_order_us(results[j], sets[j], p);
            return base > 0 ? per_order_us(results[i], sets[i], p) / base : 0;
        };
    };
    auto against_start = [&](size_t e) {
        return [&, e, i = at("season")](Pick p) {
            const double s = pick(results[i].run, p);
            return s > 0 ? pick(exports[e].m.run, p) / s : 0;
        };
    };
    // The targets, each on the best and on the median rounds.
    const std::vector<Figure> figures = {
        {"one seller, one year: run / floor", {"season"}, against_floor("season"), 2.0},
        {"80 sellers, one year: run / floor", {"sellers80"}, against_floor("sellers80"), 2.0},
        {"time per order, five years / one year", {"years5", "season"}, per_order("years5", "season"), 1.2},
        {"time per order, 100 000 / 1 000 distinct items", {"items100k", "items1k"},
         per_order("items100k", "items1k"), 1.3},
        {"export to CSV / START", {"season"}, against_start(0), 1.5, false},
        {"export to SQLite / START", {"season"}, against_start(1), 2.0, false},
    };

    // These sets also run through the real program in a terminal.
    const std::map<std::string, std::string> through_terminal = {{"season", "one seller, one year"},
                                                                 {"sellers80", "80 sellers, one year"}};
    std::vector<TerminalMeasure> terminal(sets.size());
    const bool have_tmux = tmux_found();

    for (DataSet& d : sets)
        if (listed(only, d.name) && !ensure_data(root, d)) return 1;
    // The sets each figure that compares two sets names.
    std::vector<std::pair<std::string, std::string>> together;
    for (const Figure& f : figures)
        if (f.sets.size() == 2) together.emplace_back(f.sets[0], f.sets[1]);
    for (size_t i = 0; i < sets.size(); ++i) {
        if (!listed(only, sets[i].name) || results[i].done) continue;
        std::vector<size_t> group = {i};
        for (const auto& [a, b] : together)
            for (const auto& [x, y] : {std::pair(a, b), std::pair(b, a)})
                if (x == sets[i].name && listed(only, y)) group.push_back(at(y));
        std::vector<const DataSet*> measured;
        for (size_t k : group) measured.push_back(&sets[k]);
        std::vector<Measure> ms = measure(runner, measured, rounds);
        for (size_t k = 0; k < group.size(); ++k) results[group[k]] = std::move(ms[k]);
    }
    for (size_t i = 0; i < sets.size(); ++i) {
        if (!listed(only, sets[i].name)) continue;
        if (have_tmux && through_terminal.count(sets[i].name))
            terminal[i] = measure_terminal(program, runner, sets[i], root, rounds);
        if (sets[i].name == "season")
            for (Export& e : exports) e.m = measure_export(exporter, sets[i], e.option, e.target, rounds);
    }

    std::printf("\n");
    for (size_t i = 0; i < sets.size(); ++i) {
        if (results[i].done) show_set(sets[i], results[i]);
        if (terminal[i].done) show_terminal(terminal[i]);
        if (sets[i].name == "season")
            for (const Export& e : exports)
                if (e.m.done) show_export(e.form, e.m);
    }
    std::printf("\n  %-46s %7s %7s  %-8s\n", "figure", "best", "median", "target");
    for (const Figure& f : figures) {
        bool measured = true;
        for (const std::string& n : f.sets) measured = measured && results[at(n)].done;
        if (measured) show_figure(f);
    }
    for (size_t i = 0; i < sets.size(); ++i) {
        const TerminalMeasure& m = terminal[i];
        if (!m.done || !m.failure.empty()) continue;
        show_figure({through_terminal.at(sets[i].name) + ": terminal / headless", {sets[i].name},
                     [&m](Pick p) {
                         const double h = pick(m.headless, p);
                         return h > 0 ? pick(m.terminal, p) / h : 0;
                     },
                     1.15});
    }
    if (!have_tmux) std::printf("  (tmux not found: the runs through a terminal were left out)\n");
    std::printf("\n%s\n", all_met ? "every target met" : "a target was missed");
    return all_met ? 0 : 1;
}
