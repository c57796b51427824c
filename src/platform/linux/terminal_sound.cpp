// Sound as the terminal bell. A terminal has one sound, so the three notes of
// the alert are one bell (terminals merge bells that follow each other anyway).
#include "platform/linux/terminal_sound.h"

#include "platform/linux/terminal_display.h"

namespace qvx {

void TerminalSound::alert() { display_.bell(); }
void TerminalSound::beep() { display_.bell(); }

}  // namespace qvx
