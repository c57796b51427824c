// Block-buffered, bounded, positioned line input over one day file.
#include "engine/day_reader.h"

#include <algorithm>
#include <cstring>

#include "reports/order_record.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qvx {

namespace {

// The first CR of the n bytes at p that a LF follows, or that ends them
// (its LF may follow beyond them), or null. Only the pair ends a line; a lone
// CR or LF is a character of its field. CRs are rare inside lines, so the
// search looks for CRs alone, sixty-four bytes a step, and tests the byte
// after each one it meets.
const char* find_line_end(const char* p, size_t n) {
    size_t i = 0;
    auto ends_here = [&](size_t at) { return at + 1 == n || p[at + 1] == '\n'; };
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    auto crs = [&](size_t at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), cr);
    };
    for (; i + 64 <= n; i += 64) {
        const __m128i a = crs(i), b = crs(i + 16), c = crs(i + 32), d = crs(i + 48);
        if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) continue;
        uint64_t hits = static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(a))) |
                        static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(b))) << 16 |
                        static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(c))) << 32 |
                        static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(d))) << 48;
        for (; hits; hits &= hits - 1)
            if (size_t at = i + static_cast<size_t>(__builtin_ctzll(hits)); ends_here(at)) return p + at;
    }
    for (; i + 16 <= n; i += 16)
        for (unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(crs(i))); hits; hits &= hits - 1)
            if (size_t at = i + static_cast<size_t>(__builtin_ctz(hits)); ends_here(at)) return p + at;
#endif
    for (; i < n; ++i)
        if (p[i] == '\r' && ends_here(i)) return p + i;
    return nullptr;
}

// Whether the n >= 16 bytes at p hold no CR: one test at the end, since
// CRs inside lines are rare. n is known, so the loads are laid out whole.
template <size_t n>
bool no_cr(const char* p) {
    static_assert(n >= 16);
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    auto crs = [&](size_t at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), cr);
    };
    // Four running tests, so that the loads of a step do not wait on each other.
    __m128i a = crs(n - 16), b = _mm_setzero_si128(), c = b, d = b;
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        a = _mm_or_si128(a, crs(i));
        b = _mm_or_si128(b, crs(i + 16));
        c = _mm_or_si128(c, crs(i + 32));
        d = _mm_or_si128(d, crs(i + 48));
    }
    for (; i + 16 <= n; i += 16) a = _mm_or_si128(a, crs(i));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0;
#else
    return std::memchr(p, '\r', n) == nullptr;
#endif
}

// The end of a line of the day file's fixed lengths (an item line, an order
// line) at p, when it is one, or null; the n bytes at p are in the block.
// It ends at its length when CR LF follow and no CR comes before.
const char* fixed_line_end(const char* p, size_t n) {
    constexpr size_t kItem = kItemLineBytes - 2, kOrder = kOrderLineBytes - 2;
    if (kItem + 2 <= n && p[kItem] == '\r' && p[kItem + 1] == '\n') return no_cr<kItem>(p) ? p + kItem : nullptr;
    if (kOrder + 2 <= n && p[kOrder] == '\r' && p[kOrder + 1] == '\n') return no_cr<kOrder>(p) ? p + kOrder : nullptr;
    return nullptr;
}

}  // namespace

int DayReader::open(FileSystem& fs, std::string_view path) {
    close();
    std::unique_ptr<File> f;
    if (int e = fs.open(path, OpenMode::Read, &f)) return e;
    file_ = std::move(f);
    return kOk;
}

void DayReader::adopt(std::vector<char>&& whole) {
    close();
    buf_.swap(whole);
    whole_ = true;
    buf_start_ = 0;
    buf_len_ = length_ = buf_.size();
    have_length_ = true;
}

std::vector<char> DayReader::close() {
    if (file_) file_->close();
    file_.reset();
    std::vector<char> given;
    if (whole_) given.swap(buf_);  // the next file read gets a block of its own
    whole_ = false;
    buf_len_ = 0;
    have_length_ = have_scan_ = have_last_ = line_cut_ = false;
    pos_ = 0;
    return given;
}

