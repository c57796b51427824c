// Building and appending a shipping label.
#include "reports/labels.h"

#include "frame/app.h"
#include "reports/report_numbers.h"
#include "screen/print.h"

namespace qvx {

Text label_text(const OrderRecord& o) {
    Text t;
    append_label(t, o);
    return t;
}

void append_label(Text& t, const OrderRecord& o) {
    for (int n = 1; n <= 5; ++n) {
        t += o.field(field::ship(n));
        t += "\r\n";
    }
    size_t from = t.size();
    t += strip_right(o.field(field::ship(6)));
    t += "  ";
    t += strip_right(o.field(field::ship_code1));
    t += "  ";
    t += strip_right(o.field(field::ship_code2));
    size_t lead = t.find_first_not_of(' ', from);
    t.erase(from, (lead == Text::npos ? t.size() : lead) - from);
    t += "\r\n";
}

void write_label(App& app) {
    print_at(app, 24, 66, app.highlight, pad(app.settings.report_name(kLabelsReport), 12));
    append_label(app.run.files.data(app.run.labels_out), app.run.order);
}

}  // namespace qvx
