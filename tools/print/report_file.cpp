// Report kinds and the line reader of the print tool.
#include "report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qvx::print {

namespace {

// Sorts report files by extension and splits them into lines. A print takes two passes:
// count_lines() reads to the end, then rewinds so that the same reader can deliver the lines
// again. next() takes its bytes from one buffer, which fill() reloads once next_ reaches have_. A
// read error also sets eof_, so next() returns false in both cases and error() tells them apart.
std::string upper_extension(std::string_view name) {
    size_t slash = name.find_last_of('/');
    // Only the last path component counts: the dot in "jobs.lbl/readme" gives no extension.
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

}  // namespace

const char* const kReportKindsText =
    "invoices (.ORD), labels (.LBL) or a list (.PIK, .CMR, .TAX, .ZPC, .SRC, .PER)";

std::optional<ReportKind> report_kind(std::string_view file_name) {
    const std::string ext = upper_extension(file_name);
    if (ext == "ORD") return ReportKind::Invoices;
    if (ext == "LBL") return ReportKind::Labels;
    for (const char* list : {"PIK", "CMR", "TAX", "ZPC", "SRC", "PER"})
        if (ext == list) return ReportKind::List;
    return std::nullopt;
}

ReportReader::~ReportReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool ReportReader::open(const std::string& path, std::string* error) {
    // Without waiting on a FIFO's writer; only a regular file is read, never
    // a device or FIFO that would not end.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    size_ = static_cast<uint64_t>(st.st_size);
    buf_.resize(1 << 20);
    return true;
}

bool ReportReader::rewind(std::string* error) {
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    // Moving the descriptor is not enough: bytes still buffered would otherwise be delivered
    // before the first line.
    have_ = next_ = 0;
    eof_ = false;
    return true;
}

bool ReportReader::unchanged() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 && static_cast<uint64_t>(st.st_size) == size_;
}

bool ReportReader::fill() {
    if (next_ < have_) return true;
    if (eof_) return false;
    ssize_t got;
    do got = ::read(fd_, buf_.data(), buf_.size());
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        error_ = std::strerror(errno);
        eof_ = true;
        return false;
    }
    have_ = static_cast<size_t>(got);
    next_ = 0;
    if (got == 0) eof_ = true;
    return got > 0;
}

bool ReportReader::next(std::string_view* line) {
    // False only when no byte is left, so a line end at the end of the file does not add an empty
    // line.
    if (!fill()) return false;
    line_.clear();
    for (;;) {
        const char* start = buf_.data() + next_;
        const char* end = buf_.data() + have_;
        const char* stop = start;
        while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
        size_t n = static_cast<size_t>(stop - start);
        // A line may arrive in several pieces, so the room shrinks with each. Bytes beyond it are
        // still consumed: a line of 1500 bytes yields its first 1024, and the next call starts
        // after its line end.
        size_t room = kMaxLine - line_.size();
        line_.append(start, n < room ? n : room);
        next_ += n;
        if (stop < end) {  // a line end
            ++next_;
            // CR and LF may fall into different reads, so the buffer is refilled before looking
            // for the LF; left behind, it would count as another, empty line.
            if (*stop == '\r' && (next_ < have_ || fill()) && buf_[next_] == '\n') ++next_;
            break;
        }
        if (!fill()) break;  // the last line has no line end
    }
    *line = line_;
    return true;
}

bool count_lines(ReportReader& reader, uint64_t* lines, std::string* error) {
    std::string_view line;
    uint64_t n = 0;
    while (reader.next(&line)) ++n;
    if (!reader.error().empty()) {
        *error = reader.error();
        return false;
    }
    *lines = n;
    return reader.rewind(error);
}

}  // namespace qvx::print
