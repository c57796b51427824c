// The real file system over POSIX calls.
#include "platform/linux/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "platform/linux/cp437.h"

namespace qvx {

// The files open through the file system, in a ring through the files
// themselves, so that opening one takes no room of its own.
struct HostFileSystem::Registry {
    struct Link {
        Link *prev = this, *next = this;
        virtual ~Link() = default;
        virtual void close_now() = 0;
    };
    struct Ring : Link {
        void close_now() override {}
    } ring;
    void add(Link* l) {
        l->prev = ring.prev;
        l->next = &ring;
        ring.prev->next = l;
        ring.prev = l;
    }
    static void remove(Link* l) {
        l->prev->next = l->next;
        l->next->prev = l->prev;
    }
};

namespace {

// The most one write call passes to the kernel. A larger write makes the
// page cache take its memory in larger blocks, and a block the machine has
// not handed out before can cost several times the copy to make ready: a
// year's reports written out 8 MiB at a time took twice as long in 8 MiB
// calls as in 1 MiB ones. In 1 MiB calls a write costs what its bytes cost.
constexpr size_t kMostWriteBytes = size_t{1} << 20;

std::string join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string parent_of(const std::string& p) {
    size_t i = p.find_last_of('/');
    return (i == 0 || i == std::string::npos) ? "/" : p.substr(0, i);
}

const std::string kRoot = "/";

// No empty, "." or ".." part: the parts as written name the path.
bool plain_parts(std::string_view p) {
    if (p.empty() || p.back() == '/') return false;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string_view part(p.data() + i, j - i);
        if (part.empty() || part == "." || part == "..") return false;
        i = j + 1;
    }
    return true;
}

bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

bool is_dir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A failed open: a missing name is a missing file, or a missing path when
// its directory is not there either.
int open_error(const std::string& host, int err) {
    if (err != ENOENT) return error_number_from_errno(err);
    return is_dir(parent_of(host)) ? kFileNotFound : kPathNotFound;
}

// The host cuts a path at a zero byte: such a path would name another file.
bool holds_zero(std::string_view p) { return p.find('\0') != std::string_view::npos; }

// Takes O_NONBLOCK off: a file that is written blocks again, which a regular
// file never does anyway.
void make_blocking(int fd) {
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0 && (fl & O_NONBLOCK)) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
}

// The opened file is kept only when it is a regular file (and, to be written,
// has no second name whose bytes would change with it). An input file keeps
// O_NONBLOCK, which reading a regular file does not heed (a read that heeds it
// after all clears it and reads again). *size: its length as it was opened.
int keep_regular(int fd, bool output, int* out, uint64_t* size) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return error_number_from_errno(err);
    }
    if (!S_ISREG(st.st_mode) || (output && st.st_nlink > 1)) {
        ::close(fd);
        return kPathFileAccess;
    }
    if (output) make_blocking(fd);
    *out = fd;
    *size = static_cast<uint64_t>(st.st_size);
    return kOk;
}

// Opened without blocking, so a FIFO or device in a file's place never waits.
// A name seen to be no regular file is not opened at all: opening some
// devices does something by itself (seen_regular: the name was just seen to
// be a regular file itself, not a link).
int open_input(const std::string& host, bool seen_regular, int* out, uint64_t* size) {
    struct stat st;
    if (!seen_regular && ::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kPathFileAccess;
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return open_error(host, errno);
    return keep_regular(fd, false, out, size);
}

// Never through a symbolic link at the name, and never into a file that has
// another name: a new file takes the place of such a link on Write (what it
// led to keeps its bytes); the other modes refuse it. Truncation waits until
// the file is known to be the right one. *named: the directory may gain the
// name (there was no file of that name, or a link was taken away).
int open_output(const std::string& host, OpenMode mode, int* out, uint64_t* size, bool* named) {
    struct stat st;
    *named = true;
    if (::lstat(host.c_str(), &st) == 0) {
        const bool link = S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1);
        if (link && mode != OpenMode::Write) return kPathFileAccess;
        if (link && ::unlink(host.c_str()) != 0 && errno != ENOENT) return error_number_from_errno(errno);
        if (!link && !S_ISREG(st.st_mode)) return kPathFileAccess;
        *named = link;
    }
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CREAT;
    flags |= mode == OpenMode::ReadWrite ? O_RDWR : O_WRONLY;
    if (mode == OpenMode::Append) flags |= O_APPEND;
    int fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0) return open_error(host, errno);
    if (int e = keep_regular(fd, true, out, size)) return e;
    if (mode == OpenMode::Write && ::ftruncate(*out, 0) != 0) {
        int err = errno;
        ::close(*out);
        return error_number_from_errno(err);
    }
    if (mode == OpenMode::Write) *size = 0;
    return kOk;
}

