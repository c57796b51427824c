// State of the START run: where the run stands, the current order record,
// the statistics, the day file being read and the report output gathered.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "engine/day_ahead.h"
#include "engine/day_reader.h"
#include "reports/invoice.h"
#include "reports/order_record.h"
#include "reports/order_statistics.h"
#include "reports/picking_report.h"
#include "reports/report_output.h"
#include "reports/status_panel.h"

namespace qvx {

struct Console;

struct RunState {
    bool quit = false;     // set when the user quits at the pause question
    int seller_index = 0;  // all sellers: file-list position of the seller (2 to 100)
    int month = 0, day = 0, year = 0;  // order date: the day being read
    int64_t end_key = 0;               // ending date as YYYYMMDD
    DayLine day_line;                  // the current day file, and whether row 24 shows it
    Text combined_name;                // the run's combined order file

    OrderRecord order;
    Statistics run_stats, seller_stats, customer_stats;
    // The seller and customer figures before the order being dispatched: a
    // file that cannot keep the order leaves it out of its block.
    Statistics seller_before, customer_before;
    StatusPanel status;  // the figures the STATUS panel is due to show

    DayReader day_file;
    DayAhead ahead;  // the coming day files, read beside the run
    ReportFiles files;
    // Buffers of the per-order report files (-1: not prepared).
    int labels_out = -1, orders_out = -1, combined_out = -1, customer_out = -1;

    PickingKeys picking_keys;  // of the order being dispatched
    InvoicePage invoice_page;
    uint64_t header_serial = 0;  // counts the seller headers read from day files
    Text line;     // the line being read
    Text scratch;  // working text of the per-order steps
};

// The run's file operations report their failures on the console.
inline RunGuard run_guard(Console& con, RunState& run) { return {con, run.files, run.status, run.day_line}; }

}  // namespace qvx
