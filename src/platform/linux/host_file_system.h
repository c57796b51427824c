// The real file system: DOS paths mapped onto the host below a current
// directory that the program keeps itself (the process directory is not changed).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/linux/name_index.h"

namespace qvx {

class HostFileSystem : public FileSystem {
public:
    // Starts in host_dir (the process's working directory when empty).
    explicit HostFileSystem(std::string host_dir = "");
    ~HostFileSystem() override;
    HostFileSystem(const HostFileSystem&) = delete;  // it owns a directory handle
    HostFileSystem& operator=(const HostFileSystem&) = delete;

    // The folder that stands for the root of the drive: DOS paths that begin
    // with "\\" start there, and it has no parent in a listing. "/" unless set.
    void set_drive_root(std::string host_dir) { drive_root_ = std::move(host_dir); }

    std::string current_dir() override { return cwd_; }
    std::string current_dir_text() override;
    // How the host's names are encoded: UTF-8 (the default), or the locale's
    // 8-bit set, each byte from 128 on as high_bytes[byte - 128] (its code
    // page 437 code, -1 for none).
    void set_name_charset(bool utf8, const std::array<int16_t, 128>& high_bytes) {
        utf8_names_ = utf8;
        high_bytes_ = high_bytes;
    }
    bool at_root() override { return cwd_ == "/" || cwd_ == drive_root_; }
    int change_dir(std::string_view path) override;
    int make_dir(std::string_view path) override;
    int list(std::string_view pattern, bool include_dirs, std::vector<DirEntry>* out) override;
    int attributes(std::string_view path, uint8_t* attr) override;
    int open(std::string_view path, OpenMode mode, std::unique_ptr<File>* out) override;
    int remove(std::string_view path) override;
    int rename(std::string_view from, std::string_view to) override;
    void close_all() override;
    std::string host_path(std::string_view path) override { return resolve(path); }
    std::unique_ptr<FileSystem> twin() override;

    // Host path of a DOS path: "\" becomes "/", each part that does not exist
    // as written is matched case-insensitively against the directory.
    std::string resolve(std::string_view path) const;
    // Whole directories read so far: listings and the reads that match names
    // ignoring case.
    uint64_t directory_reads() const { return names_.reads() + list_reads_; }

    struct Registry;

private:
    // What resolving saw of the path's last part.
    enum class Seen { Unknown, Regular, Missing };  // Missing: its directory exists
    std::string resolve(std::string_view path, Seen* seen) const;
    int missing_error(const std::string& host) const;
    // The program changes the directory holding host: its names are read again.
    void changed_dir_of(const std::string& host);
    // The host path the DOS path names as written, cut into its directory and
    // last part; false when it has a part that must be looked up otherwise.
    bool exact_parts(std::string_view path, std::string* dir, std::string* name) const;
    // Opens name for reading in dir through the directory's handle. Returns
    // kOk or an error, or kTakePath when the path look-up must decide (a
    // link, no regular file, a name stored in another case, no directory).
    static constexpr int kTakePath = -1;
    int open_input_in(const std::string& dir, const std::string& name, int* fd, uint64_t* size);
    int dir_handle(const std::string& dir);
    void drop_dir_handle();
    std::string cwd_;
    std::string drive_root_ = "/";
    bool utf8_names_ = true;
    std::array<int16_t, 128> high_bytes_{};
    mutable NameIndex names_;
    uint64_t list_reads_ = 0;
    std::shared_ptr<Registry> open_files_;
    // The directory of the last file read, open, so that the next file read
    // there (the next day file of a year) is looked up in it alone. Let go at
    // close_all (so it never outlives a run) and when the program renames or
    // removes it or a directory above it.
    int dir_fd_ = -1;
    std::string dir_fd_path_;
};

// The drive root named by a setting (empty or unset: "/"), as an absolute
// host path; false with why in *error when it names no directory.
bool drive_root_from(const char* value, std::string* root, std::string* error);

}  // namespace qvx