class HostFile : public File, HostFileSystem::Registry::Link {
public:
    HostFile(int fd, uint64_t size, std::shared_ptr<HostFileSystem::Registry> reg)
        : fd_(fd), opened_size_(size), reg_(std::move(reg)) {
        reg_->add(this);
    }
    ~HostFile() override {
        close();
        HostFileSystem::Registry::remove(this);
    }
    void close_now() override { close(); }
    int read(void* buf, size_t n, size_t* got) override {
        *got = 0;
        if (fd_ < 0) return kBadFileNumber;
        char* p = static_cast<char*>(buf);
        while (*got < n) {
            ssize_t r = ::read(fd_, p + *got, n - *got);
            if (r < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN && blocks_again()) continue;
                return error_number_from_errno(errno);
            }
            if (r == 0) break;
            *got += static_cast<size_t>(r);
        }
        return kOk;
    }
    int read_at(uint64_t offset, void* buf, size_t n, size_t* got) override {
        *got = 0;
        if (fd_ < 0) return kBadFileNumber;
        char* p = static_cast<char*>(buf);
        while (*got < n) {
            ssize_t r = ::pread(fd_, p + *got, n - *got, static_cast<off_t>(offset + *got));
            if (r < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN && blocks_again()) continue;
                return error_number_from_errno(errno);
            }
            if (r == 0) break;
            *got += static_cast<size_t>(r);
        }
        return kOk;
    }
    int opened_length(uint64_t* len) override {
        if (fd_ < 0) return kBadFileNumber;
        *len = opened_size_;
        return kOk;
    }
    int write(const void* buf, size_t n) override {
        if (fd_ < 0) return kBadFileNumber;
        const char* p = static_cast<const char*>(buf);
        size_t done = 0;
        while (done < n) {
            ssize_t r = ::write(fd_, p + done, std::min(n - done, kMostWriteBytes));
            if (r < 0) {
                if (errno == EINTR) continue;
                return error_number_from_errno(errno);
            }
            done += static_cast<size_t>(r);
        }
        return kOk;
    }
    int write_ranges_at(uint64_t offset, const Range* ranges, size_t count) override {
        if (fd_ < 0) return kBadFileNumber;
        constexpr size_t kMost = 256;  // well below IOV_MAX
        iovec iov[kMost];
        size_t next = 0, skip = 0;  // the first range not written whole, and its bytes written
        while (next < count) {
            int n = 0;
            size_t room = kMostWriteBytes;
            for (size_t i = next; i < count && n < static_cast<int>(kMost) && room > 0; ++i, ++n) {
                size_t from = i == next ? skip : 0;
                size_t len = std::min(ranges[i].size - from, room);
                room -= len;
                iov[n] = {const_cast<char*>(static_cast<const char*>(ranges[i].data)) + from, len};
            }
            ssize_t r = ::pwritev(fd_, iov, n, static_cast<off_t>(offset));
            if (r < 0) {
                if (errno == EINTR) continue;
                return error_number_from_errno(errno);
            }
            if (r == 0 && iov[0].iov_len > 0) return kDeviceIoError;
            offset += static_cast<uint64_t>(r);
            for (size_t left = static_cast<size_t>(r); next < count && left > 0;) {
                size_t rest = ranges[next].size - skip;
                if (left < rest) {
                    skip += left;
                    left = 0;
                } else {
                    left -= rest;
                    ++next;
                    skip = 0;
                }
            }
            while (next < count && ranges[next].size == 0) ++next;
        }
        return kOk;
    }
    int seek(uint64_t offset) override {
        if (fd_ < 0) return kBadFileNumber;
        return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0 ? error_number_from_errno(errno) : kOk;
    }
    int tell(uint64_t* offset) override {
        if (fd_ < 0) return kBadFileNumber;
        off_t r = ::lseek(fd_, 0, SEEK_CUR);
        if (r < 0) return error_number_from_errno(errno);
        *offset = static_cast<uint64_t>(r);
        return kOk;
    }
    int length(uint64_t* len) override {
        if (fd_ < 0) return kBadFileNumber;
        struct stat st;
        if (::fstat(fd_, &st) != 0) return error_number_from_errno(errno);
        *len = static_cast<uint64_t>(st.st_size);
        return kOk;
    }
    int truncate(uint64_t len) override {
        if (fd_ < 0) return kBadFileNumber;
        while (::ftruncate(fd_, static_cast<off_t>(len)) != 0)
            if (errno != EINTR) return error_number_from_errno(errno);
        return kOk;
    }
    int close() override {
        if (fd_ < 0) return kOk;
        int r = ::close(fd_);
        fd_ = -1;
        return r != 0 && errno != EINTR ? error_number_from_errno(errno) : kOk;
    }
    bool is_open() const override { return fd_ >= 0; }

