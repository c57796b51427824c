// The platform services the program uses, in one bundle.
#pragma once
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/sound.h"

namespace qvx {

struct Platform {
    Display& display;
    Keyboard& keyboard;
    Clock& clock;
    FileSystem& fs;
    Process& process;
    Sound& sound;
};

}  // namespace qvx
