// The picking file's header and the merge of each order's items.
#include "reports/picking_report.h"

#include <array>
#include <cstring>

#include "core/constants.h"
#include "core/number.h"
#include "platform/clock.h"
#include "reports/order_record.h"
#include "reports/report_numbers.h"
#include "reports/report_output.h"
#include "screen/keyboard.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {


// Copies text into n columns at p, padded with blanks.
char* put_padded(char* p, std::string_view text, size_t n) {
    size_t k = std::min(text.size(), n);
    if (k) std::memcpy(p, text.data(), k);  // an empty text may have no data at all
    std::memset(p + k, ' ', n - k);
    return p + n;
}

std::string_view key_code(const char* line) { return {line, 12}; }
std::string_view key_price(const char* line) { return {line + 46, 8}; }

}  // namespace

Text creation_date_text(Clock& clock) {
    return pad(trim_left(long_date_text(clock.date())), 21);
}

Text report_header(const Settings& s, Clock& clock, std::string_view title,
                   std::string_view subject, std::string_view heading, size_t rule) {
    const Text stars(38, '*');
    const Text lines[] = {
        stars,
        Text(title),
        "*  Created on: " + creation_date_text(clock) + " *",
        "*       by: " + pad(s.user_name(), 24) + " *",
        "*  Orders: " + pad(s.starting_date, 10) + " to " + pad(s.ending_date, 10) + "  *",
        Text(subject),
        stars,
        Text(heading),
        Text(rule, '-'),
    };
    Text header;
    for (const Text& l : lines) header += l + "\r\n";
    return header;
}

void write_picking_header(const Settings& s, Clock& clock, ReportFiles& files) {
    Text header = report_header(
        s, clock, "* " + blanks(10) + "PICKING REPORT" + blanks(10) + " *",
        "*  Seller: " + pad(s.current_seller_file, 26) + "*",
        "ITEM" + blanks(10) + "DESCRIPTION" + blanks(16) + "QTY" + blanks(5) + "PRICE" + blanks(4) +
            "EXTENDED",
        66);
    files.picking.start(output_path(s, s.report_name(kPickingReport)), header);
}

void prepare_picking_keys(const OrderRecord& o, const PickingTable& table, PickingKeys* keys) {
    const int n = o.used;
    keys->count = n;
    for (int k = 0; k < n; ++k) {
        std::string_view entry = o.entry(k + 1);
        char* line = keys->lines[k].data();
        if (entry.size() >= 51) {  // a whole entry: the fields at their columns
            std::memcpy(line, entry.data(), 12);
            std::memcpy(line + 12, "  ", 2);
            std::memcpy(line + 14, entry.data() + 14, 22);
            std::memcpy(line + 46, entry.data() + 43, 8);
        } else {
            char* p = put_padded(line, part(entry, entry_field::code), 12);
            p = put_padded(p, "  ", 2);
            put_padded(p, part(entry, entry_field::description), 22);
            put_padded(line + 46, part(entry, entry_field::price), 8);
        }
        keys->hashes[k] = PickingTable::key_hash(key_code(line), key_price(line));
        table.prefetch_slot(keys->hashes[k]);
    }
}

void prefetch_picking_lines(const PickingKeys& keys, const PickingTable& table) {
    for (int k = 0; k < keys.count; ++k) table.prefetch_line(keys.hashes[k]);
}

void accumulate_picking_lines(const OrderRecord& o, PickingKeys& keys, PickingTable& table) {
    auto& lines = keys.lines;
    const auto& hashes = keys.hashes;
    const int n = keys.count;
    // Every line the order touches is found first, and brought towards the
    // cache, before the first is merged. Comment lines are never written;
    // looking them up changes nothing.
    std::array<int64_t, kMaxItems> found;
    for (int k = 0; k < n; ++k) {
        bool comment = o.marks[k] & kPickingComment;
        found[k] = comment ? -2 : table.find(hashes[k], key_code(lines[k].data()), key_price(lines[k].data()));
        if (found[k] >= 0) table.prefetch_line(static_cast<uint64_t>(found[k]));
    }
    bool added = false;
    for (int k = 0; k < n; ++k) {
        if (found[k] == -2) continue;  // a comment
        char* line = lines[k].data();
        // A key new before the order may have been added by an earlier entry.
        int64_t i = found[k] >= 0 || !added ? found[k] : table.find(hashes[k], key_code(line), key_price(line));
        PickingTable::Figures sum{o.quantity[k], to_money(o.extension[k])};
        if (i >= 0) {
            // The running figures are the line's true sums, also where its
            // text shows a figure too wide for its columns.
            PickingTable::Figures old = table.figures(static_cast<uint64_t>(i));
            sum.quantity = o.quantity[k];
            quantity_sum(sum.quantity, old.quantity);
            sum.amount = old.amount;
            add_money(sum.amount, o.extension[k]);
        }
        std::memcpy(line + 36, "  ", 2);  // columns 37-46
        put_quantity(line + 38, sum.quantity, 6);
        std::memcpy(line + 44, "  ", 2);
        std::memcpy(line + 54, "  ", 2);
        put_money_field(line + 56, sum.amount, 10, 10);
        std::memcpy(line + 66, "\r\n", 2);
        table.put(i, line, sum, hashes[k]);
        added = added || i < 0;
    }
}

}  // namespace qvx
