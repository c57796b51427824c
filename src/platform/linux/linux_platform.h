// The real platform: the terminal, the system clock, the host file system,
// processes and the bell, built together in the right order.
#pragma once
#include <memory>
#include <string>

#include "platform/linux/host_file_system.h"
#include "platform/linux/host_process.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/terminal_display.h"
#include "platform/linux/terminal_keyboard.h"
#include "platform/linux/terminal_session.h"
#include "platform/linux/terminal_sound.h"
#include "platform/platform.h"

namespace qvx {

// The setting that names the folder standing for the root of the drive
// (where "\\REPLACE.QVX" is found).
inline constexpr const char* kDriveRootVariable = "QVX_DRIVE_ROOT";

class LinuxPlatform {
public:
    // Takes the terminal; nullptr (with why in *error) when there is none.
    static std::unique_ptr<LinuxPlatform> create(std::string* error);
    ~LinuxPlatform();

    Platform& platform() { return *platform_; }
    // Gives the terminal and the lock state back as they were found; idempotent.
    void restore();
    // Takes the terminal again (after a shell).
    void resume();

private:
    LinuxPlatform() = default;

    TerminalSession session_;
    SystemClock clock_;
    std::unique_ptr<TerminalDisplay> display_;
    std::unique_ptr<TerminalKeyboard> keyboard_;
    std::unique_ptr<TerminalSound> sound_;
    std::unique_ptr<HostProcess> process_;
    HostFileSystem fs_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace qvx
