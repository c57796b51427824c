// Input from one day file: positioned line reads served from large blocks, so
// the walk that re-reads one line per order touches the disk once per block.
// Lines are bounded and a line end is found once however far away it lies,
// so a file without line ends costs neither memory nor quadratic time. A line
// of an item line's or an order line's length is taken at once when nothing
// before its line end could end it earlier.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text.h"
#include "platform/file_system.h"

namespace qvx {

class DayReader {
public:
    static constexpr size_t kBlockBytes = 128 << 10;
    static constexpr size_t kMaxLine = 1024;  // longer lines keep their first kMaxLine characters

    // Opens path read-only; the previous file is closed first.
    int open(FileSystem& fs, std::string_view path);
    // Serves the whole file read already, its bytes taken over; the previous
    // file is closed first. Every read then succeeds.
    void adopt(std::vector<char>&& whole);
    // Closes the file; the bytes of an adopted one are handed back.
    std::vector<char> close();
    bool is_open() const { return whole_ || (file_ && file_->is_open()); }

    int length(uint64_t* len);
    int seek(uint64_t offset);
    uint64_t position() const { return pos_; }
    bool at_end(uint64_t len) const { return pos_ >= len; }
    // The line at the current position without its end; only CR LF ends a
    // line, a lone CR or LF is a character of it. kInputPastEnd at the end of
    // the file. The position moves past the line
    // only when the read succeeds. The view form is valid until the next read.
    int read_line(Text* line);
    int read_line(std::string_view* line);
    // True when the line last read had no line end: the file stops inside it,
    // as a copy that stopped short does.
    bool line_cut() const { return line_cut_; }

private:
    static constexpr size_t kAheadBytes = 8 << 10;  // how far ahead of a line read the bytes are hinted
    int load(uint64_t offset);  // block starting at offset
    int read_any_line(std::string_view* line);  // read_line for every case
    int byte_at(uint64_t at, char* c, bool* end);

    std::unique_ptr<File> file_;
    std::vector<char> buf_;
    uint64_t buf_start_ = 0, buf_len_ = 0;
    uint64_t length_ = 0;
    bool have_length_ = false;
    uint64_t pos_ = 0;
    // The last long line: from scan_from on, the first line end is at scan_end
    // (the file's length when there is none), followed by scan_term bytes.
    uint64_t scan_from_ = 0, scan_end_ = 0, scan_term_ = 0;
    bool have_scan_ = false;
    // The line last read while the block stays: it starts at last_from, ends
    // at last_end and is followed by last_term bytes (a walk that reads the
    // line after an order's items reads it again as the next order line).
    uint64_t last_from_ = 0, last_end_ = 0, last_term_ = 0;
    bool have_last_ = false;
    bool line_cut_ = false;
    bool whole_ = false;  // buf_ holds the whole file (adopted)
};

}  // namespace qvx
