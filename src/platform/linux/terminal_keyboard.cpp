// Reading and decoding keys from the tty without spinning.
#include "platform/linux/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/linux/signals.h"
#include "platform/process.h"

namespace qvx {

namespace {

uint8_t g_console_found = 0;
int g_console_fd = -1;

constexpr int kReadChunk = 256;

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, std::function<void()> service,
                                   std::function<int64_t()> now_ms, KeyDecoderMode mode,
                                   std::function<bool()> refuse_key)
    : fd_(fd),
      service_(std::move(service)),
      now_ms_(std::move(now_ms)),
      refuse_key_(std::move(refuse_key)),
      decoder_(mode),
      console_(fd) {
    decoder_.mode().linux_console = console_.available();
    if (struct termios t; tcgetattr(fd_, &t) == 0) {
        intr_ = static_cast<char>(t.c_cc[VINTR]);
        quit_ = static_cast<char>(t.c_cc[VQUIT]);
        susp_ = static_cast<char>(t.c_cc[VSUSP]);
    }
    found_ = shift_state();
    if (console_.available()) {
        g_console_found = found_;
        g_console_fd = fd_;
    }
}

void TerminalKeyboard::terminate(int sig) { throw TerminationRequested{sig}; }

void TerminalKeyboard::read_available() {
    char buf[kReadChunk];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
        decoder_.feed(std::string_view(buf, static_cast<size_t>(n)), now_ms_());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        hung_up_ = true;  // the terminal is gone: as if it had hung up
    }
}

std::string TerminalKeyboard::poll(int timeout_ms) {
    const int64_t deadline = now_ms_() + (timeout_ms > 0 ? timeout_ms : 0);
    bool heard = false;  // this call read something from the tty
    for (;;) {
        if (int sig = signals::termination_signal()) terminate(sig);
        if (hung_up_) terminate(SIGHUP);
        if (service_) service_();
        const int64_t now = now_ms_();
        if (auto key = next_key(now)) return *key;
        // A glance (a run looks between two days, up to tens of thousands of
        // times) at the same reading of the clock as one that found the
        // terminal silent finds it silent too, without asking the system.
        if (timeout_ms <= 0 && now == silent_glance_ms_ && decoder_.empty()) return "";
        int wait = static_cast<int>(deadline > now ? deadline - now : 0);
        const int pending = decoder_.pending_ms(now);
        if (pending >= 0 && pending < wait) wait = pending;  // a lone Esc resolves first
        struct pollfd p {fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, wait);
        if (r > 0) {
            heard = true;
            read_available();
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (now_ms_() >= deadline) {
            if (auto key = next_key(now_ms_())) return *key;
            silent_glance_ms_ = timeout_ms <= 0 && r == 0 && !heard && decoder_.empty() ? now : -1;
            return "";
        }
    }
}

// The next key that may act, if one has arrived; keys that are dropped (a
// refused key, the console's Num Lock key) are taken out on the way.
std::optional<std::string> TerminalKeyboard::next_key(int64_t now) {
    for (;;) {
        // On the console the keypad's digits follow the Num Lock light, which
        // a Num Lock key earlier in the same batch may just have switched.
        if (console_.available() && !decoder_.empty())
            decoder_.mode().keypad_digits = (console_.read() & kNumLock) != 0;
        std::optional<std::string> key = decoder_.next(now);
        if (!key) return std::nullopt;
        std::string k = finish(*key);
        if (!k.empty()) return k;
    }
}

// Keys as the PC keyboard gives them: on the console a held Ctrl or Alt is
// read from the console itself, and its Num Lock key (which sends a code in
// application keypad mode) switches the light; elsewhere the Ins key flips
// the Insert toggle. "" for a key that is dropped.
std::string TerminalKeyboard::finish(std::string key) {
    const bool extended = key.size() == 2 && key[0] == '\0';
    if (extended && static_cast<uint8_t>(key[1]) == kNumLockScan) {
        if (console_.available()) console_.write(console_.read() ^ kNumLock);
        return "";
    }
    if (!extended && key.size() == 1 && decoder_.mode().keys_reported && key[0] != 0) {
        // Ctrl+C, Ctrl+\ and Ctrl+Z reported as keys act as the tty would
        // have made them act (it never passes them on as bytes itself).
        const int sig = key[0] == intr_ ? SIGINT : key[0] == quit_ ? SIGQUIT : key[0] == susp_ ? SIGTSTP : 0;
        if (sig != 0) {
            raise(sig);
            return "";
        }
    }
    if (refuse_key_ && refuse_key_()) return "";
    if (extended) {
        if (console_.available()) {
            const uint8_t held = console_.read();
            int mods = 0;
            if (held & kCtrl) mods |= kModCtrl;
            if (held & kAlt) mods |= kModAlt;
            key = modified_key(key, mods);
        }
        if (key[1] == 'R') insert_ = !insert_;
    }
    return key;
}

uint8_t TerminalKeyboard::shift_state() {
    uint8_t f = console_.read();
    if (insert_) f |= kInsert;
    return f;
}

void TerminalKeyboard::set_shift_state(uint8_t flags) {
    insert_ = flags & kInsert;
    console_.write(flags);
}

void TerminalKeyboard::restore_locks() { set_shift_state(found_); }

void TerminalKeyboard::emergency_restore_locks() {
    if (g_console_fd >= 0) ConsoleLocks(g_console_fd).write(g_console_found);
}

}  // namespace qvx
