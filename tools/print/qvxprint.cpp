// qvxprint: makes a PDF of a report file that prints as the form did, and
// hands it to the print spooler on request.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pdf_canvas.h"
#include "print_layout.h"
#include "print_options.h"
#include "progress.h"
#include "report_file.h"
#include "spooler.h"

using namespace qvx::print;

namespace {

constexpr int kExitDone = 0, kExitFailed = 1, kExitUsage = 2;

// The file being written, removed when the program is stopped before the
// PDF is complete.
char g_partial[4096];

void remove_partial_and_stop(int sig) {
    if (g_partial[0]) ::unlink(g_partial);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dir_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name or message as it may be shown on the terminal: line ends become
// blanks, other control characters "?".
std::string shown(const std::string& text) {
    std::string s;
    for (unsigned char c : text)
        s += c == '\n' ? ' ' : c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    return s;
}

int fail(const std::string& message, int status = kExitFailed) {
    std::fprintf(stderr, "qvxprint: %s\n", message.c_str());
    return status;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A new file beside target (or in the temporary directory when target is
// empty), made with the permissions an ordinary new file gets.
int make_partial(const std::string& target, std::string* path) {
    std::string dir;
    if (target.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        *path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvxprint-XXXXXX.pdf";
    } else {
        *path = dir_name(target) + "/." + base_name(target) + ".XXXXXX";
    }
    if (path->size() >= sizeof g_partial) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::strcpy(g_partial, path->c_str());
    const int fd = target.empty() ? ::mkostemps(g_partial, 4, O_CLOEXEC) : ::mkostemp(g_partial, O_CLOEXEC);
    if (fd < 0) {
        g_partial[0] = '\0';
        return -1;
    }
    *path = g_partial;
    if (!target.empty()) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

// The PDF goes into what -o names as it stands when that is no file to be
// replaced: standard output for "-", or an existing FIFO or device (a
// special file is never replaced by a regular one). Returns its descriptor
// and *name, or kNotDirect for an ordinary file name, which gets a new file,
// or kDirectRefused / kDirectFailed with *error.
constexpr int kNotDirect = -1, kDirectRefused = -2, kDirectFailed = -3;

int open_direct(const std::string& target, bool to_printer, std::string* name, std::string* error) {
    *name = target;
    if (target == "-") {
        *name = "standard output";
        if (to_printer) {
            *error = "-o - and --printer: the PDF goes to one of them; give -o a file name to keep it";
            return kDirectRefused;
        }
        if (::isatty(STDOUT_FILENO) == 1) {
            *error = "standard output is a terminal: send it into a file or a pipe (qvxprint REPORT -o - > FILE.pdf)";
            return kDirectRefused;
        }
        return STDOUT_FILENO;
    }
    struct stat st {};
    if (target.empty() || ::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return kNotDirect;
    if (S_ISDIR(st.st_mode)) {
        *error = "cannot write " + shown(target) + ": it is a directory; give -o the name of the PDF (" +
                 shown(target) + "/NAME.pdf)";
        return kDirectFailed;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = "cannot write " + shown(target) + ": " + std::strerror(errno);
        return kDirectFailed;
    }
    return fd;
}

void drop_partial() {
    if (g_partial[0]) ::unlink(g_partial);
    g_partial[0] = '\0';
}

// "1 invoice page", "3 label sheets", ...
std::string pages_text(uint64_t n, ReportKind kind, const LayoutOptions& o) {
    const char* what = kind == ReportKind::Invoices ? "invoice page"
                       : kind == ReportKind::List   ? "list page"
                       : o.one_label_per_page       ? "label page"
                                                    : "label sheet";
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

void on_page(void* progress, uint64_t pages) { static_cast<Progress*>(progress)->update(pages); }

// "1 label has", "2 labels have", ...
std::string count_of(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void tell_notes(const std::string& name, ReportKind kind, const PrintNotes& n) {
    const bool labels = kind == ReportKind::Labels;
    if (n.cut_lines)
        std::fprintf(stderr, "qvxprint: %s: %s too long for the %s (%d characters) and cut\n", name.c_str(),
                     labels ? count_of(n.cut_lines, "label has a line", "labels have lines").c_str()
                            : count_of(n.cut_lines, "line is", "lines are").c_str(),
                     labels ? "label" : "page", labels ? kLabelMaxColumns : kPageColumns);
    if (n.condensed_labels)
        std::fprintf(stderr, "qvxprint: %s: %s longer than %d characters, printed condensed to fit\n",
                     name.c_str(), count_of(n.condensed_labels, "label has a line", "labels have lines").c_str(),
                     kLabelFitColumns);
    if (n.last_page_lines)
        std::fprintf(stderr, "qvxprint: %s: the last %s has only %llu of %d lines (the file may "
                     "have been cut short)\n", name.c_str(), labels ? "label" : "invoice page",
                     static_cast<unsigned long long>(n.last_page_lines),
                     labels ? kLabelLines : kInvoiceLines);
}

// Prints the report into the partial file fd and, when target is named,
// gives the complete PDF that name. False with *error set otherwise.
bool write_pdf(const PrintOptions& o, ReportKind kind, const PrintFont& font, ReportReader& reader,
               uint64_t lines, uint64_t pages, int fd, const std::string& partial,
               const std::string& target, PrintNotes* notes, std::string* error) {
    const std::string name = base_name(o.report);
    const std::string written = "cannot write " + shown(target.empty() ? partial : target) + ": ";
    bool ok;
    {
        PdfCanvas canvas(font, fd, name);
        Progress progress(shown(name), pages);
        ok = print_report(kind, reader, lines, name, o.layout, canvas, notes, on_page, &progress,
                          error);
        progress.done();
        if (!ok) *error = "cannot read " + shown(o.report) + ": " + *error;
        else if (!canvas.finish(error)) ok = false, *error = written + *error;
    }
    // On disk before it takes its name (EINVAL: a file that cannot be synced).
    int close_errno = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    if (::close(fd) != 0 && !close_errno) close_errno = errno;
    if (!ok) return false;
    if (close_errno) {
        *error = written + std::strerror(close_errno);
        return false;
    }
    if (!reader.unchanged()) {
        *error = shown(name) + " changed while it was printed (is a run still writing it?); try again";
        return false;
    }
    if (!target.empty() && ::rename(partial.c_str(), target.c_str()) != 0) {
        *error = written + std::strerror(errno);
        return false;
    }
    return true;
}

// With --printer and no --paper the pages are laid out for the printer's
// default paper; the spooler is always told the paper (the label's size
// for one label per page), so its own default and fit rules do not move
// the print.
std::string printer_media(PrintOptions* o) {
    if (!o->paper_given) o->layout.paper = default_paper(o->printer) == "a4" ? &kA4 : &kLetter;
    return o->layout.one_label_per_page ? kLabelMedia : o->layout.paper->name;
}

int run(PrintOptions o) {
    const std::string name = shown(base_name(o.report));
    const auto kind = report_kind(o.report);
    if (!kind)
        return fail(shown(o.report) + " is not a report file; qvxprint prints " + kReportKindsText,
                    kExitUsage);
    if (o.layout.one_label_per_page && *kind != ReportKind::Labels)
        return fail("--one-per-page is for labels (.LBL)", kExitUsage);
    if (o.first_label_given && *kind != ReportKind::Labels)
        return fail("--start-label is for labels (.LBL)", kExitUsage);

    ReportReader reader;
    std::string error;
    uint64_t lines = 0;
    if (!reader.open(o.report, &error) || !count_lines(reader, &lines, &error))
        return fail("cannot read " + shown(o.report) + ": " + error);
    if (lines == 0) return fail(name + " is empty: there is nothing to print, no PDF was made");

    std::string lp, media;
    if (o.to_printer && (lp = find_lp()).empty())
        return fail("cannot print: there is no print spooler here (the lp command is missing; "
                    "it comes with the Debian package cups-client)");
    if (o.to_printer) media = printer_media(&o);

    std::string target = o.output;
    if (target.empty() && !o.to_printer) target = base_name(o.report) + ".pdf";
    if (!target.empty() && same_file(target, o.report))
        return fail("the PDF cannot replace the report itself (" + shown(target) + ")", kExitUsage);

    PrintFont font;
    if (!font.load(&error)) return fail("cannot print: " + error);

    std::signal(SIGINT, remove_partial_and_stop);
    std::signal(SIGTERM, remove_partial_and_stop);
    std::signal(SIGHUP, remove_partial_and_stop);
    std::string direct_name;
    int fd = open_direct(target, o.to_printer, &direct_name, &error);
    if (fd == kDirectRefused) return fail(error, kExitUsage);
    if (fd == kDirectFailed) return fail(error);
    const bool direct = fd >= 0;
    std::string partial = direct_name;
    if (!direct) fd = make_partial(target, &partial);
    if (fd < 0)
        return fail("cannot write " + shown(target.empty() ? "a temporary file" : target) + ": " +
                    std::strerror(errno));

    const uint64_t pages = page_count(*kind, lines, o.layout);
    PrintNotes notes;
    // Written into directly, the PDF takes no other name.
    const std::string renamed = direct ? std::string() : target;
    if (!write_pdf(o, *kind, font, reader, lines, pages, fd, partial, renamed, &notes, &error)) {
        drop_partial();
        return fail(error);
    }
    if (!target.empty()) g_partial[0] = '\0';
    tell_notes(name, *kind, notes);

    const std::string pdf = target.empty() ? partial : target;
    if (!target.empty())  // beside a PDF on standard output, on the error stream
        std::fprintf(direct ? stderr : stdout, "%s: %s written to %s\n", name.c_str(),
                     pages_text(pages, *kind, o.layout).c_str(), shown(direct_name).c_str());
    if (!o.to_printer) return kExitDone;

    std::string said;
    const bool printed = spool(lp, o.printer, base_name(o.report), media, pdf, &said);
    if (target.empty()) drop_partial();
    if (!printed)
        return fail("the print spooler did not take " + name + (said.empty() ? "" : ": " + shown(said)));
    const std::string where = o.printer.empty() ? "the default printer" : "printer " + shown(o.printer);
    std::printf("%s: %s sent to %s%s%s\n", name.c_str(), pages_text(pages, *kind, o.layout).c_str(),
                where.c_str(), said.empty() ? "" : ": ", shown(said).c_str());
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    const qvx::CommandLine line = qvx::parse_command_line(argc, argv, kPrintOptions);
    if (int answered = qvx::answer_command_line(line, "qvxprint", kUsage); answered >= 0) return answered;
    PrintOptions options;
    std::string error;
    if (!parse_options(line, &options, &error)) return qvx::usage_error("qvxprint", error);
    return run(options);
}
