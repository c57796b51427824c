// The fake platform's non-trivial parts.
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace qvx {

// Feeds queued keys to the program and runs its file operations on a real host directory where
// failures and a full disk can be staged. Operations such as open, list and remove first go
// through check, which applies the failure rules; then rooted adapts the path and the host does
// the work. An opened file is wrapped in a FakeFile, whose reads and writes meet the same rules
// and draw on the same room. The registry of open files is shared and locked because a twin may
// work on another thread.
std::string FakeKeyboard::poll(int timeout_ms) {
    last_wait_ms = timeout_ms;
    if (!keys.empty()) {
        idle_polls = 0;
        std::string k = keys.front();
        keys.pop_front();
        // Without a lock-state source the Ins key flips the Insert toggle.
        if (k.size() == 2 && k[0] == '\0' && k[1] == 'R') flags ^= kInsert;
        return k;
    }
    // Even a poll with no wait moves the clock by 1 ms, so a program that polls in a loop until
    // some time has passed gets there.
    if (clock) clock->now_ms += timeout_ms > 0 ? timeout_ms : 1;
    if (on_idle) on_idle();
    // The queue is no longer empty, so the inner call takes the key at once and goes no deeper.
    if (answer_at_once && !keys.empty()) return poll(timeout_ms);
    // Finding a key resets the count, so only empty polls in a row add up: with a limit of 2000
    // the 2001st throws.
    if (++idle_polls > idle_limit) throw KeysExhausted{};
    return "";
}

namespace {

class FakeFile : public File {
public:
    using Registry = FakeFileSystem::Registry;
    FakeFile(std::unique_ptr<File> f, FakeFileSystem& fs, std::string path, std::shared_ptr<Registry> registry,
             bool beside)
        : f_(std::move(f)), fs_(fs), path_(std::move(path)), registry_(std::move(registry)) {
        std::lock_guard lock(registry_->mutex);
        registry_->files[this] = {registry_->opens++, beside, true};
    }
    // The entry goes before the members are destroyed, so open_files cannot ask a file that is
    // already gone whether it is open.
    ~FakeFile() override {
        std::lock_guard lock(registry_->mutex);
        registry_->files.erase(this);
    }
    int read(void* b, size_t n, size_t* got) override {
        *got = 0;
        if (int e = fs_.check(FsOp::Read, path_)) return e;
        return f_->read(b, n, got);
    }
    int write(const void* b, size_t n) override {
        if (int e = fs_.check(FsOp::Write, path_)) return e;
        if (int e = fs_.check(FsOp::ShortWrite, path_)) {
            // The half is rounded down: 5 bytes put 2 on disk, and a single byte puts none. The
            // rule's error is returned whatever the host said.
            if (n / 2 > 0) f_->write(b, n / 2);
            return e;
        }
        if (fs_.room() < 0) return f_->write(b, n);
        // Position and length are both needed because overwriting existing bytes takes no room;
        // only growth does.
        uint64_t pos = 0, len = 0;
        if (int e = f_->tell(&pos)) return e;
        if (int e = f_->length(&len)) return e;
        size_t fits = fs_.take_room(pos, n, len);
        if (fits > 0)
            if (int e = f_->write(b, fits)) return e;
        if (fits == n) return kOk;
        // The bytes that fit are already in the file when the error is returned.
        ++fs_.disk_full_hits;
        return kDiskFull;
    }
    int seek(uint64_t o) override {
        if (int e = fs_.check(FsOp::Seek, path_)) return e;
        return f_->seek(o);
    }
    int tell(uint64_t* o) override { return f_->tell(o); }
    int truncate(uint64_t l) override {
        if (int e = fs_.check(FsOp::Truncate, path_)) return e;
        uint64_t old = 0;
        // The old length has to be read before the cut, or the number of bytes freed would be
        // lost.
        if (int e = f_->length(&old)) return e;
        if (int e = f_->truncate(l)) return e;
        if (l < old) fs_.give_room(old - l);  // a longer file is sparse: no room taken
        return kOk;
    }
    int length(uint64_t* l) override {
        if (int e = fs_.check(FsOp::Length, path_)) return e;
        return f_->length(l);
    }
    int close() override {
        // Closing again goes straight to the host, so it neither uses up a Close rule nor shows in
        // the trace.
        if (!f_->is_open()) return f_->close();
        int e = fs_.check(FsOp::Close, path_);
        int c = f_->close();
        std::lock_guard lock(registry_->mutex);
        registry_->files[this].open = false;
        // The file is closed by now in either case; a rule's error takes precedence over the
        // host's result.
        return e ? e : c;
    }
    bool is_open() const override { return f_->is_open(); }

private:
    std::unique_ptr<File> f_;
    FakeFileSystem& fs_;
    std::string path_;
    std::shared_ptr<Registry> registry_;
};


}  // namespace

FsOp open_kind(OpenMode m) {
    switch (m) {
        case OpenMode::Read: return FsOp::OpenRead;
        case OpenMode::Write: return FsOp::OpenWrite;
        case OpenMode::Append: return FsOp::OpenAppend;
        case OpenMode::ReadWrite: break;
    }
    return FsOp::OpenReadWrite;
}

std::vector<uint64_t> FakeFileSystem::open_files() const {
    std::vector<uint64_t> open;
    std::lock_guard lock(handed_out_->mutex);
    // A twin's file is in use on its thread: its state is asked of it there.
    for (const auto& [f, entry] : handed_out_->files)
        if (entry.beside ? entry.open : f->is_open()) open.push_back(entry.serial);
    return open;
}

// Without rules to meet, the host's own twin is enough. Otherwise a new fake starts in the current
// directory with the same root and no room limit. Sharing wins over twin_failures when both are
// set; the copied rules count down on their own, so another twin starts with full counts.
std::unique_ptr<FileSystem> FakeFileSystem::twin() {
    if (!with_twin) return nullptr;
    if (twin_failures.empty() && !twin_shares_failures) return host_.twin();
    auto t = std::make_unique<FakeFileSystem>(host_.current_dir());
    t->root_ = root_;
    if (twin_shares_failures) {
        t->shares_with_ = this;
    } else {
        t->rules_ = twin_failures;
    }
    return t;
}

int FakeFileSystem::hits() const {
    std::lock_guard lock(mutex_);
    return failures_hit;
}

size_t FakeFileSystem::traced() const {
    std::lock_guard lock(mutex_);
    return calls.size();
}

int FakeFileSystem::check(FsOp op, std::string_view path) {
    // A sharing twin goes directly to its owner's rules, past before_call and its own rules_.
    if (shares_with_) return shares_with_->match(op, path, true);
    if (before_call) before_call();
    return match(op, path, false);
}

int FakeFileSystem::match(FsOp op, std::string_view path, bool beside) {
    std::lock_guard lock(mutex_);
    if (tracing) calls.push_back({op, std::string(path), beside});
    std::string p = upper_ascii(path);
    // The first rule that is due decides, and later ones are then not counted. With after = 2 and
    // times = 1, two matching operations succeed, the third fails and removes the rule, and the
    // fourth succeeds. A rule still counting down lets the search go on to the next.
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (it->op != op) continue;
        if (!it->path_part.empty() && p.find(upper_ascii(it->path_part)) == std::string::npos) continue;
        if (it->after > 0) {
            --it->after;
            continue;
        }
        // The error is copied first because erasing the rule invalidates the iterator. A times of
        // -1 never counts down, so that rule stays.
        int e = it->error;
        if (it->times > 0 && --it->times == 0) rules_.erase(it);
        ++failures_hit;
        return e;
    }
    return 0;
}

