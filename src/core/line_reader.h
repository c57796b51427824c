// Sequential text input over a file: lines end with CR LF (a lone CR or LF
// also ends one). Line reads are bounded, so no input can grow memory.
#pragma once
#include <cstdint>
#include <functional>

#include "core/text.h"
#include "platform/file_system.h"

namespace qvx {

class LineReader {
public:
    // Lines longer than max_line are cut; the rest of such a line is skipped.
    explicit LineReader(File& file, size_t max_line = 64 * 1024) : file_(file), max_line_(max_line) {}

    // The next line without its end; kInputPastEnd when nothing is left.
    int read_line(Text* line);
    // End-of-file test.
    int at_end(bool* end);
    // Byte offset of the next unread byte.
    uint64_t position() const { return pos_; }
    // Repositions the reader (and the file) at a 0-based byte offset.
    int seek(uint64_t offset);
    // Called now and then while the rest of an over-long line is skipped
    // (a file without line ends can take seconds), so a screen can keep its
    // clock and keyboard alive meanwhile.
    void on_long_skip(std::function<void()> f) { on_long_skip_ = std::move(f); }

private:
    int fill();
    File& file_;
    size_t max_line_;
    char buf_[16384];
    size_t have_ = 0, next_ = 0;
    uint64_t pos_ = 0;  // file offset of buf_[next_]
    bool eof_ = false;
    std::function<void()> on_long_skip_;
};

}  // namespace qvx
