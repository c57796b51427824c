// Lock and shift state of the Linux console (real LEDs); elsewhere nothing.
#pragma once
#include <cstdint>

namespace qvx {

// Console keyboard flags <-> the PC shift-state byte.
uint8_t pc_locks_from_console(uint8_t kbled);       // K_SCROLLLOCK/K_NUMLOCK/K_CAPSLOCK
uint8_t console_locks_from_pc(uint8_t pc_flags);
uint8_t pc_shift_from_console(uint8_t shift_state);  // TIOCLINUX subcode 6 bits

class ConsoleLocks {
public:
    // fd: the terminal; available() is false when it is not a Linux console.
    explicit ConsoleLocks(int fd);
    bool available() const { return available_; }
    // Scroll/Num/Caps Lock and the held Shift/Ctrl/Alt keys as PC bits 0-6.
    uint8_t read() const;
    // Sets Scroll/Num/Caps Lock from PC bits 4-6. Async-signal-safe.
    void write(uint8_t pc_flags) const;

private:
    int fd_;
    bool available_ = false;
};

}  // namespace qvx