void FakeFileSystem::set_root(const std::string& host_dir) {
    // Resolved to the same form as in at_root, which compares the two paths as text; a symbolic
    // link in one would otherwise make them differ.
    root_ = std::filesystem::weakly_canonical(host_dir).string();
}

bool FakeFileSystem::at_root() {
    if (root_.empty()) return host_.at_root();
    return std::filesystem::weakly_canonical(host_.current_dir()).string() == root_;
}

std::string FakeFileSystem::rooted(std::string_view path) const {
    // Only a leading backslash is redirected: with the root "/tmp/x", "\DATA" becomes
    // "/tmp/x/DATA". Relative and host paths pass unchanged.
    if (root_.empty() || path.empty() || path[0] != '\\') return std::string(path);
    return root_ + "/" + std::string(path.substr(1));
}

int FakeFileSystem::change_dir(std::string_view p) {
    if (int e = check(FsOp::ChangeDir, p)) return e;
    return host_.change_dir(rooted(p));
}
int FakeFileSystem::make_dir(std::string_view p) {
    if (int e = check(FsOp::MakeDir, p)) return e;
    return host_.make_dir(rooted(p));
}
int FakeFileSystem::list(std::string_view pattern, bool dirs, std::vector<DirEntry>* out) {
    if (int e = check(FsOp::List, pattern)) return e;
    return host_.list(rooted(pattern), dirs, out);
}
int FakeFileSystem::attributes(std::string_view p, uint8_t* a) {
    if (int e = check(FsOp::Attributes, p)) return e;
    return host_.attributes(rooted(p), a);
}
size_t FakeFileSystem::take_room(uint64_t pos, size_t n, uint64_t len) {
    if (room_ < 0) return n;
    // With 10 bytes of room, writing 20 bytes at 95 into a file of 100 gives a limit of 110. So 15
    // bytes fit: 5 overwrite, 10 extend the file, and the room drops to 0.
    uint64_t limit = len + static_cast<uint64_t>(room_);  // the longest the file can grow
    uint64_t end = std::min<uint64_t>(pos + n, limit);
    // The write starts at or beyond the furthest point the file can reach, or has no bytes.
    if (end <= pos) return 0;
    if (end > len) room_ -= static_cast<int64_t>(end - len);
    return static_cast<size_t>(end - pos);
}

