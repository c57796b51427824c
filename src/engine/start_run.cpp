// The START run: preparing the report files, walking the sellers and the
// calendar days of the range, pausing on a key, closing each seller's files.
#include "engine/start_run.h"

#include "core/constants.h"
#include "core/number.h"
#include "engine/customer_summary.h"
#include "engine/order_reading.h"
#include "frame/app.h"
#include "reports/picking_report.h"
#include "reports/report_output.h"
#include "reports/statistics_block.h"
#include "reports/status_panel.h"
#include "screen/file_picker.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/print.h"
#include "settings/output_naming.h"
#include "settings/settings_panels.h"

namespace qvx {

namespace {

constexpr int64_t kPanelIntervalMs = 40;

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
Text list_seller(const App& app, int position) { return mid(app.picker.entry(position), 2, 12); }

void take_seller(App& app, int position) {
    Settings& s = app.settings;
    s.current_seller_file = pad(trim_right(list_seller(app, position)), 12);
    app.run.seller_index = position;
    build_output_names(app);
    if (begins_with_star(s.designated_output_dir)) default_output_directory(app);
    show_settings(app);
}

void prepare_report_files(App& app) {
    const Settings& s = app.settings;
    RunState& run = app.run;
    auto prepared = [&](Report r) { return run.files.create(output_path(app, s.report_name(r))); };
    run.labels_out = s.selected(kLabelsReport) ? prepared(kLabelsReport) : -1;
    run.orders_out = s.selected(kOrdersReport) ? prepared(kOrdersReport) : -1;
    if (s.selected(kPickingReport)) write_picking_header(app);
    run.customer_out = -1;
    if (s.selected(kCustomerReport)) write_customer_header(app);
    run.files.write_out(app);  // every report file created anew, the headers written
    for (Report r : {kTaxReport, kZipReport, kSourceReport, kSalesReport})
        if (s.selected(r)) create_empty(app, output_path(app, s.report_name(r)));
}

// The pause between two days: a waiting key asks whether to go on.
// True when the user quits.
bool pause_asked_to_quit(App& app) {
    // The panel is brought up to date as often as the screen is shown, and
    // before the question.
    if (app.platform.clock.monotonic_ms() - app.last_present_ms >= kPanelIntervalMs) sync_status_panel(app);
    if (poll_key(app).empty()) return false;
    sync_status_panel(app);
    app.run.files.write_out(app);  // all on disk while the question waits
    clear_prompt_line(app);
    print_at(app, 24, 1, 135, "PAUSED.");
    print_at(app, 24, 9, 7, "Continue or Quit? (C/Q)");
    app.keys.last_key.clear();
    Text answer = trim_right(to_upper(edit_field(app, 24, 34, "C", 1, "CcQq", "")));
    clear_prompt_line(app);
    if (answer.empty()) answer = "C";
    return answer == "Q" || app.keys.last_key == "\t";
}

void day_loop(App& app) {
    Settings& s = app.settings;
    RunState& run = app.run;
    run.end_key = whole_number(mid(s.ending_date, 7, 4) + mid(s.ending_date, 1, 2) + mid(s.ending_date, 4, 2));
    run.month = date_part(s.starting_date, 1, 2);
    run.day = date_part(s.starting_date, 4, 2);
    run.year = date_part(s.starting_date, 7, 4);
    clear_prompt_line(app);
    for (;;) {
        day_file_path(&run.day_path, s.current_seller_file, run.month, run.day, run.year);
        show_day_line(app);
        if (open_day_file(app)) read_orders(app);
        run.day_file.close();
        run.files.write_out_when_due(app);
        // Every month has 31 days; the days that do not exist have no day file.
        if (++run.day > 31) {
            run.day = 1;
            if (++run.month > 12) {
                run.month = 1;
                ++run.year;
            }
        }
        if (date_key(run.year, run.month, run.day) > run.end_key) return;
        if (pause_asked_to_quit(app)) {
            run.quit = true;
            return;
        }
    }
}

void run_seller(App& app) {
    Settings& s = app.settings;
    RunState& run = app.run;
    run.seller_stats = {};
    run.customer_stats = {};
    // "*.DIR" names no directory of its own: the seller's directory is meant.
    if (begins_with_star(s.output_dir)) default_output_directory(app);
    print_at(app, 5, 17, app.highlight, pad(s.current_seller_file, 12));
    print_at(app, 6, 17, app.highlight, pad(s.output_dir, 12));
    ensure_directory(app, s.output_dir);
    if (!s.all_sellers_display()) clear_old_reports(app);
    prepare_report_files(app);
    day_loop(app);
    run.day_shown = false;
    // The seller's files are closed with their totals, also after a quit.
    if (s.selected(kPickingReport)) write_statistics_block(app);
    if (s.selected(kCustomerReport)) write_customer_block(app);
    run.files.end_seller(app);
    run.labels_out = run.orders_out = run.customer_out = -1;
    if (run.combined_out >= 0) run.combined_out = run.files.find(output_path(app, run.combined_name));
}

bool next_seller(App& app) {
    RunState& run = app.run;
    if (!begins_with_star(app.settings.seller_spec) || run.seller_index == 0) return false;
    if (run.quit || run.seller_index >= 100) return false;
    // A full page ends with the entry that loads the next one: no seller file.
    const int next = run.seller_index + 1;
    if (is_blank(list_seller(app, next)) || is_more_entry(app.picker.entry(next))) return false;
    take_seller(app, run.seller_index + 1);
    return true;
}

void prepare_run(App& app) {
    Settings& s = app.settings;
    RunState& run = app.run;
    app.errors.armed = true;
    run.run_stats = {};
    run.seller_index = 0;
    run.quit = false;
    run.status_pending = false;
    run.day_shown = false;
    run.files.reset();
    run.labels_out = run.orders_out = run.combined_out = run.customer_out = -1;
    if (begins_with_star(s.seller_spec) && !is_blank(list_seller(app, 2))) take_seller(app, 2);
    if (s.selected(kStatusReport)) {
        draw_status_screen(app);
        show_run_statistics(app);
    }
    if (s.all_sellers_display()) clear_old_reports(app);
    if (s.selected(kOrdersReport) && !begins_with_star(s.designated_output_dir)) {
        ensure_directory(app, s.output_dir);
        run.combined_name = combined_order_file_name(s.output_dir);
        run.combined_out = run.files.create(output_path(app, run.combined_name), {}, true);
        run.files.write_out(app);
    }
}

void end_run(App& app) {
    const Settings& s = app.settings;
    print_at(app, 5, 17, app.highlight, pad(s.seller_display, 12));
    print_at(app, 6, 17, app.highlight, pad(s.output_dir, 12));
    app.run.files.write_out(app);
    app.run.files.reset();  // the buffers are given back
    app.run.day_file.close();
    app.platform.fs.close_all();
    app.errors.armed = true;
    if (s.selected(kStatusReport)) {
        show_run_statistics(app);
        show_prompt(app, "Current Stats..." + Text(kPressAnyKey));
        alert_and_wait(app);
        draw_frame(app, 10, 45, 11, 35, kSingle);
        print_at(app, 10, 57, 3, "\xB4 DEFINE \xC3");
    }
    app.platform.sound.beep();
}

}  // namespace

Text combined_order_file_name(std::string_view output_dir) {
    Text head = trim_right(mid(output_dir, 1, 8));
    return head.substr(0, head.find('.')) + ".ORD";
}

void ensure_directory(App& app, std::string_view name) {
    Text dir = trim_right(name);
    FileSystem& fs = app.platform.fs;
    uint8_t attr = 0;
    int e = 0;
    // Finding nothing is an answer; a search that fails is reported and retried.
    auto look_up = [&] {
        run_guarded(app, [&] {
            e = fs.attributes(dir, &attr);
            return is_missing(e) ? 0 : e;
        });
    };
    look_up();
    if (is_missing(e)) {
        run_guarded(app, [&] { return fs.make_dir(dir); });
        look_up();
    }
    // An entry of that name that is no plain directory: the creation fails.
    if (e == kOk && attr != kAttrDirectory) run_guarded(app, [&] { return fs.make_dir(dir); });
}

void run_start(App& app) {
    try {
        prepare_run(app);
        do {
            run_seller(app);
        } while (next_seller(app));
        end_run(app);
    } catch (...) {
        // Interrupted (a termination request): the whole orders gathered are kept.
        app.run.day_shown = false;
        app.run.files.emergency_write_out(app);
        app.run.day_file.close();
        throw;
    }
}

}  // namespace qvx
