// Lock and shift state of the Linux console through its ioctls.
#include "platform/linux/console_locks.h"

#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <sys/ioctl.h>

#include "platform/keyboard.h"

namespace qvx {

// Translates lock and modifier bits between the Linux console and the PC shift-state byte, flag by
// flag. The constructor probes the terminal once. After a failed probe, read gives 0 and write
// does nothing.
uint8_t pc_locks_from_console(uint8_t kbled) {
    uint8_t f = 0;
    if (kbled & K_SCROLLLOCK) f |= kScrollLock;
    if (kbled & K_NUMLOCK) f |= kNumLock;
    if (kbled & K_CAPSLOCK) f |= kCapsLock;
    return f;
}

uint8_t console_locks_from_pc(uint8_t pc) {
    uint8_t f = 0;
    if (pc & kScrollLock) f |= K_SCROLLLOCK;
    if (pc & kNumLock) f |= K_NUMLOCK;
    if (pc & kCapsLock) f |= K_CAPSLOCK;
    return f;
}

uint8_t pc_shift_from_console(uint8_t s) {
    uint8_t f = 0;
    if (s & (1 << KG_SHIFTR)) f |= kShiftRight;
    if (s & (1 << KG_SHIFTL)) f |= kShiftLeft;
    // The side-less Shift bit counts as left only when neither side is reported, so right Shift
    // stays 1, not 3.
    if ((s & (1 << KG_SHIFT)) && !(f & (kShiftLeft | kShiftRight))) f |= kShiftLeft;
    if (s & ((1 << KG_CTRL) | (1 << KG_CTRLL) | (1 << KG_CTRLR))) f |= kCtrl;
    if (s & ((1 << KG_ALT) | (1 << KG_ALTGR))) f |= kAlt;
    return f;
}

ConsoleLocks::ConsoleLocks(int fd) : fd_(fd) {
    char type = 0;
    // A terminal that is no console, such as a pseudo-terminal, refuses this request.
    available_ = ioctl(fd_, KDGKBTYPE, &type) == 0;
}

uint8_t ConsoleLocks::read() const {
    if (!available_) return 0;
    uint8_t f = 0;
    char led = 0;
    if (ioctl(fd_, KDGKBLED, &led) == 0) f |= pc_locks_from_console(static_cast<uint8_t>(led));
    // One byte serves both ways: the subcode goes in and the shift state comes back over it.
    char sub = TIOCL_GETSHIFTSTATE;
    if (ioctl(fd_, TIOCLINUX, &sub) == 0) f |= pc_shift_from_console(static_cast<uint8_t>(sub));
    return f;
}

void ConsoleLocks::write(uint8_t pc_flags) const {
    if (!available_) return;
    char led = 0;
    if (ioctl(fd_, KDGKBLED, &led) != 0) return;
    // Keep the default flags (high nibble); set the current ones.
    unsigned long v = (static_cast<uint8_t>(led) & 0x70) | console_locks_from_pc(pc_flags);
    // With default flags 0x20, Caps Lock alone gives 0x24.
    ioctl(fd_, KDSKBLED, v);
}

}  // namespace qvx
