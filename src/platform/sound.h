// Sound service: the three-note alert and the 800 Hz beep, in the background.
#pragma once

namespace qvx {

class Sound {
public:
    virtual ~Sound() = default;
    virtual void alert() = 0;  // three short high notes
    virtual void beep() = 0;   // one 800 Hz beep
};

}  // namespace qvx
