// Keyboard service: keys in the PC encoding and the lock/shift state byte.
#pragma once
#include <cstdint>
#include <string>

namespace qvx {

// Shift-state bits as the PC keyboard reports them.
enum ShiftBits : uint8_t {
    kShiftRight = 1, kShiftLeft = 2, kCtrl = 4, kAlt = 8,
    kScrollLock = 16, kNumLock = 32, kCapsLock = 64, kInsert = 128,
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Waits up to timeout_ms (0: no wait) for a key. Returns "" for none, one
    // code page 437 character, or "\0" followed by the scan character.
    virtual std::string poll(int timeout_ms) = 0;
    virtual uint8_t shift_state() = 0;
    virtual void set_shift_state(uint8_t flags) = 0;
};

}  // namespace qvx
