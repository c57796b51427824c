// Gathering an update in a memory file: a write to it never blocks, however
// large the update, and the library's own writes need no change.
#include "platform/linux/terminal_batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace qvx {

namespace {

// The batch now open, for the fatal-signal path.
volatile sig_atomic_t g_open_fd = -1;
volatile sig_atomic_t g_open_tty = -1;

void write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN) {
            // A terminal left non-blocking by another program: wait until it
            // takes more, as the library's own writes would.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (w <= 0) return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

}  // namespace

WriteBatch::WriteBatch(int fd) : fd_(fd) {}

WriteBatch::~WriteBatch() {
    if (open_) end();
    if (store_ >= 0) ::close(store_);
    if (tty_ >= 0) ::close(tty_);
}

bool WriteBatch::begin() {
    if (open_) return true;
    if (tty_ < 0) tty_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 3);
    if (store_ < 0) store_ = ::memfd_create("qvx-screen", MFD_CLOEXEC);
    if (tty_ < 0 || store_ < 0) return false;
    g_open_tty = tty_;
    g_open_fd = fd_;
    if (::dup2(store_, fd_) < 0) {
        g_open_fd = -1;
        return false;
    }
    open_ = true;
    return true;
}

void WriteBatch::end() {
    if (!open_) return;
    open_ = false;
    // fd and store_ share one file offset: it is the size of the update.
    const off_t size = ::lseek(store_, 0, SEEK_CUR);
    while (::dup2(tty_, fd_) < 0 && errno == EINTR) {
    }
    g_open_fd = -1;
    if (size <= 0) return;
    bytes_.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes_.size()) {
        ssize_t r = ::pread(store_, bytes_.data() + got, bytes_.size() - got, static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ::lseek(store_, 0, SEEK_SET);
    if (::ftruncate(store_, 0) != 0) {
        // The next update is written over this one from the start and only
        // its own size is read back, so a longer file holds nothing shown.
    }
    write_all(fd_, bytes_.data(), got);
}

void WriteBatch::emergency_release() {
    const int fd = g_open_fd, tty = g_open_tty;
    if (fd < 0 || tty < 0) return;
    g_open_fd = -1;
    ::dup2(tty, fd);
}

}  // namespace qvx
