// Start-up: every global to its start value, the first screen, then the main loop.
#pragma once
#include <string_view>

#include "frame/app.h"

namespace qvx {

// Runs the whole program; returns only when a test's keys run out.
void start_up(App& app);

// The steps of start-up, in their order.
void set_start_values(App& app);           // settings, year, dates, tables, logon record
void take_display_and_keyboard(Console& con);  // highlight; lock state saved, Caps/Insert off
void draw_first_screen(App& app);          // logo, blank rows 4-20, main screen, menu bar

// The last four characters of the system date; "1993" for an earlier year.
Text current_year_text(std::string_view date);

}  // namespace qvx
