// The picking file's header and the merge of each order's items.
#include "reports/picking_report.h"

#include <cstring>

#include "core/app.h"
#include "core/constants.h"
#include "core/number.h"
#include "engine/report_output.h"
#include "reports/report_numbers.h"
#include "screen/keyboard.h"
#include "screen/print.h"

namespace qvx {

namespace {

constexpr FieldSpan kLineQuantity{39, 6}, kLineAmount{57, 10};

// Copies text into n columns at p, padded with blanks.
char* put_padded(char* p, std::string_view text, size_t n) {
    size_t k = std::min(text.size(), n);
    std::memcpy(p, text.data(), k);
    std::memset(p + k, ' ', n - k);
    return p + n;
}

}  // namespace

Text creation_date_text(App& app) {
    return pad(trim_left(long_date_text(app.platform.clock.date())), 21);
}

void write_picking_header(App& app) {
    const Settings& s = app.settings;
    const Text stars(38, '*');
    const Text lines[] = {
        stars,
        "* " + blanks(10) + "PICKING REPORT" + blanks(10) + " *",
        "*  Created on: " + creation_date_text(app) + " *",
        "*       by: " + pad(s.user_name(), 24) + " *",
        "*  Orders: " + pad(s.starting_date, 10) + " to " + pad(s.ending_date, 10) + "  *",
        "*  Seller: " + pad(s.current_seller_file, 26) + "*",
        stars,
        "ITEM" + blanks(10) + "DESCRIPTION" + blanks(16) + "QTY" + blanks(5) + "PRICE" +
            blanks(4) + "EXTENDED",
        Text(66, '-'),
    };
    Text header;
    for (const Text& l : lines) header += l + "\r\n";
    Text path = output_path(app, s.report_name(kPickingReport));
    write_file(app, path, header);
    app.run.files.picking.start(path);
    app.run.files.picking.set_budget(app.run.picking_budget);
}

void accumulate_picking_lines(App& app) {
    print_at(app, 24, 66, app.highlight, pad(app.settings.report_name(kPickingReport), 12));
    PickingTable& table = app.run.files.picking;
    const OrderRecord& o = app.run.order;
    for (int e = 1; e <= kMaxItems; ++e) {
        std::string_view entry = o.entry(e);
        if (!entry_used(entry)) break;
        // Comment lines are never written; looking them up changes nothing.
        if (is_comment_entry(entry, kPickCommentMarkers, 2)) continue;
        char line[PickingTable::kLineBytes];
        char* p = put_padded(line, part(entry, entry_field::code), 12);
        p = put_padded(p, "  ", 2);
        p = put_padded(p, part(entry, entry_field::description), 22);
        char* price = line + 46;
        put_padded(price, part(entry, entry_field::price), 8);
        int64_t i = table.find(app, std::string_view(line, 12), std::string_view(price, 8));
        if (i == -2) continue;  // the file could not be read and the user gave up
        float quantity = field_number(part(entry, entry_field::quantity));
        float amount = field_number(part(entry, entry_field::extension));
        if (i >= 0) {
            // The running figures are what the line shows, read back exactly
            // as printed (a too-wide figure has been cut there).
            std::string_view old(table.line(static_cast<uint64_t>(i)), PickingTable::kLineBytes);
            add_quantity(quantity, field_number(part(old, kLineQuantity)));
            add_money(amount, field_number(part(old, kLineAmount)));
        }
        Text figures = "  ";  // short texts: no allocation
        append_quantity(figures, quantity, 6);
        figures += "  ";
        std::memcpy(p, figures.data(), figures.size());  // columns 37-46
        std::memcpy(line + 54, "  ", 2);
        Text amount_text;
        append_money(amount_text, amount, 10, 10);
        std::memcpy(line + 56, amount_text.data(), 10);
        std::memcpy(line + 66, "\r\n", 2);
        table.put(i, line);
    }
    print_at(app, 24, 66, app.highlight, blanks(12));
}

}  // namespace qvx
