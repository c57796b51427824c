// qvxbench: a full START with every report on a season of orders, timed
// against the floor of reading the day files and writing the same bytes.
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

#include "datagen.h"

namespace fs = std::filesystem;
using namespace qvx::gen;

namespace {

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

struct DataSet {
    std::string name;
    Options opt;
    Summary sum;
};

DataSet make_set(const std::string& name, int days, int orders_min, int orders_max, int distinct) {
    DataSet d{name, {}, {}};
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

std::string params(const DataSet& d) {
    const Options& o = d.opt;
    return "v1 " + std::to_string(o.seed) + " " + date_text(o.from) + " " + date_text(o.to) + " " +
           std::to_string(o.orders_min) + "-" + std::to_string(o.orders_max) + " " +
           std::to_string(o.items_min) + "-" + std::to_string(o.items_max) + " " +
           std::to_string(o.distinct_items);
}

std::string read_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Generates the set once; later runs reuse it while its parameters match.
bool ensure_data(const std::string& root, DataSet& d) {
    std::string dir = root + "/" + d.name;
    std::string stamp = dir + "/.params";
    std::string want = params(d);
    if (read_text(stamp).rfind(want + "\n", 0) == 0) {
        std::sscanf(read_text(stamp).c_str() + want.size() + 1, "%d %d", &d.sum.orders,
                    &d.sum.item_lines);
        return true;
    }
    std::printf("generating %s (once; kept in %s) ...\n", d.name.c_str(), dir.c_str());
    std::fflush(stdout);
    fs::remove_all(dir);
    std::string err;
    if (!generate(d.opt, dir, &d.sum, &err)) {
        std::fprintf(stderr, "qvxbench: %s\n", err.c_str());
        return false;
    }
    std::ofstream(stamp) << want << "\n" << d.sum.orders << " " << d.sum.item_lines << "\n";
    return true;
}

struct RunResult {
    double seconds = 0;
    long maxrss_kb = 0;
    int status = -1;
    uint64_t output_bytes = 0;
};

uint64_t tree_bytes(const std::string& dir) {
    uint64_t n = 0;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return 0;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file()) n += e.file_size();
    return n;
}

// Runs qvxrun in a child process; its peak memory comes from wait4.
RunResult run_engine(const std::string& runner, const DataSet& d, const std::string& dir) {
    std::string out = dir + "/BENCH.DIR";
    fs::remove_all(out);
    std::vector<std::string> args = {runner,        "--seller",   seller_base(d.opt, 0) + ".SLR",
                                     "--out-mode",  "designated", "--out-dir",
                                     "BENCH",       "--from",     date_text(d.opt.from),
                                     "--to",        date_text(d.opt.to), "--reports",
                                     "ALL",         "--today",    "01-15-1995",
                                     dir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    RunResult r;
    ::sync();  // every measurement starts with no dirty pages of an earlier one
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1);
        execv(runner.c_str(), argv.data());
        _exit(127);
    }
    struct rusage ru {};
    int st = 0;
    wait4(pid, &st, 0, &ru);
    r.seconds = seconds_since(t0);
    r.maxrss_kb = ru.ru_maxrss;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.output_bytes = tree_bytes(out);
    return r;
}

std::vector<std::string> day_files(const std::string& dir) {
    std::vector<std::string> v;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().parent_path() != fs::path(dir)) v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
}

// Reading every day file once and writing `bytes` with plain buffered streams.
double floor_seconds(const std::vector<std::string>& days, uint64_t bytes,
                     const std::string& scratch) {
    ::sync();
    auto t0 = Clock::now();
    std::vector<char> buf(1 << 16);
    uint64_t seen = 0;
    for (const auto& p : days) {
        std::ifstream f(p, std::ios::binary);
        while (f.read(buf.data(), std::streamsize(buf.size())) || f.gcount() > 0)
            seen += uint64_t(f.gcount());
    }
    {
        std::ofstream o(scratch, std::ios::binary | std::ios::trunc);
        std::string line(79, 'x');
        line += "\r\n";
        uint64_t left = bytes;
        while (left > 0) {
            size_t n = size_t(std::min<uint64_t>(left, line.size()));
            o.write(line.data(), std::streamsize(n));
            left -= n;
        }
    }
    double s = seconds_since(t0);
    fs::remove(scratch);
    return seen > 0 ? s : 0;
}

void warm(const std::vector<std::string>& days) {
    std::vector<char> buf(1 << 16);
    for (const auto& p : days) {
        std::ifstream f(p, std::ios::binary);
        while (f.read(buf.data(), std::streamsize(buf.size())) || f.gcount() > 0) {
        }
    }
}