private:
    // A read that heeded O_NONBLOCK: the file blocks from now on.
    bool blocks_again() {
        if (blocking_) return false;
        blocking_ = true;
        make_blocking(fd_);
        return true;
    }
    int fd_;
    uint64_t opened_size_;
    bool blocking_ = false;
    std::shared_ptr<HostFileSystem::Registry> reg_;
};

}  // namespace

HostFileSystem::HostFileSystem(std::string host_dir) : open_files_(std::make_shared<Registry>()) {
    if (host_dir.empty()) {
        char buf[4096];
        host_dir = ::getcwd(buf, sizeof buf) ? buf : "/";
    }
    while (host_dir.size() > 1 && host_dir.back() == '/') host_dir.pop_back();
    cwd_ = host_dir;
}

HostFileSystem::~HostFileSystem() { close_all(); }

// Shares nothing with this one: its own name look-ups, directory handle and
// open files.
std::unique_ptr<FileSystem> HostFileSystem::twin() {
    auto t = std::make_unique<HostFileSystem>(cwd_);
    t->drive_root_ = drive_root_;
    t->utf8_names_ = utf8_names_;
    t->high_bytes_ = high_bytes_;
    return t;
}

bool drive_root_from(const char* value, std::string* root, std::string* error) {
    if (value == nullptr || value[0] == '\0') {
        *root = "/";
        return true;
    }
    char buf[PATH_MAX];
    if (::realpath(value, buf) == nullptr || !is_dir(buf)) {
        *error = std::string(value) + " is not a directory";
        return false;
    }
    *root = buf;
    return true;
}

std::string HostFileSystem::resolve(std::string_view path) const {
    Seen seen;
    return resolve(path, &seen);
}

std::string HostFileSystem::resolve(std::string_view path, Seen* seen) const {
    *seen = Seen::Unknown;
    // The usual case first: the path as written, or its last part in a
    // directory that exists as written (a day file that is missing).
    std::string dir, name;
    if (exact_parts(path, &dir, &name)) {
        std::string exact = join(dir, name);
        struct stat st;
        if (::lstat(exact.c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode)) *seen = Seen::Regular;
            return exact;
        }
        bool dir_found = false;
        std::string found = names_.find(dir, name, &dir_found);
        if (!found.empty()) return join(dir, found);
        if (dir_found) {
            *seen = Seen::Missing;
            return exact;
        }
    }
    const std::string& cur = path.starts_with('\\') ? drive_root_ : path.starts_with('/') ? kRoot : cwd_;
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    std::string cur_dir = cur;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur_dir = parent_of(cur_dir);
            continue;
        }
        std::string next = join(cur_dir, part);
        if (!exists(next)) {
            // Data copied from DOS media is often lower case: match ignoring case.
            std::string found = names_.find(cur_dir, part);
            if (!found.empty()) next = join(cur_dir, found);
        }
        cur_dir = next;
    }
    return cur_dir;
}

