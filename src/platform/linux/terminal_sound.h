// Sound as the terminal bell: the alert and the beep.
#pragma once
#include "platform/sound.h"

namespace qvx {

class TerminalDisplay;

class TerminalSound : public Sound {
public:
    explicit TerminalSound(TerminalDisplay& display) : display_(display) {}
    void alert() override;
    void beep() override;

private:
    TerminalDisplay& display_;
};

}  // namespace qvx
