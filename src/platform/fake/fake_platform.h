// The fake platform for tests: a readable grid, a key queue, a settable clock,
// a real temporary directory and a file system that fails on demand.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/host_file_system.h"
#include "platform/platform.h"

namespace qvx {

class FakeDisplay : public Display {
public:
    bool mono = false;
    int presents = 0, shutdowns = 0, restarts = 0;
    bool is_shut_down = false;
    ScreenGrid shown;          // the grid as last presented
    std::string console;       // text written after shutdown
    bool monochrome() const override { return mono; }
    void present(const ScreenGrid& g) override {
        shown = g;
        ++presents;
    }
    void shutdown() override {
        if (!is_shut_down) ++shutdowns;
        is_shut_down = true;
    }
    void write_console(std::string_view t) override { console += t; }
    void restart() override {
        is_shut_down = false;
        ++restarts;
    }
};

class FakeClock : public Clock {
public:
    std::string date_text = "03-15-1994";
    std::string time_text = "13:05:09";
    int64_t now_ms = 0;
    int64_t step_ms = 0;  // time that passes with every reading of the clock
    std::string date() override { return date_text; }
    std::string time() override { return time_text; }
    int64_t monotonic_ms() override { return now_ms += step_ms; }
    int ms_to_next_second() override { return 1000 - static_cast<int>(now_ms % 1000); }
};

// Thrown when a test's keys have run out and the program keeps waiting.
struct KeysExhausted {};

class FakeKeyboard : public Keyboard {
public:
    std::deque<std::string> keys;
    uint8_t flags = 0;
    // Empty polls allowed once the queue is empty before KeysExhausted.
    int idle_limit = 2000;
    int idle_polls = 0;
    // Called on every poll that finds no key (tests change the world here).
    std::function<void()> on_idle;
    // A key that on_idle queues answers the poll that called it, as a key
    // pressed during that wait would; otherwise the next poll gets it.
    bool answer_at_once = false;
    int last_wait_ms = 0;  // how long the last poll was asked to wait (0: a glance)
    FakeClock* clock = nullptr;  // advanced by the wait of an empty poll

    // Queues ordinary characters, one key each.
    void type(std::string_view chars) {
        for (char c : chars) keys.emplace_back(1, c);
    }
    // Queues an extended key by its scan character, e.g. press(';') for F1.
    void press(char scan) { keys.push_back(std::string(1, '\0') + scan); }

    std::string poll(int timeout_ms) override;
    uint8_t shift_state() override { return flags; }
    void set_shift_state(uint8_t f) override { flags = f; }
};

class FakeSound : public Sound {
public:
    int alerts = 0, beeps = 0;
    void alert() override { ++alerts; }
    void beep() override { ++beeps; }
};

class FakeProcess : public Process {
public:
    std::vector<std::string> shells;       // directories the shell ran in
    std::vector<std::string> execs;        // programs started in our place
    int exec_error = 0;                    // 0: exec "succeeds" (ProgramExit{0})
    std::function<void()> in_shell;        // what the user does in the shell
    int terminate = 0;                     // the terminating signal that "arrived"
    int termination_requested() override { return terminate; }
    int run_shell(const std::string& dir) override {
        shells.push_back(dir);
        if (in_shell) in_shell();
        return 0;
    }
    int exec_program(const std::string& path, const std::string&) override {
        execs.push_back(path);
        if (exec_error) return exec_error;
        throw ProgramExit{0};
    }
    [[noreturn]] void exit_program(int status) override { throw ProgramExit{status}; }
};

// Which operation a failure rule applies to.
enum class FsOp {
    Open,  // in any mode
    Read,
    Write,
    Seek,
    Length,
    Truncate,
    MakeDir,
    Remove,
    Rename,
    List,
    ChangeDir,
    Attributes,
    OpenRead,  // an open in that mode only
    OpenWrite,
    OpenAppend,
    OpenReadWrite,
    ShortWrite,  // a write that puts the first half of its bytes on disk, then fails
    Close,       // the file is closed all the same, as the host does
};
// The mode-specific kind of an open.
FsOp open_kind(OpenMode m);

// The real file system below a temporary directory, with failure rules and a
// disk of limited room.
class FakeFileSystem : public FileSystem {
public:
    struct Rule {
        FsOp op;
        int error;
        std::string path_part;  // empty: any path
        int times;              // -1: until cleared
        int after = 0;          // matching operations that succeed first
    };
    explicit FakeFileSystem(const std::string& host_dir) : host_(host_dir) {}

    // Makes the next `times` operations of kind op on a path containing
    // path_part (upper case compare) fail with error, once `after` of them
    // have succeeded.
    void fail(FsOp op, int error, std::string path_part = "", int times = -1, int after = 0) {
        std::lock_guard lock(mutex_);
        rules_.push_back({op, error, std::move(path_part), times, after});
    }
    void clear_failures() {
        std::lock_guard lock(mutex_);
        rules_.clear();
    }
    // A twin for reading ahead and writing behind: the host's, past the
    // failure rules and the trace (none unless a test asks, so the
    // operations stay in one order); with twin_failures, a fake of its own
    // with those rules, which only the thread that takes it meets; with
    // twin_shares_failures, a fake that meets this one's rules, counted
    // with this one's operations (the nth write of a file fails whichever
    // thread makes it), whose operations join the trace and whose files
    // opened to write are among open_files(). The room is not shared. A twin
    // lives no longer than this file system.
    bool with_twin = false;
    std::vector<Rule> twin_failures;
    bool twin_shares_failures = false;
    std::unique_ptr<FileSystem> twin() override;
    // Failures met here and by a twin that shares the rules; while such a
    // twin may be at work on another thread, read it through hits().
    int failures_hit = 0;
    int hits() const;