bool HostFileSystem::exact_parts(std::string_view path, std::string* dir, std::string* name) const {
    const bool rooted = path.starts_with('\\') || path.starts_with('/');
    const std::string& cur = path.starts_with('\\') ? drive_root_ : path.starts_with('/') ? kRoot : cwd_;
    std::string_view rel = rooted ? path.substr(1) : path;
    std::string r(rel);
    std::replace(r.begin(), r.end(), '\\', '/');
    if (!plain_parts(r)) return false;
    const size_t cut = r.find_last_of('/');
    if (cut == std::string::npos) {
        *dir = cur;
        *name = std::move(r);
    } else {
        *dir = join(cur, r.substr(0, cut));
        *name = r.substr(cut + 1);
    }
    return true;
}

int HostFileSystem::dir_handle(const std::string& dir) {
    if (dir_fd_ >= 0 && dir_fd_path_ == dir) return dir_fd_;
    drop_dir_handle();
    const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    dir_fd_ = fd;
    dir_fd_path_ = dir;
    return fd;
}

void HostFileSystem::drop_dir_handle() {
    if (dir_fd_ >= 0) ::close(dir_fd_);
    dir_fd_ = -1;
    dir_fd_path_.clear();
}

// The same checks as the path look-up: only a regular file that is not a
// link is opened here; anything else, and a name that is missing as written,
// goes the path's way.
int HostFileSystem::open_input_in(const std::string& dir, const std::string& name, int* fd, uint64_t* size) {
    const int dfd = dir_handle(dir);
    if (dfd < 0) return kTakePath;
    struct stat st;
    if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode)) return kTakePath;
        const int f = ::openat(dfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (f < 0) return errno == ELOOP ? kTakePath : open_error(join(dir, name), errno);
        return keep_regular(f, false, fd, size);
    }
    if (errno != ENOENT) return kTakePath;
    bool dir_found = false;
    if (!names_.find(dir, name, &dir_found).empty() || !dir_found) return kTakePath;
    return kFileNotFound;
}

void HostFileSystem::changed_dir_of(const std::string& host) {
    names_.forget(parent_of(host));
    // The kept directory, or one above it, may be renamed or removed.
    if (dir_fd_ >= 0 && (dir_fd_path_ == host || dir_fd_path_.starts_with(host + "/"))) drop_dir_handle();
}

int HostFileSystem::missing_error(const std::string& host) const { return open_error(host, ENOENT); }

int HostFileSystem::change_dir(std::string_view path) {
    if (holds_zero(path)) return kBadFileName;
    std::string host = resolve(path);
    if (!is_dir(host)) return kPathNotFound;
    char buf[4096];
    if (::realpath(host.c_str(), buf)) host = buf;
    cwd_ = host;
    return kOk;
}

int HostFileSystem::make_dir(std::string_view path) {
    if (holds_zero(path)) return kBadFileName;
    std::string host = resolve(path);
    changed_dir_of(host);
    if (::mkdir(host.c_str(), 0777) == 0) return kOk;
    if (errno == EEXIST) return kPathFileAccess;
    if (errno == ENOENT) return kPathNotFound;
    return error_number_from_errno(errno);
}

