// Order reading and dispatch: the walk over a day file's order area.
#include "engine/order_reading.h"

#include <cstring>

#include "core/constants.h"
#include "engine/customer_summary.h"
#include "engine/run_state.h"
#include "reports/invoice.h"
#include "reports/labels.h"
#include "reports/order_statistics.h"
#include "reports/picking_report.h"
#include "reports/status_panel.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/print.h"
#include "settings/output_naming.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

// Row 24 from column 66 shows the output each report step works on. It is
// rewritten several times an order, so straight into the grid.
constexpr std::string_view kNoOutput = "            ";
void show_output(Console& con, std::string_view name) { print_at(con.screen, 24, 66, con.highlight, name); }

// The order is whole: its output is kept, the screen brought up to date now
// and then, and a termination request honoured with nothing half written.
void finish_order(Console& con, RunState& run) {
    run.files.commit(run_guard(con, run));
    // Each block counts the orders its file holds.
    if (run.files.picking_dropped()) run.seller_stats = run.seller_before;
    if (run.files.dropped(run.customer_out)) run.customer_stats = run.customer_before;
    if (int sig = con.platform.process.termination_requested()) throw TerminationRequested{sig};
    if (screen_due(con)) {
        sync_status_panel(con, run.status);
        update_status_line(con);
        present(con);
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

bool open_day_file(Console& con, Settings& s, RunState& run) {
    DayReader& day = run.day_file;
    std::vector<char> bytes = day.close();
    // A seller name that could lead out of the data directory, or that DOS
    // could not hold, has no day files.
    if (!is_seller_file_name(s.current_seller_file)) return false;
    switch (run.ahead.take(run.day_line.path, &bytes)) {
    case DayAhead::Got::Whole:
        day.adopt(std::move(bytes));
        break;
    case DayAhead::Got::OpenFailed:
        return false;
    case DayAhead::Got::Unread:
        run.ahead.give_back(std::move(bytes));
        if (day.open(con.platform.fs, run.day_line.path)) return false;
        break;
    }
    if (read_day_header(con, s, run)) {
        day.close();
        return false;
    }
    return true;
}

int read_day_header(Console& con, Settings& s, RunState& run) {
    DayReader& day = run.day_file;
    Text& line = run.line;
    if (int e = day.seek(kSellerHeaderOffset)) return e;
    if (int e = day.read_line(&line)) return e;
    SellerHeader& h = s.header;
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
    ++run.header_serial;
    print_at(con, 5, 17, con.highlight, pad(s.current_seller_file, 12));
    Text& shown = run.scratch;
    for (const auto& [row, text] : {std::pair{5, &h.name}, std::pair{6, &h.branch}}) {
        shown.assign(*text).resize(38, ' ');  // followed by blanks, cut to 38
        print_at(con, row, 40, con.highlight, shown);
    }
    return kOk;
}

void read_orders(Console& con, const Settings& s, RunState& run) {
    DayReader& day = run.day_file;
    uint64_t order_pos = kOrderAreaOffset;
    const RunGuard guard = run_guard(con, run);
    for (;;) {
        con.errors.armed = true;  // from here on a failure no longer skips the day
        run.order.clear_items();
        uint64_t len = 0;
        if (!run_guarded(guard, [&] { return day.length(&len); })) return;
        if (len <= order_pos) return;
        if (!run_guarded(guard, [&] { return day.seek(order_pos); })) return;
        uint64_t next = order_pos;
        if (day.at_end(len)) return;
        std::string_view read;
        if (!run_guarded(guard, [&] { return read_whole_line(day, &read); })) return;
        run.line.assign(read);
        next += kItemLineBytes;
        if (run.line == kEndMarker) return;
        if (!run.line.empty() && run.line[0] == kItemMarker) {
            order_pos = next;  // an item line where an order line belongs: passed over
            continue;
        }
        next += kOrderLineBytes - kItemLineBytes;
        bool whole = parse_order(con, run, next);
        order_pos = next;
        if (!run.order.cancelled()) {
            dispatch_order(con, s, run);
            finish_order(con, run);
        } else if (int sig = con.platform.process.termination_requested()) {
            throw TerminationRequested{sig};
        }
        if (!whole) return;  // the day file was closed when its reading was given up
    }
}

bool parse_order(Console& con, RunState& run, uint64_t& next) {
    OrderRecord& o = run.order;
    o.line.swap(run.line);
    if (!o.cancelled()) print_at(con.screen, 24, 46, con.highlight, o.field(field::number));
    bool whole = true;
    const RunGuard guard = run_guard(con, run);
    for (int i = 1; i <= kMaxItems; ++i) {
        std::string_view line;
        // A line the file stops inside is no item line, whatever it starts
        // with: its read fails as a read past the end does.
        if (!run_guarded(guard, [&] { return read_whole_line(run.day_file, &line); })) {
            whole = false;
            break;
        }
        if (line.empty() || line[0] != kItemMarker) break;
        next += kItemLineBytes;
        Text& item = o.items[i - 1];
        if (line.size() >= 5 + 82) {  // a whole item line: a copy of fixed size into the slot's room
            item.resize(82);
            std::memcpy(item.data(), line.data() + 5, 82);  // one size: moves the compiler lays out
        } else {
            item.assign(part(line, {6, 82}));
        }
        o.item_lines = i;
    }
    o.read_values();
    return whole;
}

// Each step's output name is shown just before the step.
void dispatch_order(Console& con, const Settings& s, RunState& run) {
    const OrderRecord& o = run.order;
    const OrderDay day{run.month, run.day, run.year};
    run.seller_before = run.seller_stats;
    run.customer_before = run.customer_stats;
    // The picking keys first: their index slots are on their way to the
    // cache while the label and the invoice are written.
    const bool picking = s.selected(kPickingReport);
    if (picking) prepare_picking_keys(o, run.files.picking, &run.picking_keys);
    show_output(con, "STATUS CHECK");
    count_order(o, run.seller_stats, run.run_stats, s.selected(kStatusReport) ? &run.status : nullptr);
    if (s.selected(kLabelsReport)) {
        show_output(con, s.report_name(kLabelsReport));
        write_label(o, run.files, run.labels_out);
    }
    if (s.selected(kOrdersReport)) {
        // The combined copy needs a combined file, which per-seller directories have not.
        const bool copy = s.all_sellers_display() && run.combined_out >= 0;
        show_output(con, copy ? pad(run.combined_name, 12) : s.report_name(kOrdersReport));
        write_invoice(o, s.header, run.header_serial, day,
                      {run.invoice_page, run.files, run.orders_out, copy ? run.combined_out : -1});
    }
    if (picking) {
        show_output(con, s.report_name(kPickingReport));
        // The lines the merge reads are asked for now and merged after the
        // customer line, which neither reads nor changes the table: they
        // come towards the cache meanwhile.
        prefetch_picking_lines(run.picking_keys, run.files.picking);
        show_output(con, kNoOutput);
    }
    if (s.selected(kCustomerReport)) {
        const bool listed = order_matches(o, s.search, run.scratch);
        show_output(con, listed ? s.report_name(kCustomerReport) : kNoOutput);
        if (listed) {
            write_customer_line(o, day, run.day_line.path, run.customer_stats, run.files.data(run.customer_out));
            show_output(con, kNoOutput);
        }
    }
    if (picking) accumulate_picking_lines(o, run.picking_keys, run.files.picking);
}

}  // namespace qvx
