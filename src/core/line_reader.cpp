// Bounded sequential line input.
#include "core/line_reader.h"

namespace qvx {

namespace {

// Bytes skipped between two calls of the long-skip callback.
constexpr uint64_t kSkipStep = 1 << 20;

}  // namespace

// Does nothing while unread bytes remain; a zero-byte read sets eof_, which stops further reads
// until seek clears it.
int LineReader::fill() {
    if (next_ < have_ || eof_) return kOk;
    size_t got = 0;
    int e = file_.read(buf_, sizeof buf_, &got);
    if (e) return e;
    have_ = got;
    next_ = 0;
    if (got == 0) eof_ = true;
    return kOk;
}

int LineReader::at_end(bool* end) {
    if (int e = fill()) return e;
    *end = next_ >= have_ && eof_;
    return kOk;
}

int LineReader::read_line(Text* line) {
    bool end = false;
    if (int e = at_end(&end)) return e;
    if (end) return kInputPastEnd;
    line->clear();
    uint64_t skipped = 0;
    for (;;) {
        if (next_ >= have_) {
            // Counts the buffers used up once the line is full; with full 16384-byte buffers the
            // callback runs once per 64 of them, 1048576 bytes.
            if (line->size() >= max_line_ && on_long_skip_ && (skipped += have_) >= kSkipStep) {
                skipped = 0;
                on_long_skip_();
            }
            if (int e = fill()) return e;
            if (next_ >= have_) return kOk;  // last line without a line end
        }
        char c = buf_[next_++];
        ++pos_;
        if (c == '\n') return kOk;
        if (c == '\r') {
            // A CR may be the buffer's last byte, so the next block must be loaded before looking
            // for its LF; otherwise that LF would read as an extra empty line.
            if (int e = fill()) return e;
            if (next_ < have_ && buf_[next_] == '\n') {
                ++next_;
                ++pos_;
            }
            return kOk;
        }
        if (line->size() < max_line_) line->push_back(c);
    }
}

int LineReader::seek(uint64_t offset) {
    if (int e = file_.seek(offset)) return e;
    // Stale bytes must go, or fill would keep serving the old place.
    have_ = next_ = 0;
    eof_ = false;
    pos_ = offset;
    return kOk;
}

}  // namespace qvx
