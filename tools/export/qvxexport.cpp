// qvxexport: the orders of a date range as CSV files or one SQLite database,
// read as a START run reads them, for spreadsheets, accounting and shipping
// programs.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "csv_export.h"
#include "export_options.h"
#include "export_rows.h"
#include "order_walk.h"
#include "platform/linux/host_file_system.h"
#include "sqlite_export.h"

using namespace qvx;
using namespace qvx::exporter;

namespace {

// Turns the command line into a date range and a list of seller files, then walks them seller by
// seller and day by day, handing each order read to one ExportSink that writes CSV or SQLite. The
// calls to the sink have a fixed order: begin, then for each seller its header before its orders,
// then finish. A write error or a signal is only noted in a flag; the callbacks and both loops
// test the flags, so the walk winds down and main picks the exit status in one place.
constexpr int kExitDone = 0, kExitFailed = 1;

// A handler may do little more than store to an object of this type, so all cleanup is left to
// main, which looks at the flag between orders and days.
volatile std::sig_atomic_t g_signal = 0;
void note_signal(int sig) { g_signal = sig; }

int usage_error(const std::string& message) { return qvx::usage_error("qvxexport", message); }

int failed(const std::string& message) {
    std::fprintf(stderr, "qvxexport: %s\n", message.c_str());
    return kExitFailed;
}

// A name from a file as it may be shown on the terminal.
std::string shown(std::string_view text) {
    std::string s;
    // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative, fall
    // below 0x20 and be shown as '?' too. An escape byte, 0x1B, does become '?', so a name cannot
    // drive the terminal.
    for (unsigned char c : text) s += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    return s;
}

// The progress line on standard error: shown once the export has run for a
// second, refreshed a few times a second on a terminal (a line every few
// seconds otherwise), and closed at the end.
class Progress {
public:
    explicit Progress(uint64_t days) : days_(days) {}
    void update(uint64_t days_done, uint64_t orders, std::string_view seller) {
        const auto now = Clock::now();
        // next_ starts one second after construction, so a short export prints no progress.
        if (now < next_) return;
        next_ = now + (tty_ ? std::chrono::milliseconds(200) : std::chrono::milliseconds(5000));
        // Rounded down: 45 of 120 days gives 4500 / 120 = 37. The test keeps a total of 0 from
        // being a divisor.
        const int percent = days_ ? static_cast<int>(days_done * 100 / days_) : 100;
        std::fprintf(stderr, "%sqvxexport: %s: %llu orders (%d%% of the days)%s", tty_ ? "\r" : "",
                     shown(seller).c_str(), static_cast<unsigned long long>(orders), percent,
                     tty_ ? "\033[K" : "\n");
        std::fflush(stderr);
        shown_ = true;
    }
    // Ends the line that "\r" keeps rewriting, so that the next message starts on a fresh one.
    // With shown_ cleared a second call prints nothing, and a later update opens a new line.
    void done() {
        if (shown_ && tty_) std::fputs("\n", stderr);
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    uint64_t days_;
    Clock::time_point next_ = Clock::now() + std::chrono::seconds(1);
    bool tty_ = ::isatty(STDERR_FILENO) == 1;
    bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    ExportOptions o;
    // A result of 0 or more is an exit status: the command line has been dealt with and there is
    // nothing to export. A negative one means go on.
    if (int answered = parse_options(argc, argv, &o); answered >= 0) return answered;
    std::string error;
    Date from, to;
    if (!parse_date(o.from, &from)) return usage_error("--from takes a date MM-DD-YYYY, not " + shown(o.from));
    if (!parse_date(o.to, &to)) return usage_error("--to takes a date MM-DD-YYYY, not " + shown(o.to));
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(o.data_dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) return usage_error("no directory " + shown(o.data_dir));
    const std::string seller = to_upper(o.seller);
    if (!seller.empty() && !(is_dos_name(seller) && is_local_name(seller)))
        return usage_error("--seller takes a seller file's name, NAME.SLR, not " + shown(o.seller));

    HostFileSystem fs(dir.string());
    std::vector<std::string> sellers;
    if (o.all) {
        if (int e = list_seller_files(fs, &sellers)) return failed(shown(o.data_dir) + ": cannot be listed (error " + std::to_string(e) + ")");
    } else if (!seller.empty()) {
        std::vector<DirEntry> found;
        if (fs.list(seller, false, &found) != kOk || found.empty())
            return usage_error("no seller file " + seller + " in " + shown(o.data_dir));
        sellers.push_back(seller);
    } else if (std::string first = default_seller(fs); !first.empty()) {
        // When there is no first seller the list stays empty; the export still begins and
        // finishes, with no rows.
        sellers.push_back(first);
    }

    std::unique_ptr<ExportSink> sink;
    if (!o.csv_dir.empty()) sink = std::make_unique<CsvExport>(o.csv_dir);
    else sink = std::make_unique<SqliteExport>(o.sqlite_file);
    // Set before begin makes its temporary file, so that an interrupt reaches the cleanup below
    // and does not end the process with that file left behind.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, note_signal);
    std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a failing write, as a full disk is
    if (!sink->begin(&error)) return failed(error);

    uint64_t days_per_seller = 0;
    // A dry walk with the same function as the real one, so the total matches the days visited:
    // 02-01-2024 to 03-01-2024 counts 31 + 1 = 32.
    for_each_day(from, to, [&](const Date&) { return ++days_per_seller, true; });
    Progress progress(days_per_seller * sellers.size());
    uint64_t days_done = 0, orders = 0;
    int damaged_files = 0;
    bool write_failed = false;
    DayReader reader;
    OrderRecord record;
    Text path;
    OrderPlace at;
    for (const std::string& name : sellers) {
        SellerSums sums;  // as the statistics block, from 0 for each seller
        if (!sink->seller(name, read_seller_header(fs, name), &error)) return failed(error);
        at.seller = name;
        for_each_day(from, to, [&](const Date& d) {
            day_file_path(&path, name, d.month, d.day, d.year);
            at.day = iso_day(d.year, d.month, d.day);
            read_day_file(
                fs, path, reader, record,
                [&](const OrderRecord& order, int position) {
                    // The visitor returns nothing, so it cannot stop the reader inside a day file.
                    // Skipping the remaining orders here keeps the first error message and adds no
                    // rows after a failed write.
                    if (write_failed || g_signal) return;
                    at.position = position;
                    write_failed = !sink->order(at, order, order_figures(order, sums), &error);
                    ++orders;
                },
                [&](const Damage& damage) {
                    progress.done();
                    std::fprintf(stderr, "qvxexport: %s: %s%s (at byte %llu)\n", shown(path).c_str(),
                                 damage.order.empty() ? "" : ("order " + shown(damage.order) + ": ").c_str(),
                                 damage.what.c_str(), static_cast<unsigned long long>(damage.offset));
                    ++damaged_files;
                });
            progress.update(++days_done, orders, name);
            // False ends the walk over this seller's days; the test after the loop then ends the
            // walk over the sellers.
            return !write_failed && !g_signal;
        });
        if (write_failed || g_signal) break;
    }
    progress.done();
    if (g_signal) {
        sink.reset();  // the temporary files go
        std::fprintf(stderr, "qvxexport: stopped; nothing was written\n");
        // The shell's convention for a death by signal: SIGINT, 2, gives 130.
        return 128 + g_signal;
    }
    if (write_failed || !sink->finish(&error)) return failed(error);
    // The output is already complete at this point; the failing status only tells a calling script
    // that some orders could not be read.
    if (damaged_files) {
        std::fprintf(stderr, "qvxexport: %d damaged day file(s); the orders before each damage are exported\n",
                     damaged_files);
        return kExitFailed;
    }
    return kExitDone;
}
