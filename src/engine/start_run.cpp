// The START run: preparing the report files, walking the sellers and the
// calendar days of the range, pausing on a key, closing each seller's files.
#include "engine/start_run.h"

#include "core/constants.h"
#include "core/number.h"
#include "engine/customer_summary.h"
#include "engine/order_reading.h"
#include "engine/run_state.h"
#include "reports/picking_report.h"
#include "reports/report_output.h"
#include "reports/statistics_block.h"
#include "reports/status_panel.h"
#include "screen/console.h"
#include "screen/file_picker.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/picker_state.h"
#include "screen/print.h"
#include "settings/output_naming.h"
#include "settings/settings_panels.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

constexpr int64_t kPanelIntervalMs = 40;

// The parts of the app a run works on: all-sellers runs take one seller of
// the file list after the other into the settings.
struct Run {
    Console& con;
    Settings& settings;
    const PickerState& picker;
    RunState& run;
    RunGuard guard() const { return run_guard(con, run); }
};

bool begins_with_star(std::string_view s) { return !s.empty() && s[0] == '*'; }

int date_part(std::string_view date, size_t from, size_t len) {
    return static_cast<int>(read_number(mid(date, from, len)));
}

// A whole number read from text exactly (a date key has more digits than a
// single-precision value holds).
int64_t whole_number(std::string_view s) {
    size_t i = s.find_first_not_of(' ');
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < (int64_t{1} << 58); ++i) v = v * 10 + (s[i] - '0');
    return v;
}

int64_t date_key(int year, int month, int day) {
    return static_cast<int64_t>(year) * 10000 + month * 100 + day;
}

// The seller file at a file-list position: its 12-character name.
Text list_seller(const Run& r, int position) { return mid(r.picker.entry(position), 2, 12); }

void take_seller(Run& r, int position) {
    Settings& s = r.settings;
    s.current_seller_file = pad(trim_right(list_seller(r, position)), 12);
    r.run.seller_index = position;
    build_output_names(r.settings);
    if (begins_with_star(s.designated_output_dir)) default_output_directory(r.settings);
    show_settings(r.con, r.settings);
}

void prepare_report_files(Run& r) {
    const Settings& s = r.settings;
    RunState& run = r.run;
    auto prepared = [&](Report report) { return run.files.create(output_path(s, s.report_name(report))); };
    run.labels_out = s.selected(kLabelsReport) ? prepared(kLabelsReport) : -1;
    run.orders_out = s.selected(kOrdersReport) ? prepared(kOrdersReport) : -1;
    if (s.selected(kPickingReport)) write_picking_header(s, r.con.platform.clock, run.files);
    run.customer_out = -1;
    if (s.selected(kCustomerReport)) run.customer_out = write_customer_header(s, r.con.platform.clock, run.files);
    // Every report file created anew, the headers written, beside the last
    // seller's final write-out.
    run.files.write_out(r.guard(), true, ReportFiles::Where::Beside);
    for (Report report : {kTaxReport, kZipReport, kSourceReport, kSalesReport})
        if (s.selected(report)) create_empty(r.guard(), output_path(s, s.report_name(report)));
}

// The pause between two days: a waiting key asks whether to go on.
// True when the user quits.
bool pause_asked_to_quit(Run& r) {
    // The panel is brought up to date as often as the screen is shown, and
    // before the question.
    if (r.con.platform.clock.monotonic_ms() - r.con.last_present_ms >= kPanelIntervalMs)
        sync_status_panel(r.con, r.run.status);
    if (poll_key(r.con).empty()) return false;
    sync_status_panel(r.con, r.run.status);
    r.run.files.write_out(r.guard());  // all on disk while the question waits
    clear_prompt_line(r.con);
    print_at(r.con, 24, 1, 135, "PAUSED.");
    print_at(r.con, 24, 9, 7, "Continue or Quit? (C/Q)");
    r.con.keys.last_key.clear();
    Text answer = trim_right(to_upper(edit_field(r.con, 24, 34, "C", 1, "CcQq", "")));
    clear_prompt_line(r.con);
    if (answer.empty()) answer = "C";
    return answer == "Q" || r.con.keys.last_key == "\t";
}

