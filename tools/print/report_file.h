// A report file to print: its kind, known by the name's extension, and its
// lines read in order with bounded memory.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvx::print {

enum class ReportKind { Invoices, Labels, List };

// The kind of a report file by its extension (case does not matter), or
// nothing for a file that is not a report.
std::optional<ReportKind> report_kind(std::string_view file_name);

// The kinds, as they are named to the user when a file is refused.
extern const char* const kReportKindsText;

// Sequential lines of a report file. A line ends with CR LF, or with a lone
// CR or LF, as in the program's own reader; the last line may lack its end.
// Lines longer than kMaxLine are cut, so no file can grow
// memory.
class ReportReader {
public:
    static constexpr size_t kMaxLine = 1024;

    ReportReader() = default;
    ReportReader(const ReportReader&) = delete;
    ReportReader& operator=(const ReportReader&) = delete;
    ~ReportReader();

    // Opens the file; false with *error set when it cannot be read.
    bool open(const std::string& path, std::string* error);
    // Back to the first line.
    bool rewind(std::string* error);
    // The next line without its end (valid until the next call); false at the
    // end or on a read error (then error() is set).
    bool next(std::string_view* line);
    const std::string& error() const { return error_; }
    // Whether the file on disk still has the size it had when opened.
    bool unchanged() const;

private:
    bool fill();
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string buf_;
    size_t have_ = 0, next_ = 0;
    bool eof_ = false;
    std::string line_;
    std::string error_;
};

// Number of lines of a file (read to its end); false on a read error.
bool count_lines(ReportReader& reader, uint64_t* lines, std::string* error);

}  // namespace qvx::print
