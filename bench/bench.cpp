// qvxbench: full START runs with every report through the real engine
// (qvxrun), each against the disk's floor for the same work: reading every
// day file of the run once and writing the run's report bytes in 1 MiB
// blocks; and the export of the one-seller year (qvxexport) in both forms
// against its START run. Every figure is printed as a ratio with its target; the exit
// status is 1 when a target is missed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "datagen.h"

namespace fs = std::filesystem;
using namespace qvx::gen;

namespace {

constexpr int kRounds = 5;                 // run and floor alternate, the best of each counts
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
    Summary sum;
    std::string dir;
};

DataSet one_seller(const std::string& name, const std::string& title, int days, int orders_min,
                   int orders_max, int distinct) {
    DataSet d{name, title, {}, false, {}, {}};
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

struct Measure {
    double seconds = 0, floor = 0;  // the best of the rounds
    std::vector<double> rounds;     // every round's time
    long maxrss_kb = 0;
    int status = 0;
    uint64_t output_bytes = 0;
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
                                     "--reports", "ALL", "--today", "01-15-1995"};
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

// The disk's floor: every day file read once, the run's bytes written in 1 MiB blocks.
double floor_seconds(const std::vector<std::string>& days, uint64_t bytes, const std::string& scratch) {
    std::vector<char> buf(kBlock, 'x');
    ::sync();
    auto t0 = Clock::now();
    read_all(days, buf);
    int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (uint64_t left = bytes; fd >= 0 && left > 0;) {
        size_t n = size_t(std::min<uint64_t>(left, kBlock));
        ssize_t w = ::write(fd, buf.data(), n);
        if (w <= 0) break;
        left -= uint64_t(w);
    }
    if (fd >= 0) ::close(fd);
    double s = seconds_since(t0);
    fs::remove(scratch);
    return s;
}

Measure measure(const std::string& runner, const DataSet& d, const std::string& scratch) {
    Measure m;
    std::vector<std::string> days = day_files(d.dir);
    std::vector<char> buf(kBlock);
    read_all(days, buf);  // warm: the floor and the runs find the same cache
    for (int r = 0; r < kRounds; ++r) {
        long rss = 0;
        int status = 0;
        double s = run_engine(runner, d, &rss, &status);
        if (r == 0) m.output_bytes = report_bytes(d.dir);
        double f = floor_seconds(days, m.output_bytes, scratch);
        m.seconds = r == 0 ? s : std::min(m.seconds, s);
        m.rounds.push_back(s);
        m.floor = r == 0 ? f : std::min(m.floor, f);
        m.maxrss_kb = std::max(m.maxrss_kb, rss);
        if (m.status == 0) m.status = status;
    }
    remove_reports(d.dir);
    return m;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The export of a one-seller set's range (qvxexport) in one form, into a
// place outside the data directory, removed after each round.
Measure measure_export(const std::string& exporter, const DataSet& d, const std::string& form,
                       const std::string& target) {
    Measure m;
    for (int r = 0; r < kRounds; ++r) {
        fs::remove_all(target);
        long rss = 0;
        int status = 0;
        double s = run_program({exporter, d.dir, "--from", date_text(d.opt.from), "--to", date_text(d.opt.to),
                                "--seller", seller_base(d.opt, 0) + ".SLR", form, target},
                               &rss, &status);
        if (r == 0) m.output_bytes = fs::is_directory(target) ? report_bytes_in(target) : fs::file_size(target);
        m.seconds = r == 0 ? s : std::min(m.seconds, s);
        m.rounds.push_back(s);
        m.maxrss_kb = std::max(m.maxrss_kb, rss);
        if (m.status == 0) m.status = status;
    }
    fs::remove_all(target);
    return m;
}

double per_order_us(const Measure& m, const DataSet& d) { return m.seconds / std::max(1, d.sum.orders) * 1e6; }

bool all_met = true;

// One figure: its ratio against the target, and whether it is met.
void figure(const char* what, double ratio, const char* target, bool met) {
    std::printf("  %-52s %7.2fx  %-8s %s\n", what, ratio, target, met ? "ok" : "MISSED");
    all_met = all_met && met;
}

void report_export(const char* form, const Measure& e, const Measure& start, double target) {
    std::printf("  %-52s %7.3f s  %.1f MB, median %.3f s\n", (std::string("export to ") + form + " (best)").c_str(),
                e.seconds, e.output_bytes / 1e6, median(e.rounds));
    char what[80], limit[16];
    std::snprintf(limit, sizeof limit, "<= %.1fx", target);
    std::snprintf(what, sizeof what, "export to %s / START, best", form);
    figure(what, e.seconds / start.seconds, limit, e.seconds <= target * start.seconds);
    std::snprintf(what, sizeof what, "export to %s / START, median", form);
    const double med = median(e.rounds) / median(start.rounds);
    std::printf("  %-52s %7.2fx\n", what, med);
    double mb = e.maxrss_kb / 1024.0;
    std::snprintf(what, sizeof what, "export to %s: peak memory %.1f MB / %.0f MB", form, mb, kMemoryLimitMb);
    figure(what, mb / kMemoryLimitMb, "< 1x", mb < kMemoryLimitMb);
    if (e.status != 0) {
        std::printf("  the export ended with status %d\n", e.status);
        all_met = false;
    }
}

void report_set(const DataSet& d, const Measure& m, bool with_floor) {
    std::printf("%s: %d orders, %.1f MB of reports\n", d.title.c_str(), d.sum.orders, m.output_bytes / 1e6);
    char best[32];
    std::snprintf(best, sizeof best, "START (best of %d)", kRounds);
    std::printf("  %-52s %7.3f s  %.2f us per order\n", best, m.seconds, per_order_us(m, d));
    if (with_floor) {
        std::printf("  %-52s %7.3f s\n", "floor: read the day files, write the bytes in 1 MiB", m.floor);
        figure("run / floor", m.floor > 0 ? m.seconds / m.floor : 0, "<= 3x", m.floor > 0 && m.seconds <= 3 * m.floor);
    }
    double mb = m.maxrss_kb / 1024.0;
    char what[80];
    std::snprintf(what, sizeof what, "peak memory %.1f MB / %.0f MB", mb, kMemoryLimitMb);
    figure(what, mb / kMemoryLimitMb, "< 1x", mb < kMemoryLimitMb);
    if (m.status != 0) {
        std::printf("  the run ended with status %d\n", m.status);
        all_met = false;
    }
    if (m.output_bytes == 0) {
        std::printf("  the run wrote no report bytes\n");
        all_met = false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = QVX_BENCH_DATA, runner = QVX_RUN, exporter = QVX_EXPORT;
    static const std::string help =
        "Usage: qvxbench [--data DIR]\n"
        "Times full START runs with every report (one seller over a year; 80\n"
        "sellers over a year into their own directories; 1 000 and 100 000\n"
        "distinct items) against reading the day files once and writing the\n"
        "same bytes in 1 MiB blocks, and the export of the one-seller year to\n"
        "CSV and to SQLite against its START run. The data sets are generated\n"
        "once into DIR (default " QVX_BENCH_DATA "). Exit status 1 when a target\n"
        "is missed.\n";
    constexpr qvx::OptionSpec kOptions[] = {{"data", 0, qvx::OptionValue::Required}};
    const qvx::CommandLine line = qvx::parse_command_line(argc, argv, kOptions);
    if (int answered = qvx::answer_command_line(line, "qvxbench", help.c_str()); answered >= 0)
        return answered;
    for (const qvx::CommandItem& item : line.items) {
        if (item.option == qvx::CommandItem::kOperand)
            return qvx::usage_error("qvxbench", "unknown argument '" + item.value + "'");
        root = item.value;
    }
    DataSet season = one_seller("season", "One seller, one year, 20 000 items", 365, 500, 596, 20000);
    DataSet sellers = many_sellers();
    DataSet few = one_seller("items1k", "1 000 distinct items, 80 days", 80, 450, 550, 1000);
    DataSet many = one_seller("items100k", "100 000 distinct items, 80 days", 80, 450, 550, 100000);
    for (DataSet* d : {&season, &sellers, &few, &many})
        if (!ensure_data(root, *d)) return 1;
    std::string scratch = root + "/floor.tmp";

    Measure m_season = measure(runner, season, scratch);
    Measure m_csv = measure_export(exporter, season, "--csv", root + "/export-csv");
    Measure m_sqlite = measure_export(exporter, season, "--sqlite", root + "/export.db");
    Measure m_sellers = measure(runner, sellers, scratch);
    Measure m_few = measure(runner, few, scratch);
    Measure m_many = measure(runner, many, scratch);

    std::printf("\n");
    report_set(season, m_season, true);
    report_export("CSV", m_csv, m_season, 1.5);
    report_export("SQLite", m_sqlite, m_season, 2.0);
    report_set(sellers, m_sellers, true);
    double sellers_per_order = per_order_us(m_sellers, sellers) / per_order_us(m_season, season);
    figure("time per order, 80 sellers / one seller", sellers_per_order, "<= 1.5x", sellers_per_order <= 1.5);
    report_set(few, m_few, false);
    report_set(many, m_many, false);
    double items = per_order_us(m_many, many) / per_order_us(m_few, few);
    figure("time per order, 100 000 / 1 000 distinct items", items, "<= 1.5x", items <= 1.5);
    std::printf("\n%s\n", all_met ? "every target met" : "a target was missed");
    return all_met ? 0 : 1;
}
