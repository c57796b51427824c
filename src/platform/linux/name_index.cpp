// The directory name index and the test that keeps it true.
#include "platform/linux/name_index.h"

#include <dirent.h>
#include <time.h>

#include "platform/file_system.h"

namespace qvx {

namespace {


bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

std::string NameIndex::find(const std::string& dir, const std::string& name, bool* dir_found) {
    struct stat st;
    bool is_dir = ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (dir_found) *dir_found = is_dir;
    if (!is_dir) {
        dirs_.erase(dir);
        return "";
    }
    auto it = dirs_.find(dir);
    if (it != dirs_.end()) {
        const Stamp& s = it->second.stamp;
        bool same = s.dev == st.st_dev && s.ino == st.st_ino && same_time(s.mtime, st.st_mtim) &&
                    same_time(s.ctime, st.st_ctim);
        if (!same || it->second.racy) {
            dirs_.erase(it);
            it = dirs_.end();
        }
    }
    if (it == dirs_.end()) {
        make_room();
        Entry e;
        if (!read(dir, st, &e)) return "";
        it = dirs_.emplace(dir, std::move(e)).first;
    }
    it->second.last_use = ++tick_;
    auto n = it->second.names.find(upper_ascii(name));
    return n == it->second.names.end() ? "" : n->second;
}

bool NameIndex::read(const std::string& dir, const struct stat& st, Entry* e) {
    // The file system stamps changes with this clock. A directory changed in
    // the tick it is read in may change again with the same stamp, unseen, so
    // its index is not trusted beyond this lookup.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    ++reads_;
    while (dirent* ent = ::readdir(d)) {
        std::string n = ent->d_name;
        if (n == "." || n == "..") continue;
        auto [at, fresh] = e->names.emplace(upper_ascii(n), n);
        if (!fresh && n < at->second) at->second = n;
    }
    ::closedir(d);
    e->stamp = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
    e->racy = !before(st.st_mtim, now) || !before(st.st_ctim, now);
    return true;
}

void NameIndex::make_room() {
    while (dirs_.size() >= kMaxDirs) {
        auto oldest = dirs_.begin();
        for (auto it = dirs_.begin(); it != dirs_.end(); ++it)
            if (it->second.last_use < oldest->second.last_use) oldest = it;
        dirs_.erase(oldest);
    }
}

}  // namespace qvx