    // Every operation that met the failure rules, in order, while tracing
    // (an open counts twice: as Open and as its mode's kind). Operations on
    // one file keep their order whichever thread makes them; while a twin
    // that shares the rules may be at work, count them through traced().
    struct Call {
        FsOp op;
        std::string path;
        bool beside = false;  // made through a twin that shares the rules
    };
    bool tracing = false;
    std::vector<Call> calls;
    size_t traced() const;
    // Called before every such operation made here, not by a twin (tests
    // watch the program here).
    std::function<void()> before_call;
    // The files opened through this file system, and those opened to write
    // through a twin that shares the rules, that are still open, each by the
    // number of its open (0 for the first).
    std::vector<uint64_t> open_files() const;

    // The room left on the disk in bytes, -1 (the default) for no limit.
    // Writes that make a file longer use it up; a write that needs more than
    // is left writes what fits and fails with kDiskFull, as a disk that
    // fills does; truncating and removing files give their bytes back.
    void set_room(int64_t bytes) { room_ = bytes; }
    int64_t room() const { return room_; }
    int disk_full_hits = 0;  // writes cut short because the room ran out
    // A write of n bytes at pos into a file of len bytes: how many fit, the
    // room taken for them.
    size_t take_room(uint64_t pos, size_t n, uint64_t len);
    void give_room(uint64_t bytes) {
        if (room_ >= 0) room_ += static_cast<int64_t>(bytes);
    }

    // Makes host_dir the root directory: DOS paths beginning with a backslash
    // start there and at_root() is true there, instead of at the host's "/".
    // Host paths (as current_dir() gives them) are not affected.
    void set_root(const std::string& host_dir);

    std::string current_dir() override { return host_.current_dir(); }
    std::string current_dir_text() override { return host_.current_dir_text(); }
    bool at_root() override;
    int change_dir(std::string_view p) override;
    int make_dir(std::string_view p) override;
    int list(std::string_view pattern, bool dirs, std::vector<DirEntry>* out) override;
    int attributes(std::string_view p, uint8_t* a) override;
    int open(std::string_view p, OpenMode m, std::unique_ptr<File>* out) override;
    int remove(std::string_view p) override;
    int rename(std::string_view a, std::string_view b) override;
    void close_all() override { host_.close_all(); }
    std::string host_path(std::string_view p) override { return host_.host_path(rooted(p)); }

    int check(FsOp op, std::string_view path);  // 0 or the error of a matching rule
    HostFileSystem& host() { return host_; }

    // Every file handed out and not yet destroyed, with the number of its
    // open (shared: a file may outlive the file system, and a twin that
    // shares the rules hands the files it writes out here too).
    struct Registry {
        struct Entry {
            uint64_t serial;
            bool beside;  // a twin's, used on its thread: open as its close left it
            bool open;
        };
        std::mutex mutex;
        std::map<const File*, Entry> files;
        uint64_t opens = 0;
    };

private:
    std::string rooted(std::string_view path) const;  // a root path below root_
    uint64_t host_size(std::string_view path);        // 0 when missing
    // The rules met and the call traced, under mutex_ (beside: for a twin).
    int match(FsOp op, std::string_view path, bool beside);
    HostFileSystem host_;
    mutable std::mutex mutex_;  // rules_, failures_hit and calls, for a twin that shares them
    std::vector<Rule> rules_;
    FakeFileSystem* shares_with_ = nullptr;  // a twin's: whose rules it meets
    int64_t room_ = -1;
    std::string root_;  // empty: the host's "/"
    std::shared_ptr<Registry> handed_out_ = std::make_shared<Registry>();
};

// A temporary directory removed with everything in it at the end of a test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    // Writes a file below the directory (parents created), bytes as given.
    void write(const std::string& rel, std::string_view bytes) const;
    std::string read(const std::string& rel) const;  // "" when missing
    bool exists(const std::string& rel) const;

private:
    std::string path_;
};

struct FakePlatform {
    TempDir dir;
    FakeDisplay display;
    FakeKeyboard keyboard;
    FakeClock clock;
    FakeFileSystem fs{dir.path()};
    FakeProcess process;
    FakeSound sound;
    Platform platform{display, keyboard, clock, fs, process, sound};
    FakePlatform() { keyboard.clock = &clock; }
};

// Every byte of a host file ("" when missing): fixtures and written reports.
std::string read_host_file(const std::string& path);

// Text of one grid row (80 code page 437 characters).
std::string row_text(const ScreenGrid& g, int row);

}  // namespace qvx
