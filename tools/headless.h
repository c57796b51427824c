// A platform without a terminal: real files, the system's date and time or
// fixed ones, no user.
// Waits for "any key" are answered at once; a failure that would wait for
// access is given up with TAB and counted, so a run always comes to its end.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/fake/fake_platform.h"
#include "platform/linux/host_file_system.h"
#include "platform/linux/system_clock.h"
#include "platform/platform.h"

namespace qvx {

// The date and time given, each the system's while it is empty.
class HeadlessClock : public Clock {
public:
    std::string date_text, time_text;
    std::string date() override { return date_text.empty() ? system_.date() : date_text; }
    std::string time() override { return time_text.empty() ? system_.time() : time_text; }
    int64_t monotonic_ms() override;
    int ms_to_next_second() override { return 1000 - int(monotonic_ms() % 1000); }

private:
    SystemClock system_;
};

// Counts alerts so that the keyboard can answer the wait that follows one.
class HeadlessSound : public Sound {
public:
    int alerts = 0, beeps = 0;
    bool pending = false;
    void alert() override {
        ++alerts;
        pending = true;
    }
    void beep() override { ++beeps; }
};

class HeadlessKeyboard : public Keyboard {
public:
    explicit HeadlessKeyboard(HeadlessSound& sound) : sound_(sound) {}
    std::string poll(int timeout_ms) override;
    uint8_t shift_state() override { return 0; }
    void set_shift_state(uint8_t) override {}
    const ScreenGrid* grid = nullptr;  // the program's screen, read for error messages
    const int* errors_state = nullptr; // the error handling's state (0: nothing failed)
    int errors = 0;                    // failures given up
    std::string first_error;           // row 24 as the first failure was reported

private:
    HeadlessSound& sound_;
};

// Terminating signals (SIGINT, SIGTERM, SIGHUP) end the run as they end the
// program's: whole orders written out, then the status 128 + the signal.
class HeadlessProcess : public FakeProcess {
public:
    int termination_requested() override;
};

struct HeadlessPlatform {
    explicit HeadlessPlatform(const std::string& data_dir) : fs(data_dir), keyboard(sound) {}
    FakeDisplay display;
    HeadlessClock clock;
    HostFileSystem fs;
    HeadlessProcess process;
    HeadlessSound sound;
    HeadlessKeyboard keyboard;
    Platform platform{display, keyboard, clock, fs, process, sound};
};

}  // namespace qvx