// Every month has 31 days; the days that do not exist have no day file.
void next_day(int& month, int& day, int& year) {
    if (++day > 31) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

// The seller's day files from the run's day on, read ahead in the order
// the day loop takes them, when the file system has a twin for it.
void start_reading_ahead(Run& r) {
    RunState& run = r.run;
    if (!is_seller_file_name(r.settings.current_seller_file)) return;
    // One twin for the whole run: the directories it has read stay known.
    std::unique_ptr<FileSystem> fs;
    if (!run.ahead.has_file_system() && !(fs = r.con.platform.fs.twin())) return;
    auto walk = [seller = Text(r.settings.current_seller_file), month = run.month, day = run.day,
                 year = run.year, end_key = run.end_key, first = true](std::string* path) mutable {
        if (!first) next_day(month, day, year);
        first = false;
        if (date_key(year, month, day) > end_key) return false;
        day_file_path(path, seller, month, day, year);
        return true;
    };
    run.ahead.start(std::move(fs), std::move(walk));
}

void walk_days(Run& r) {
    Settings& s = r.settings;
    RunState& run = r.run;
    for (;;) {
        day_file_path(&run.day_line.path, s.current_seller_file, run.month, run.day, run.year);
        show_day_line(r.con, run.day_line);
        if (open_day_file(r.con, r.settings, r.run)) read_orders(r.con, r.settings, r.run);
        run.ahead.give_back(run.day_file.close());
        run.files.write_out_when_due(r.guard());
        next_day(run.month, run.day, run.year);
        if (date_key(run.year, run.month, run.day) > run.end_key) return;
        if (pause_asked_to_quit(r)) {
            run.quit = true;
            return;
        }
    }
}

void day_loop(Run& r) {
    Settings& s = r.settings;
    RunState& run = r.run;
    run.end_key = whole_number(mid(s.ending_date, 7, 4) + mid(s.ending_date, 1, 2) + mid(s.ending_date, 4, 2));
    run.month = date_part(s.starting_date, 1, 2);
    run.day = date_part(s.starting_date, 4, 2);
    run.year = date_part(s.starting_date, 7, 4);
    clear_prompt_line(r.con);
    start_reading_ahead(r);
    walk_days(r);
    run.ahead.stop();
}

void run_seller(Run& r) {
    Settings& s = r.settings;
    RunState& run = r.run;
    run.seller_stats = {};
    run.customer_stats = {};
    // "*.DIR" names no directory of its own: the seller's directory is meant.
    if (begins_with_star(s.output_dir)) default_output_directory(r.settings);
    print_at(r.con, 5, 17, r.con.highlight, pad(s.current_seller_file, 12));
    print_at(r.con, 6, 17, r.con.highlight, pad(s.output_dir, 12));
    ensure_directory(r.guard(), s.output_dir);
    if (!s.all_sellers_display()) {
        run.files.wait_for(trim_right(s.output_dir) + "\\");  // the last seller's files there are written first
        clear_old_reports(r.con, r.settings);
    }
    prepare_report_files(r);
    day_loop(r);
    run.day_line.shown = false;
    // The seller's files are closed with their totals, also after a quit.
    if (s.selected(kPickingReport)) write_statistics_block(run.files, run.seller_stats);
    if (s.selected(kCustomerReport)) write_customer_block(run.customer_stats, run.files.data(run.customer_out));
    run.files.end_seller(r.guard());
    run.labels_out = run.orders_out = run.customer_out = -1;
    if (run.combined_out >= 0) run.combined_out = run.files.find(output_path(r.settings, run.combined_name));
}

bool next_seller(Run& r) {
    RunState& run = r.run;
    if (!begins_with_star(r.settings.seller_spec) || run.seller_index == 0) return false;
    if (run.quit || run.seller_index >= 100) return false;
    // A full page ends with the entry that loads the next one: no seller file.
    const int next = run.seller_index + 1;
    if (is_blank(list_seller(r, next)) || is_more_entry(r.picker.entry(next))) return false;
    take_seller(r, run.seller_index + 1);
    return true;
}

void prepare_run(Run& r) {
    Settings& s = r.settings;
    RunState& run = r.run;
    r.con.errors.armed = true;
    run.run_stats = {};
    run.seller_index = 0;
    run.quit = false;
    run.status.pending = false;
    run.day_line.shown = false;
    run.files.reset();
    run.files.write_behind(r.con.platform.fs.twin());  // the write-outs on size and time, beside the run
    run.ahead.finish();  // the day files are read ahead through a twin of this run's own
    run.labels_out = run.orders_out = run.combined_out = run.customer_out = -1;
    if (begins_with_star(s.seller_spec) && !is_blank(list_seller(r, 2))) take_seller(r, 2);
    if (s.selected(kStatusReport)) {
        draw_status_screen(r.con);
        show_run_statistics(r.con, r.run.status, r.run.run_stats);
    }
    if (s.all_sellers_display()) clear_old_reports(r.con, r.settings);
    if (s.selected(kOrdersReport) && !begins_with_star(s.designated_output_dir)) {
        ensure_directory(r.guard(), s.output_dir);
        run.combined_name = combined_order_file_name(s.output_dir);
        run.combined_out = run.files.create(output_path(r.settings, run.combined_name), {}, true);
        run.files.write_out(r.guard());
    }
}

void end_run(Run& r) {
    const Settings& s = r.settings;
    print_at(r.con, 5, 17, r.con.highlight, pad(s.seller_display, 12));
    print_at(r.con, 6, 17, r.con.highlight, pad(s.output_dir, 12));
    r.run.files.write_out(r.guard());
    r.run.files.reset();  // the buffers are given back
    r.run.ahead.finish();
    r.run.day_file.close();
    r.con.platform.fs.close_all();
    r.con.errors.armed = true;
    if (s.selected(kStatusReport)) {
        show_run_statistics(r.con, r.run.status, r.run.run_stats);
        show_prompt(r.con, "Current Stats..." + Text(kPressAnyKey));
        alert_and_wait(r.con);
        draw_frame(r.con, 10, 45, 11, 35, kSingle);
        print_at(r.con, 10, 57, 3, "\xB4 DEFINE \xC3");
    }
    r.con.platform.sound.beep();
}

}  // namespace

