// Status line and keyboard polling.
#include "screen/keyboard.h"

#include <algorithm>

#include "core/constants.h"
#include "core/number.h"
#include "screen/console.h"
#include "screen/print.h"

namespace qvx {

namespace {

// Pos is cut to the text's length because substr throws beyond it; a text that is too short gives
// an empty piece.
int two_digits(std::string_view s, size_t pos) {
    return static_cast<int>(read_number(s.substr(std::min(pos, s.size()), 2)));
}

// Keys kept while the program is busy (as a PC's keyboard buffer holds 15).
constexpr size_t kMaxTypedAhead = 15;

}  // namespace

Text long_date_text(std::string_view date) {
    int m = two_digits(date, 0);
    return Text(month_name(m)) + " " + mid(date, 4, 2) + ", " + mid(date, 7, 4);
}

Text clock_text(std::string_view time) {
    int h = two_digits(time, 0);
    // Hour 0 shows as 12 and 13 as 1, while 12 stays: "00:05:09" becomes "12:05:09".
    int h12 = h == 0 ? 12 : (h > 12 ? h - 12 : h);
    Text hh = right_align(std::to_string(h12), 2);
    return hh + ":" + mid(time, 4, 2) + ":" + mid(time, 7, 2);
}

Text day_half(std::string_view time) { return two_digits(time, 0) < 12 ? "AM" : "PM"; }

void update_status_line(Console& con) {
    Clock& clock = con.platform.clock;
    // One reading serves both the clock and the day half, so they cannot disagree when noon passes
    // between two calls.
    std::string t = clock.time();
    print_at(con, 2, 47, 4, long_date_text(clock.date()) + "  " + clock_text(t) + " " + day_half(t));
    uint8_t flags = con.platform.keyboard.shift_state();
    // Cleared before the early return below, so the toggle follows the shift state at every
    // refresh, and a value set elsewhere lasts only until the next one.
    con.keys.insert = false;
    if (flags == 0) {
        print_at(con, 0, 48, 3, kAddress1);
        print_at(con, 0, 61, 3, kAddress2);
        return;
    }
    Text locks = blanks(19);
    if (flags & kScrollLock) overlay(locks, 1, "SCR");
    if (flags & kNumLock) overlay(locks, 6, "NUM");
    if (flags & kCapsLock) overlay(locks, 11, "CAP");
    if (flags & kInsert) {
        overlay(locks, 16, "INS");
        con.keys.insert = true;
    }
    print_at(con, 0, 48, 2, " KEY LOCKS:  ");
    print_at(con, 0, 61, 4, locks);
}

Text poll_key(Console& con, int wait_ms) {
    // Kept keys go out first, in the order typed, without presenting the screen or waiting.
    if (!con.keys.typed_ahead.empty()) {
        Text k = std::move(con.keys.typed_ahead.front());
        con.keys.typed_ahead.pop_front();
        return k;
    }
    // A call that may block shows the grid first; one that doesn't wait presents only when due, so
    // a busy loop isn't slowed by each poll.
    if (wait_ms > 0 || screen_due(con)) present(con);
    return con.platform.keyboard.poll(wait_ms);
}

void keep_alive(Console& con) {
    update_status_line(con);
    present(con);
    // Polls the platform directly: poll_key would hand back a key already kept. With 15 held, a
    // further key is read and dropped.
    Text k = con.platform.keyboard.poll(0);
    if (!k.empty() && con.keys.typed_ahead.size() < kMaxTypedAhead) con.keys.typed_ahead.push_back(std::move(k));
}

// At least 1, since a wait of 0 would turn the loop in wait_key into a busy one.
int idle_wait_ms(Console& con) { return std::clamp(con.platform.clock.ms_to_next_second(), 1, 1000); }

void wait_key(Console& con) {
    con.keys.last_key.clear();
    con.keys.last_scan.clear();
    for (;;) {
        update_status_line(con);
        Text k = poll_key(con, idle_wait_ms(con));
        // No key within the wait means another round, which redraws the clock.
        if (k.empty()) continue;
        if (k.size() == 2)
            con.keys.last_scan = k.substr(1);
        else
            con.keys.last_key = k;
        return;
    }
}

}  // namespace qvx