int DayReader::length(uint64_t* len) {
    if (!is_open()) return kBadFileNumber;
    if (!have_length_) {
        if (int e = file_->opened_length(&length_)) return e;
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
    if (whole_) return kOk;  // every byte is in the block already
    if (buf_.empty()) buf_.resize(kBlockBytes);
    buf_len_ = 0;
    have_last_ = false;
    // No more than the file holds: a short file is read in one call.
    size_t want = buf_.size();
    if (have_length_ && offset < length_) want = static_cast<size_t>(std::min<uint64_t>(want, length_ - offset));
    size_t got = 0;
    if (int e = file_->read_at(offset, buf_.data(), want, &got)) return e;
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
    std::string_view v;
    if (int e = read_line(&v)) return e;
    line->assign(v);
    return kOk;
}

int DayReader::read_line(std::string_view* line) {
    // The usual line: in the block, of a length the reader keeps whole, with
    // its end and the byte after it in the block as well.
    if (have_length_ && pos_ >= buf_start_ && !(have_scan_ && pos_ >= scan_from_ && pos_ < scan_end_) &&
        is_open()) {
        uint64_t lim = std::min(buf_start_ + buf_len_, length_);
        if (pos_ < lim) {
            const char* b = buf_.data() + (pos_ - buf_start_);
            size_t avail = static_cast<size_t>(lim - pos_);
            // The bytes some orders on are asked for: read ahead on another
            // thread, they are mostly far from this one's cache by now.
            if (avail > kAheadBytes) __builtin_prefetch(b + kAheadBytes);
            const char* hit = have_last_ && pos_ == last_from_ && last_term_ > 0 && last_end_ - pos_ <= kMaxLine
                                  ? b + (last_end_ - pos_)
                                  : fixed_line_end(b, avail);
            if (!hit) hit = find_line_end(b, std::min(avail, kMaxLine + 1));
            if (hit && static_cast<size_t>(hit - b) + 1 < avail && hit[1] == '\n') {
                size_t n = static_cast<size_t>(hit - b);
                constexpr uint64_t term = 2;
                *line = std::string_view(b, n);
                have_last_ = true;
                last_from_ = pos_;
                last_end_ = pos_ + n;
                last_term_ = term;
                pos_ += n + term;
                line_cut_ = false;
                return kOk;
            }
        }
    }
    return read_any_line(line);
}

int DayReader::read_any_line(std::string_view* line) {
    if (!is_open()) return kBadFileNumber;
    uint64_t len;
    if (int e = length(&len)) return e;
    if (pos_ >= len) return kInputPastEnd;
    uint64_t end = len, term = 0;
    if (have_last_ && pos_ == last_from_) {
        end = last_end_;
        term = last_term_;
    } else if (have_scan_ && pos_ >= scan_from_ && pos_ < scan_end_) {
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
            const char* hit = find_line_end(b, avail);
            if (!hit) {
                at += avail;
                continue;
            }
            uint64_t cr = at + static_cast<uint64_t>(hit - b);
            if (static_cast<size_t>(hit - b) + 1 < avail) {  // its LF is in the block: found by the search
                end = cr;
                term = 2;
                break;
            }
            // The block's last byte is a CR: the line ends there when a LF follows.
            char next = 0;
            bool eof = false;
            if (int e = byte_at(cr + 1, &next, &eof)) return e;
            if (!eof && next == '\n') {
                end = cr;
                term = 2;
                break;
            }
            at = cr + 1;  // a lone CR, or the file's last byte
            if (eof) break;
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
    *line = std::string_view(buf_.data() + (pos_ - buf_start_), n);
    have_last_ = true;
    last_from_ = pos_;
    last_end_ = end;
    last_term_ = term;
    pos_ = end + term;
    line_cut_ = term == 0;
    return kOk;
}

}  // namespace qvx
