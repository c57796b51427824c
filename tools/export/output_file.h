// A file the export makes: written under a temporary name beside its own and
// given its own name only when it is complete, so an interrupted or failed
// export leaves no half file and never replaces an older one. The new file
// is created exclusively, so it is never reached through a link; a link
// standing at its own name is replaced, and the file it led to keeps its bytes.
#pragma once
#include <cstdio>
#include <string>

namespace qvx::exporter {

class OutputFile {
public:
    explicit OutputFile(std::string target) : target_(std::move(target)) {}
    ~OutputFile() { abandon(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file; false with *error set when it cannot be.
    bool create(std::string* error);
    // Opened for writing; null once closed.
    std::FILE* stream() { return stream_; }
    // The stream is closed elsewhere; the file is still the one to commit.
    void release_stream() { stream_ = nullptr; }
    const std::string& temporary() const { return temporary_; }
    const std::string& target() const { return target_; }
    // Closes the stream (when open) and checks every write went through.
    bool close(std::string* error);
    // Gives the complete file its own name.
    bool commit(std::string* error);
    // Removes the temporary file, if any.
    void abandon();

private:
    std::string target_, temporary_;
    std::string resolved_;  // target_ in its directory's real path
    std::FILE* stream_ = nullptr;
    bool write_failed_ = false;
};

}  // namespace qvx::exporter
