// Builders of seller day files for the engine and report tests, and a run set up on the fake platform.
#pragma once
#include <string>
#include <vector>

#include "core/text.h"
#include "frame/app.h"
#include "platform/fake/fake_platform.h"
#include "reports/order_record.h"
#include "settings/output_naming.h"

namespace qvx::test {

// An item entry of 82 characters from its fields.
inline Text item_entry(std::string_view code, std::string_view desc, std::string_view qty,
                       std::string_view price, std::string_view ext, char tax = 'N') {
    return pad(code, 12) + "  " + pad(desc, 22) + "  " + right_align(qty, 3) + "  " +
           right_align(price, 8) + "  " + right_align(ext, 9) + "  " + tax + blanks(17);
}

// One order record as stored: a 704-character order line and its item lines.
struct TestOrder {
    Text line = blanks(704);
    std::vector<Text> entries;

    explicit TestOrder(std::string_view number = "4CP0000001") {
        set(field::number, number);
        for (FieldSpan f : {field::subtotal, field::discount, field::sales_tax, field::shipping,
                            field::total, field::cash_paid, field::change})
            amount(f, "0.00");
        amount(field::item_count, "0");
    }
    TestOrder& set(FieldSpan f, std::string_view v) {
        overlay(line, f.col, pad(v, f.width));
        return *this;
    }
    TestOrder& amount(FieldSpan f, std::string_view v) {
        overlay(line, f.col, right_align(v, f.width));
        return *this;
    }
    TestOrder& item(std::string_view code, std::string_view desc, std::string_view qty,
                    std::string_view price, std::string_view ext) {
        entries.push_back(item_entry(code, desc, qty, price, ext));
        return *this;
    }
    TestOrder& entry(std::string_view e) {
        entries.push_back(pad(e, 82));
        return *this;
    }
    Text bytes() const {
        Text t = line + "\r\n";
        for (const Text& e : entries) t += item_line(e);
        return t;
    }
    static Text item_line(std::string_view entry) { return "\xDD" + blanks(4) + Text(entry) + "  \r\n"; }
    // The order record a run reads from these lines.
    OrderRecord record() const {
        OrderRecord o;
        o.line = line;
        for (const Text& e : entries) o.items[o.item_lines++] = e;
        o.read_values();
        return o;
    }
};

// A seller file whose header lines each hold `value` from column 21 (ten
// lines: a whole header).
inline Text seller_file(const Text& value, int header_lines = 10) {
    Text t = Text(369, '#') + "\r\n";
    for (int i = 0; i < header_lines; ++i) t += pad("FIELD:", 20) + value + "\r\n";
    return t;
}

// An extended key (a function or cursor key) by its scan character.
inline Text ext(char scan) { return Text(1, '\0') + scan; }

// The seller header line of a day file: ten fields side by side (242 characters).
inline Text seller_header_line(std::string_view name = "ACME MAIL ORDER", std::string_view branch = "MAIN") {
    return pad(name, 30) + pad(branch, 30) + pad("12 HIGH STREET", 30) + pad("SPRINGFIELD", 30) +
           pad("", 30) + pad("", 30) + pad("IL", 10) + pad("62701", 10) + pad("555-0100", 12) +
           pad("ASK FOR PAT", 30);
}

// A whole day file: header area, orders, and the end line unless left out.
inline Text day_file(const std::vector<TestOrder>& orders, bool end_line = true,
                     std::string_view header = seller_header_line()) {
    Text t(1050, '#');
    t += Text(header) + "\r\n";
    t.resize(3644, '#');
    for (const TestOrder& o : orders) t += o.bytes();
    if (end_line) t += "<< END >>\r\n";
    return t;
}

// A fake platform and an app ready for a run in a data directory.
struct RunFixture {
    FakePlatform fp;
    App app{fp.platform};
    RunFixture() {
        app.console.errors.armed = true;
        app.settings.current_seller_file = "ACME.SLR    ";
        app.settings.seller_spec = "ACME.SLR";
        app.settings.seller_display = "ACME.SLR    ";
        app.settings.output_dir = "OUTPUT.DIR";
        app.settings.designated_output_dir = "OUTPUT.DIR";
        app.settings.starting_date = "10-03-1994";
        app.settings.ending_date = "10-03-1994";
        app.settings.switches = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        app.settings.logon_record = "\"ABCD\"  \"" + pad("PAT SMITH", 24) + "\"" + blanks(40);
        fp.clock.date_text = "03-15-1994";
        app.console.highlight = 6;
        build_output_names(app.settings);
    }
    void select(std::initializer_list<Report> reports) {
        for (Report r : reports) app.settings.switches[r] = 1;
    }
    // All-sellers mode over these seller files (file-list positions 2 on).
    void all_sellers(std::initializer_list<const char*> sellers) {
        app.settings.seller_spec = "*.SLR";
        app.settings.seller_display = "*.SLR       ";
        int i = 2;
        for (const char* s : sellers) app.picker.entries[i++] = " " + pad(s, 13);
    }
    std::string file(const std::string& rel) const { return fp.dir.read(rel); }
};

}  // namespace qvx::test
