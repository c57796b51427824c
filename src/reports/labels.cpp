// Building and appending a shipping label.
#include "reports/labels.h"

#include "core/app.h"
#include "screen/print.h"

namespace qvx {

Text label_text(const OrderRecord& o) {
    Text t;
    for (int n = 1; n <= 5; ++n) {
        t += o.field(field::ship(n));
        t += "\r\n";
    }
    t += trim_left(trim_right(o.field(field::ship(6))) + "  " +
                   trim_right(o.field(field::ship_code1)) + "  " +
                   trim_right(o.field(field::ship_code2)));
    t += "\r\n";
    return t;
}

void write_label(App& app) {
    print_at(app, 24, 66, app.highlight, pad(app.settings.report_name(kLabelsReport), 12));
    app.run.files.data(app.run.labels_out) += label_text(app.run.order);
}

}  // namespace qvx
