// File system service with DOS semantics on the host: "\" separates path
// parts, names resolve case-insensitively, listings show upper-case 8.3 names.
// Every operation returns 0 or one of the program's error numbers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// The program's error numbers for failed operations.
enum ErrorNumber : int {
    kOk = 0,
    kBadFileNumber = 52,     // operation on a closed file
    kFileNotFound = 53,
    kBadFileMode = 54,
    kFileAlreadyOpen = 55,
    kDeviceIoError = 57,
    kFileAlreadyExists = 58,
    kDiskFull = 61,
    kInputPastEnd = 62,
    kBadFileName = 64,       // a name no file can have (a zero byte in it)
    kTooManyFiles = 67,
    kPermissionDenied = 70,  // write-protected disk or read-only file
    kPathFileAccess = 75,
    kPathNotFound = 76,
};

// True for the answers of a look-up that finds nothing: no such file, no such path.
inline bool is_missing(int error) { return error == kFileNotFound || error == kPathNotFound; }

// Maps a host errno value to the program's error number.
int error_number_from_errno(int err);

// DOS file attributes.
enum Attribute : uint8_t { kAttrReadOnly = 1, kAttrDirectory = 16, kAttrArchive = 32 };

// Only regular files are opened; a device, FIFO or socket is a failed open
// that never waits. Files opened to be written are never reached through a
// symbolic link or changed through a second hard link: Write puts a new file
// in the place of such a link, the other modes refuse it.
enum class OpenMode {
    Read,       // must exist
    Write,      // created or truncated
    Append,     // created when missing, positioned at the end
    ReadWrite,  // binary access at byte offsets, created when missing
};

class File {
public:
    virtual ~File() = default;
    // Reads up to n bytes at the current position; *got < n at the end.
    virtual int read(void* buf, size_t n, size_t* got) = 0;
    virtual int write(const void* buf, size_t n) = 0;
    // Writes n bytes at offset (the position is then unspecified).
    virtual int write_at(uint64_t offset, const void* buf, size_t n) {
        if (int e = seek(offset)) return e;
        return write(buf, n);
    }
    // Writes the ranges one after the other from offset on, as write_at
    // each would (a file system may do it in one call).
    struct Range {
        const void* data;
        size_t size;
    };
    virtual int write_ranges_at(uint64_t offset, const Range* ranges, size_t count) {
        for (size_t i = 0; i < count; offset += ranges[i].size, ++i)
            if (int e = write_at(offset, ranges[i].data, ranges[i].size)) return e;
        return kOk;
    }
    // Reads up to n bytes at offset (the position is then unspecified).
    virtual int read_at(uint64_t offset, void* buf, size_t n, size_t* got) {
        *got = 0;
        if (int e = seek(offset)) return e;
        return read(buf, n, got);
    }
    virtual int seek(uint64_t offset) = 0;
    virtual int tell(uint64_t* offset) = 0;
    virtual int length(uint64_t* len) = 0;
    // The length the file had when it was opened: what length() said then
    // (a file system that saw it at the open need not ask again).
    virtual int opened_length(uint64_t* len) { return length(len); }
    // Cuts the file (or extends it with zero bytes) to len bytes.
    virtual int truncate(uint64_t len) = 0;
    virtual int close() = 0;
    virtual bool is_open() const = 0;
};

struct DirEntry {
    std::string name;  // upper-case DOS name, e.g. "ACME.SLR"
    uint8_t attr = 0;  // kAttrDirectory for a directory
};

// Paths holding a zero byte are refused with kBadFileName by every operation.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Current directory as the system gives it (a host path).
    virtual std::string current_dir() = 0;
    // The same as code page 437 text for the screen: the characters of the
    // host's names as they are (the nearest plain letter, or "?", for those
    // code page 437 lacks), never their bytes.
    virtual std::string current_dir_text() { return current_dir(); }
    virtual bool at_root() = 0;
    // A relative DOS path, "..", "\" (the root), or a host path that
    // current_dir() returned earlier.
    virtual int change_dir(std::string_view path) = 0;
    virtual int make_dir(std::string_view path) = 0;
    // Directory search: pattern such as "OUTPUT.DIR\*.*" or "*.SLR". Returns
    // matching 8.3 names in a stable order; directories only when asked.
    virtual int list(std::string_view pattern, bool include_dirs, std::vector<DirEntry>* out) = 0;
    virtual int attributes(std::string_view path, uint8_t* attr) = 0;
    virtual int open(std::string_view path, OpenMode mode, std::unique_ptr<File>* out) = 0;
    virtual int remove(std::string_view path) = 0;
    virtual int rename(std::string_view from, std::string_view to) = 0;
    // Closes every open file; later operations on them fail with kBadFileNumber.
    virtual void close_all() = 0;
    // The host path a DOS path resolves to (for starting a program).
    virtual std::string host_path(std::string_view path) = 0;
    // A second file system at the same current directory and drive root,
    // for another thread to open and read files with on its own while this
    // one goes on; null when there is none (then nothing is read ahead).
    virtual std::unique_ptr<FileSystem> twin() { return nullptr; }
};

// True when name fits DOS 8.3 (1-8 characters, optional dot and 1-3 more).
bool is_dos_name(std::string_view name);
// True when name (trailing blanks removed) stays inside the directory it is
// used in: no "\", "/", drive colon or ".." part. Names from outside files
// must pass this before they become part of a path.
bool is_local_name(std::string_view name);
// DOS wildcard match of an 8.3 name against a pattern such as "*.SLR".
bool dos_match(std::string_view pattern, std::string_view name);
// A host name with ASCII letters upper-cased, as DOS compares names; other
// bytes (a host's UTF-8 names) stay as they are.
std::string upper_ascii(std::string_view name);

}  // namespace qvx
