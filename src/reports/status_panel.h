// The STATUS panel: the run's running totals in the DEFINE box while a run
// reads orders, and its final figures at the end.
#pragma once

namespace qvx {

struct App;

// The empty panel with its labels.
void draw_status_screen(App& app);
// Writes the run statistics into the panel now.
void show_run_statistics(App& app);

// The figures change after every item entry; the panel shows them whenever
// the screen is next brought up to date. note_ records the figures of the
// moment, sync_ prints the last ones noted.
void note_run_statistics(App& app);
void sync_status_panel(App& app);

}  // namespace qvx
