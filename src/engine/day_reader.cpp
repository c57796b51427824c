// Block-buffered, bounded, positioned line input over one day file.
#include "engine/day_reader.h"

#include <algorithm>
#include <cstring>

namespace qvx {

int DayReader::open(FileSystem& fs, std::string_view path) {
    close();
    std::unique_ptr<File> f;
    if (int e = fs.open(path, OpenMode::Read, &f)) return e;
    file_ = std::move(f);
    return kOk;
}

void DayReader::close() {
    if (file_) file_->close();
    file_.reset();
    buf_len_ = 0;
    have_length_ = have_scan_ = line_cut_ = false;
    pos_ = 0;
}

int DayReader::length(uint64_t* len) {
    if (!is_open()) return kBadFileNumber;
    if (!have_length_) {
        if (int e = file_->length(&length_)) return e;
        have_length_ = true;
    }
    *len = length_;
    return kOk;
}

int DayReader::seek(uint64_t offset) {
    if (!is_open()) return kBadFileNumber;
    pos_ = offset;
    return kOk;
}

int DayReader::load(uint64_t offset) {
    if (buf_.empty()) buf_.resize(kBlockBytes);
    buf_len_ = 0;
    if (int e = file_->seek(offset)) return e;
    size_t got = 0;
    if (int e = file_->read(buf_.data(), buf_.size(), &got)) return e;
    buf_start_ = offset;
    buf_len_ = got;
    return kOk;
}

int DayReader::byte_at(uint64_t at, char* c, bool* end) {
    *end = at >= length_;
    if (*end) return kOk;
    if (at < buf_start_ || at >= buf_start_ + buf_len_) {
        if (int e = load(at)) return e;
        if (buf_len_ == 0) {
            *end = true;
            return kOk;
        }
    }
    *c = buf_[at - buf_start_];
    return kOk;
}

int DayReader::read_line(Text* line) {
    if (!is_open()) return kBadFileNumber;
    uint64_t len;
    if (int e = length(&len)) return e;
    if (pos_ >= len) return kInputPastEnd;
    uint64_t end = len, term = 0;
    if (have_scan_ && pos_ >= scan_from_ && pos_ < scan_end_) {
        end = scan_end_;
        term = scan_term_;
    } else {
        for (uint64_t at = pos_; at < len;) {
            if (at < buf_start_ || at >= buf_start_ + buf_len_) {
                // A line running over the block's end: the next block starts
                // at the line, so the line is copied from one block.
                uint64_t from = at > pos_ && at - pos_ <= kMaxLine ? pos_ : at;
                if (int e = load(from)) return e;
                if (at >= buf_start_ + buf_len_) {  // shorter than it said: its end is here
                    end = at;
                    break;
                }
            }
            const char* b = buf_.data() + (at - buf_start_);
            size_t avail = static_cast<size_t>(std::min<uint64_t>(buf_start_ + buf_len_, len) - at);
            const void* cr = std::memchr(b, '\r', avail);
            const void* lf = std::memchr(b, '\n', cr ? static_cast<const char*>(cr) - b : avail);
            const char* hit = static_cast<const char*>(lf ? lf : cr);
            if (!hit) {
                at += avail;
                continue;
            }
            end = at + static_cast<uint64_t>(hit - b);
            term = 1;
            if (*hit == '\r') {
                char next = 0;
                bool eof = false;
                if (int e = byte_at(end + 1, &next, &eof)) return e;
                if (!eof && next == '\n') term = 2;
            }
            break;
        }
        if (end - pos_ > kMaxLine) {
            have_scan_ = true;
            scan_from_ = pos_;
            scan_end_ = end;
            scan_term_ = term;
        }
    }
    size_t n = static_cast<size_t>(std::min<uint64_t>(end - pos_, kMaxLine));
    if (pos_ < buf_start_ || pos_ + n > buf_start_ + buf_len_) {
        if (int e = load(pos_)) return e;
        n = static_cast<size_t>(std::min<uint64_t>(n, buf_len_));
    }
    line->assign(buf_.data() + (pos_ - buf_start_), n);
    pos_ = end + term;
    line_cut_ = term == 0;
    return kOk;
}

}  // namespace qvx
