// Order reading and dispatch: the walk over a day file's order area.
#include "engine/order_reading.h"

#include "core/constants.h"
#include "engine/customer_summary.h"
#include "frame/app.h"
#include "reports/invoice.h"
#include "reports/labels.h"
#include "reports/order_statistics.h"
#include "reports/picking_report.h"
#include "reports/status_panel.h"
#include "screen/keyboard.h"
#include "screen/print.h"
#include "settings/output_naming.h"

namespace qvx {

namespace {

// The screen is brought up to date at most this often while orders are read.
constexpr int64_t kScreenIntervalMs = 40;

// The order is whole: its output is kept, the screen brought up to date now
// and then, and a termination request honoured with nothing half written.
void finish_order(App& app) {
    RunState& run = app.run;
    run.files.commit(app);
    // Each block counts the orders its file holds.
    if (run.files.picking_dropped()) run.seller_stats = run.seller_before;
    if (run.files.dropped(run.customer_out)) run.customer_stats = run.customer_before;
    if (int sig = app.platform.process.termination_requested()) throw TerminationRequested{sig};
    if (app.platform.clock.monotonic_ms() - app.last_present_ms >= kScreenIntervalMs) {
        sync_status_panel(app);
        update_status_line(app);
        present(app);
    }
}

// Reads the line at the day file's position. The file stopping inside it (a
// copy cut short) is the read past the end that a file cut after a whole line
// meets: the line gives nothing and the position stays, so a retry fails
// alike. An end line that only lacks its line end still ends the orders.
int read_whole_line(DayReader& day, std::string_view* line) {
    uint64_t at = day.position();
    if (int e = day.read_line(line)) return e;
    if (!day.line_cut() || *line == kEndMarker) return kOk;
    day.seek(at);
    return kInputPastEnd;
}

}  // namespace

bool open_day_file(App& app) {
    DayReader& day = app.run.day_file;
    day.close();
    // A seller name that could lead out of the data directory, or that DOS
    // could not hold, has no day files.
    if (!is_seller_file_name(app.settings.current_seller_file)) return false;
    if (day.open(app.platform.fs, app.run.day_path)) return false;
    if (read_day_header(app)) {
        day.close();
        return false;
    }
    return true;
}

int read_day_header(App& app) {
    DayReader& day = app.run.day_file;
    Text& line = app.run.line;
    if (int e = day.seek(kSellerHeaderOffset)) return e;
    if (int e = day.read_line(&line)) return e;
    SellerHeader& h = app.settings.header;
    // Assigned in place: the fields keep their room from day to day.
    h.name.assign(part(line, {1, 30}));
    h.branch.assign(part(line, {31, 30}));
    h.address.assign(part(line, {61, 30}));
    h.locality1.assign(part(line, {91, 30}));
    h.locality2.assign(part(line, {121, 30}));
    h.locality3.assign(part(line, {151, 30}));
    h.code1.assign(part(line, {181, 10}));
    h.code2.assign(part(line, {191, 10}));
    h.reorder_phone.assign(part(line, {201, 12}));
    h.reorder_note.assign(part(line, {213, 30}));
    ++app.run.header_serial;
    print_at(app, 5, 17, app.highlight, pad(app.settings.current_seller_file, 12));
    Text& shown = app.run.scratch;
    for (const auto& [row, text] : {std::pair{5, &h.name}, std::pair{6, &h.branch}}) {
        shown.assign(*text).resize(38, ' ');  // followed by blanks, cut to 38
        print_at(app, row, 40, app.highlight, shown);
    }
    return kOk;
}

void read_orders(App& app) {
    RunState& run = app.run;
    DayReader& day = run.day_file;
    uint64_t order_pos = kOrderAreaOffset;
    for (;;) {
        app.errors.armed = true;  // from here on a failure no longer skips the day
        run.order.clear_items();
        uint64_t len = 0;
        if (!run_guarded(app, [&] { return day.length(&len); })) return;
        if (len <= order_pos) return;
        if (!run_guarded(app, [&] { return day.seek(order_pos); })) return;
        uint64_t next = order_pos;
        if (day.at_end(len)) return;
        std::string_view read;
        if (!run_guarded(app, [&] { return read_whole_line(day, &read); })) return;
        run.line.assign(read);
        next += kItemLineBytes;
        if (run.line == kEndMarker) return;
        if (!run.line.empty() && run.line[0] == kItemMarker) {
            order_pos = next;  // an item line where an order line belongs: passed over
            continue;
        }
        next += kOrderLineBytes - kItemLineBytes;
        bool whole = parse_order(app, next);
        order_pos = next;
        if (!run.order.cancelled()) {
            dispatch_order(app);
            finish_order(app);
        } else if (int sig = app.platform.process.termination_requested()) {
            throw TerminationRequested{sig};
        }
        if (!whole) return;  // the day file was closed when its reading was given up
    }
}

bool parse_order(App& app, uint64_t& next) {
    RunState& run = app.run;
    OrderRecord& o = run.order;
    o.line.swap(run.line);
    if (!o.cancelled()) print_at(app, 24, 46, app.highlight, o.field(field::number));
    bool whole = true;
    for (int i = 1; i <= kMaxItems; ++i) {
        std::string_view line;
        // A line the file stops inside is no item line, whatever it starts
        // with: its read fails as a read past the end does.
        if (!run_guarded(app, [&] { return read_whole_line(run.day_file, &line); })) {
            whole = false;
            break;
        }
        if (line.empty() || line[0] != kItemMarker) break;
        next += kItemLineBytes;
        o.items[i - 1].assign(part(line, {6, 82}));
        o.item_lines = i;
    }
    o.read_values();
    return whole;
}

void dispatch_order(App& app) {
    const Settings& s = app.settings;
    app.run.seller_before = app.run.seller_stats;
    app.run.customer_before = app.run.customer_stats;
    count_order(app);
    if (s.selected(kLabelsReport)) write_label(app);
    if (s.selected(kOrdersReport)) write_invoice(app);
    if (s.selected(kPickingReport)) accumulate_picking_lines(app);
    if (s.selected(kCustomerReport)) write_customer_line(app);
}

}  // namespace qvx