uint64_t FakeFileSystem::host_size(std::string_view p) {
    std::error_code ec;
    auto n = std::filesystem::file_size(host_path(p), ec);
    // A size that cannot be read counts as 0, so a missing file gives no room back.
    return ec ? 0 : static_cast<uint64_t>(n);
}

int FakeFileSystem::open(std::string_view p, OpenMode m, std::unique_ptr<File>* out) {
    if (int e = check(FsOp::Open, p)) return e;
    if (int e = check(open_kind(m), p)) return e;
    // Opening for writing empties the file, so its size is taken beforehand, and given back only
    // once the host's open has succeeded. host_size applies the root itself and therefore gets the
    // plain path.
    uint64_t old = room_ >= 0 && m == OpenMode::Write ? host_size(p) : 0;
    std::unique_ptr<File> f;
    if (int e = host_.open(rooted(p), m, &f)) return e;
    give_room(old);  // truncated
    // A twin's files opened to write are handed out in the name of the file
    // system it came from; those it only reads (ahead, at its own pace) are not.
    const bool beside = shares_with_ && m != OpenMode::Read;
    auto& registry = beside ? shares_with_->handed_out_ : handed_out_;
    *out = std::make_unique<FakeFile>(std::move(f), *this, std::string(p), registry, beside);
    return 0;
}
int FakeFileSystem::remove(std::string_view p) {
    if (int e = check(FsOp::Remove, p)) return e;
    uint64_t old = room_ >= 0 ? host_size(p) : 0;
    if (int e = host_.remove(rooted(p))) return e;
    give_room(old);
    return kOk;
}
int FakeFileSystem::rename(std::string_view a, std::string_view b) {
    // Rules are matched against the old name only.
    if (int e = check(FsOp::Rename, a)) return e;
    return host_.rename(rooted(a), rooted(b));
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        std::ostringstream name;
        name << "qvxtest-" << std::hex << rd() << rd();
        auto p = base / name.str();
        // False means the directory already exists, so another name is tried; other errors throw,
        // which ends the loop.
        if (std::filesystem::create_directory(p)) {
            path_ = p.string();
            break;
        }
    }
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& rel, std::string_view bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that could not be opened inserts nothing, which leaves the empty string.
    s << in.rdbuf();
    return s.str();
}

std::string TempDir::read(const std::string& rel) const {
    return read_host_file((std::filesystem::path(path_) / rel).string());
}

bool TempDir::exists(const std::string& rel) const {
    return std::filesystem::exists(std::filesystem::path(path_) / rel);
}

std::string row_text(const ScreenGrid& g, int row) {
    std::string r;
    for (int c = 0; c < ScreenGrid::kCols; ++c) r += static_cast<char>(g.char_at(row, c));
    return r;
}

}  // namespace qvx
