// Temporary files renamed into place.
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace qvx::exporter {

namespace {

namespace fs = std::filesystem;

std::string reason(int err) { return std::strerror(err); }

}  // namespace

bool OutputFile::create(std::string* error) {
    // The directory as it really is: a link on the way to it is the user's
    // own arrangement (and the database library refuses a name with one),
    // while the file itself is never reached through a link.
    std::error_code ec;
    const fs::path given(target_);
    const fs::path dir = given.parent_path().empty() ? fs::current_path(ec) : fs::canonical(given.parent_path(), ec);
    if (ec) {
        *error = target_ + ": " + ec.message();
        return false;
    }
    const fs::path target = dir / given.filename();
    resolved_ = target.string();
    std::random_device seed;
    std::mt19937_64 pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(pick() & 0xFFFFFFFFFFFFull));
        const fs::path tmp = target.parent_path() / ("." + target.filename().string() + suffix);
        // "x": created here or not at all; never a file that was there, nor through a link.
        errno = 0;
        std::FILE* f = std::fopen(tmp.c_str(), "wbx");
        if (f) {
            temporary_ = tmp.string();
            stream_ = f;
            return true;
        }
        if (errno != EEXIST) {
            *error = target_ + ": " + reason(errno);
            return false;
        }
    }
    *error = target_ + ": no temporary name is free";
    return false;
}

bool OutputFile::close(std::string* error) {
    if (!stream_) return true;
    const bool failed = std::ferror(stream_) != 0;
    const int err = errno;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (failed || !closed) {
        write_failed_ = true;
        *error = target_ + ": " + reason(failed ? err : errno);
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string* error) {
    if (!close(error)) return false;
    if (write_failed_ || temporary_.empty()) return false;
    std::error_code ec;
    fs::rename(temporary_, resolved_, ec);
    if (ec) {
        *error = target_ + ": " + ec.message();
        return false;
    }
    temporary_.clear();
    return true;
}

void OutputFile::abandon() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (temporary_.empty()) return;
    std::error_code ec;
    fs::remove(temporary_, ec);
    temporary_.clear();
}

}  // namespace qvx::exporter