int HostFileSystem::list(std::string_view pattern, bool include_dirs, std::vector<DirEntry>* out) {
    out->clear();
    if (holds_zero(pattern)) return kBadFileName;
    std::string p(pattern);
    std::replace(p.begin(), p.end(), '/', '\\');
    size_t cut = p.find_last_of('\\');
    std::string dir = cut == std::string::npos ? "" : p.substr(0, cut == 0 ? 1 : cut);
    std::string wild = cut == std::string::npos ? p : p.substr(cut + 1);
    std::string host = dir.empty() ? cwd_ : resolve(dir);
    DIR* d = ::opendir(host.c_str());
    if (!d) return errno == ENOENT ? kPathNotFound : error_number_from_errno(errno);
    ++list_reads_;
    std::vector<std::pair<std::string, std::string>> names;  // DOS name, host name
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (!is_dos_name(n)) continue;
        std::string u = upper_ascii(n);
        if (dos_match(wild, u)) names.emplace_back(u, n);
    }
    ::closedir(d);
    // A stable order; of two names differing only in case the upper-case one stays.
    std::sort(names.begin(), names.end());
    for (size_t k = 0; k < names.size(); ++k) {
        if (!out->empty() && out->back().name == names[k].first) continue;
        std::string full = join(host, names[k].second);
        struct stat st;
        if (::stat(full.c_str(), &st) != 0) continue;
        DirEntry ent;
        ent.name = names[k].first;
        if (S_ISDIR(st.st_mode)) {
            if (!include_dirs) continue;
            ent.attr = kAttrDirectory;
        } else if (S_ISREG(st.st_mode)) {
            ent.attr = kAttrArchive;
            if (::access(full.c_str(), W_OK) != 0) ent.attr |= kAttrReadOnly;
        } else {
            continue;
        }
        out->push_back(ent);
    }
    return kOk;
}

int HostFileSystem::attributes(std::string_view path, uint8_t* attr) {
    if (holds_zero(path)) return kBadFileName;
    std::string host = resolve(path);
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return missing_error(host);
    if (S_ISDIR(st.st_mode)) {
        *attr = kAttrDirectory;
    } else {
        *attr = kAttrArchive;
        if (::access(host.c_str(), W_OK) != 0) *attr |= kAttrReadOnly;
    }
    return kOk;
}

int HostFileSystem::open(std::string_view path, OpenMode mode, std::unique_ptr<File>* out) {
    if (holds_zero(path)) return kBadFileName;
    int fd = -1;
    uint64_t size = 0;
    if (std::string dir, name; mode == OpenMode::Read && exact_parts(path, &dir, &name)) {
        const int e = open_input_in(dir, name, &fd, &size);
        if (e != kTakePath) {
            if (e) return e;
            *out = std::make_unique<HostFile>(fd, size, open_files_);
            return kOk;
        }
    }
    Seen seen;
    std::string host = resolve(path, &seen);
    if (mode == OpenMode::Read) {
        // A day without orders costs no more than the look-up that found it missing.
        if (seen == Seen::Missing) return kFileNotFound;
        if (int e = open_input(host, seen == Seen::Regular, &fd, &size)) return e;
    } else {
        bool named = false;
        int e = open_output(host, mode, &fd, &size, &named);
        if (named) changed_dir_of(host);
        if (e) return e;
    }
    *out = std::make_unique<HostFile>(fd, size, open_files_);
    return kOk;
}

int HostFileSystem::remove(std::string_view path) {
    if (holds_zero(path)) return kBadFileName;
    std::string host = resolve(path);
    if (is_dir(host)) return kPathFileAccess;
    changed_dir_of(host);
    if (::unlink(host.c_str()) == 0) return kOk;
    return errno == ENOENT ? missing_error(host) : error_number_from_errno(errno);
}

int HostFileSystem::rename(std::string_view from, std::string_view to) {
    if (holds_zero(from) || holds_zero(to)) return kBadFileName;
    std::string a = resolve(from), b = resolve(to);
    if (!exists(a)) return missing_error(a);
    if (exists(b)) return kFileAlreadyExists;  // DOS never replaces a file on rename
    changed_dir_of(a);
    changed_dir_of(b);
    if (::rename(a.c_str(), b.c_str()) == 0) return kOk;
    return error_number_from_errno(errno);
}

void HostFileSystem::close_all() {
    drop_dir_handle();
    Registry::Link& ring = open_files_->ring;
    for (Registry::Link* l = ring.next; l != &ring; l = l->next) l->close_now();
}

std::string HostFileSystem::current_dir_text() {
    if (utf8_names_) return cp437_from_utf8(cwd_);
    std::string out;
    for (char ch : cwd_) {
        const auto b = static_cast<uint8_t>(ch);
        const int code = b < 0x80 ? (b < 32 || b == 127 ? '?' : b) : high_bytes_[b - 0x80];
        out += code < 0 ? '?' : static_cast<char>(code);
    }
    return out;
}

}  // namespace qvx