Text combined_order_file_name(std::string_view output_dir) {
    Text head = trim_right(mid(output_dir, 1, 8));
    return head.substr(0, head.find('.')) + ".ORD";
}

void ensure_directory(const RunGuard& g, std::string_view name) {
    Text dir = trim_right(name);
    FileSystem& fs = g.con.platform.fs;
    uint8_t attr = 0;
    int e = 0;
    // Finding nothing is an answer; a search that fails is reported and retried.
    auto look_up = [&] {
        run_guarded(g, [&] {
            e = fs.attributes(dir, &attr);
            return is_missing(e) ? 0 : e;
        });
    };
    look_up();
    if (is_missing(e)) {
        run_guarded(g, [&] { return fs.make_dir(dir); });
        look_up();
    }
    // An entry of that name that is no plain directory: the creation fails.
    if (e == kOk && attr != kAttrDirectory) run_guarded(g, [&] { return fs.make_dir(dir); });
}

void run_start(Console& con, Settings& settings, const PickerState& picker, RunState& run) {
    Run r{con, settings, picker, run};
    try {
        prepare_run(r);
        do {
            run_seller(r);
        } while (next_seller(r));
        end_run(r);
    } catch (...) {
        // Interrupted (a termination request): the whole orders gathered are kept.
        r.run.day_line.shown = false;
        r.run.ahead.finish();
        r.run.files.emergency_write_out(r.con.platform.fs);
        r.run.day_file.close();
        throw;
    }
}

}  // namespace qvx
