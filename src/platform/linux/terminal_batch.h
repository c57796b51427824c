// One screen update, one write. The terminal library sends every cursor move
// of an update in a write of its own; between begin() and end() its output
// descriptor leads into a memory file instead, and end() hands the whole
// update to the terminal in one write.
#pragma once
#include <string>

namespace qvx {

class WriteBatch {
public:
    // fd is the descriptor the library writes to (the terminal).
    explicit WriteBatch(int fd);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Writes to fd are gathered from now on; false (and they go straight to
    // the terminal as before) when the memory file could not be made.
    bool begin();
    // The terminal is fd again and gets what was gathered, in one write.
    void end();

    // For a fatal signal inside a batch: the terminal is fd again, so the
    // restore strings that follow reach it. Async-signal-safe.
    static void emergency_release();

private:
    int fd_;
    int tty_ = -1;    // the terminal, kept while fd leads elsewhere
    int store_ = -1;  // the memory file that gathers an update
    bool open_ = false;
    std::string bytes_;
};

}  // namespace qvx
