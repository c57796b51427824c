// Keys from the tty in the PC encoding, and the lock state: the real LEDs on
// the Linux console, elsewhere an Insert toggle flipped by the Ins key.
// While keys are refused (the window is too small) each is dropped.
#pragma once
#include <functional>

#include "platform/keyboard.h"
#include "platform/linux/console_locks.h"
#include "platform/linux/key_decoder.h"

namespace qvx {

class TerminalKeyboard : public Keyboard {
public:
    // fd: the tty; service: acts on resize and suspend requests (the display's);
    // now_ms: a monotonic clock (for the Esc delay); mode: the Esc delay and
    // the character set typed keys arrive in; refuse_key: true while keys may
    // not act (it rings the bell for the key it refuses).
    TerminalKeyboard(int fd, std::function<void()> service, std::function<int64_t()> now_ms,
                     KeyDecoderMode mode = {}, std::function<bool()> refuse_key = {});

    // Blocks in poll() on the tty up to timeout_ms; throws TerminationRequested
    // once SIGINT, SIGTERM or SIGHUP has arrived (or the terminal has gone).
    // A glance (timeout 0) asks the tty again only once now_ms has moved on
    // from one that found it silent (a millisecond, or a coarse clock's
    // tick): what arrives meanwhile comes with the next one.
    std::string poll(int timeout_ms) override;
    uint8_t shift_state() override;
    void set_shift_state(uint8_t flags) override;

    // Keys that arrived before the keyboard was made (while the terminal
    // answered the start's queries).
    void type_ahead(std::string_view bytes) { decoder_.feed(bytes, now_ms_()); }

    // The lock state found at start, written back on every way out.
    void restore_locks();
    uint8_t found_flags() const { return found_; }
    // The same from a fatal-signal handler (async-signal-safe).
    static void emergency_restore_locks();

private:
    void read_available();
    std::optional<std::string> next_key(int64_t now);
    std::string finish(std::string key);
    [[noreturn]] void terminate(int sig);

    int fd_;
    std::function<void()> service_;
    std::function<int64_t()> now_ms_;
    std::function<bool()> refuse_key_;
    KeyDecoder decoder_;
    ConsoleLocks console_;
    bool insert_ = false;
    bool hung_up_ = false;
    int64_t silent_glance_ms_ = -1;  // when a glance last found nothing to read
    uint8_t found_ = 0;
    // The tty's interrupt, quit and suspend characters: they reach the
    // program as keys only where the terminal reports Ctrl+key itself.
    char intr_ = 3, quit_ = 28, susp_ = 26;
};

}  // namespace qvx
