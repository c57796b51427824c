// Case-insensitive name lookup in host directories: each directory is read
// once into an index of its names, which is kept as long as the directory
// has not changed on disk, so a lookup costs the same with 1 or 20 000 names.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace qvx {

class NameIndex {
public:
    // The name in directory dir (a host path) that equals name ignoring
    // ASCII case, the smallest of several; "" when there is none. *dir_found
    // tells whether dir is a directory at all.
    std::string find(const std::string& dir, const std::string& name, bool* dir_found = nullptr);
    // The program itself changed the directory: its index is read again.
    void forget(const std::string& dir) { dirs_.erase(dir); }
    // Whole directories read so far.
    uint64_t reads() const { return reads_; }

private:
    struct Stamp {
        dev_t dev = 0;
        ino_t ino = 0;
        timespec mtime{}, ctime{};
    };
    struct Entry {
        Stamp stamp;
        bool racy = false;  // changed within the clock tick it was read in
        uint64_t last_use = 0;
        std::unordered_map<std::string, std::string> names;  // upper case -> as stored
    };
    static constexpr size_t kMaxDirs = 32;
    bool read(const std::string& dir, const struct stat& st, Entry* e);
    void make_room();

    std::unordered_map<std::string, Entry> dirs_;
    uint64_t reads_ = 0, tick_ = 0;
};

}  // namespace qvx
