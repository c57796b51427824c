// Status line and keyboard polling: the clock and lock display on rows 0 and
// 2, and the key reads every waiting loop is built on.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

struct Console;

// Scan characters of the extended keys.
namespace scan {
inline constexpr char F1 = ';', F2 = '<', F3 = '=', F4 = '>', F5 = '?', F6 = '@', F7 = 'A',
                      F8 = 'B', F9 = 'C';
inline constexpr char Home = 'G', Up = 'H', PgUp = 'I', Left = 'K', Right = 'M', End = 'O',
                      Down = 'P', PgDn = 'Q', Ins = 'R', Del = 'S', CtrlEnd = 'u',
                      CtrlPgDn = 'v', CtrlPgUp = '\x84';
}  // namespace scan

inline constexpr char kEnter = 13, kTab = 9, kEsc = 27, kBackspace = 8;

// The maker's address in the two pieces shown at the top right of row 0.
inline constexpr std::string_view kAddress1 = "1420 Elm St.,";        // 13
inline constexpr std::string_view kAddress2 = " Fairmont, MN 56031";  // 19

// Date text of MM-DD-YYYY: "  January 05, 1994" (18 characters).
Text long_date_text(std::string_view date);
// 12-hour clock text of HH:MM:SS and the day half: " 1:05:09", "PM".
Text clock_text(std::string_view time);
Text day_half(std::string_view time);

// Redraws the date and clock (row 2) and the address or the key locks (row 0),
// and records the Insert toggle.
void update_status_line(Console& con);

// Next key: "" none, one character, or "\0" + scan character. Waits up to
// wait_ms for one (0: no wait); the screen is brought up to date first.
Text poll_key(Console& con, int wait_ms = 0);

// Waits for a key with the clock running: an ordinary key is left in the last
// key, an extended key's scan character in the last scan character.
void wait_key(Console& con);

// Key waits block this long at most between two refreshes of the clock.
int idle_wait_ms(Console& con);

// For long work that has no key wait of its own: the clock goes on, the
// screen is brought up to date, a termination request acts, and keys typed
// meanwhile are kept for the next poll_key.
void keep_alive(Console& con);

}  // namespace qvx