const char* verdict(bool ok) { return ok ? "ok" : "MISSED"; }

// The faster of two runs (the same is done for the floor), so that a stray
// pause of the machine does not decide a ratio.
RunResult best_of_two(const std::string& runner, const DataSet& d, const std::string& dir) {
    RunResult a = run_engine(runner, d, dir);
    RunResult b = run_engine(runner, d, dir);
    RunResult r = b.seconds < a.seconds ? b : a;
    r.maxrss_kb = std::max(a.maxrss_kb, b.maxrss_kb);
    r.status = a.status != 0 ? a.status : b.status;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = QVX_BENCH_DATA, runner = QVX_RUN;
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--strict")) strict = true;
        else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) root = argv[++i];
        else {
            std::printf("Usage: qvxbench [--data DIR] [--strict]\n"
                        "Times a full START with every report on one seller with 365 days of\n"
                        "about 200 000 orders (generated once into DIR, default bench/data)\n"
                        "against reading the day files and writing the same bytes; --strict\n"
                        "ends with status 1 when a target is missed.\n");
            return 2;
        }
    }
    DataSet season = make_set("season", 365, 500, 596, 20000);
    DataSet few = make_set("items1k", 80, 450, 550, 1000);
    DataSet many = make_set("items100k", 80, 450, 550, 100000);
    for (DataSet* d : {&season, &few, &many})
        if (!ensure_data(root, *d)) return 1;

    std::string sdir = root + "/season";
    std::vector<std::string> days = day_files(sdir);
    warm(days);
    // Run and floor alternate, the faster of two of each counts.
    RunResult run = run_engine(runner, season, sdir);
    double floor = floor_seconds(days, run.output_bytes, root + "/floor.tmp");
    RunResult again = run_engine(runner, season, sdir);
    floor = std::min(floor, floor_seconds(days, run.output_bytes, root + "/floor.tmp"));
    if (again.seconds < run.seconds) std::swap(run.seconds, again.seconds);
    run.maxrss_kb = std::max(run.maxrss_kb, again.maxrss_kb);
    if (run.status == 0) run.status = again.status;
    fs::remove_all(sdir + "/BENCH.DIR");

    warm(day_files(root + "/items1k"));
    RunResult r1 = best_of_two(runner, few, root + "/items1k");
    fs::remove_all(root + "/items1k/BENCH.DIR");
    warm(day_files(root + "/items100k"));
    RunResult r2 = best_of_two(runner, many, root + "/items100k");
    fs::remove_all(root + "/items100k/BENCH.DIR");

    double ratio = floor > 0 ? run.seconds / floor : 0;
    double per1 = r1.seconds / std::max(1, few.sum.orders) * 1e6;
    double per2 = r2.seconds / std::max(1, many.sum.orders) * 1e6;
    double flat = per1 > 0 ? per2 / per1 : 0;
    long peak = std::max({run.maxrss_kb, r1.maxrss_kb, r2.maxrss_kb});

    std::printf("\nSTART with every report, one seller, %d orders, %d item lines\n",
                season.sum.orders, season.sum.item_lines);
    std::printf("%-44s %10s %12s %8s %8s\n", "", "time", "per order", "ratio", "target");
    std::printf("%-44s %8.2f s %9.2f us\n", "full START run (365 days, 20 000 items)",
                run.seconds, run.seconds / std::max(1, season.sum.orders) * 1e6);
    std::printf("%-44s %8.2f s %12s %7.2fx %8s  %s\n", "floor: read day files, write same bytes",
                floor, "", ratio, "<= 3x", verdict(ratio <= 3.0));
    std::printf("%-44s %8.2f s %9.2f us\n", "1 000 distinct items (80 days)", r1.seconds, per1);
    std::printf("%-44s %8.2f s %9.2f us %7.2fx %8s  %s\n", "100 000 distinct items (80 days)",
                r2.seconds, per2, flat, "<= 1.5x", verdict(flat <= 1.5));
    std::printf("%-44s %8.1f MB %32s  %s\n", "peak memory of a run (ru_maxrss)", peak / 1024.0,
                "< 64 MB", verdict(peak < 64 * 1024));
    std::printf("%-44s %8.1f MB\n", "report bytes written by the full run",
                double(run.output_bytes) / 1e6);
    for (const RunResult* r : {&run, &r1, &r2})
        if (r->status != 0) std::printf("note: a run ended with status %d\n", r->status);
    if (run.output_bytes == 0) std::printf("note: the run wrote no report bytes\n");
    bool ok = ratio <= 3.0 && flat <= 1.5 && peak < 64 * 1024 && run.status == 0;
    return strict && !ok ? 1 : 0;
}
