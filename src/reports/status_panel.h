// The STATUS panel: the run's running totals in the DEFINE box while a run
// reads orders, and its final figures at the end.
#pragma once
#include "reports/order_statistics.h"

namespace qvx {

struct Console;

// The figures the panel is due to show.
struct StatusPanel {
    Statistics shown;
    bool pending = false;
};

// The empty panel with its labels.
void draw_status_screen(Console& con);
// Writes the run statistics into the panel now.
void show_run_statistics(Console& con, StatusPanel& panel, const Statistics& run_stats);

// The figures change after every item entry; the panel shows them whenever
// the screen is next brought up to date. note_ records the figures of the
// moment, sync_ prints the last ones noted.
void note_run_statistics(StatusPanel& panel, const Statistics& run_stats);
void sync_status_panel(Console& con, StatusPanel& panel);

}  // namespace qvx
