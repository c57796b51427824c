// Building and appending a shipping label.
#include "reports/labels.h"

#include <cstring>

#include "reports/order_record.h"
#include "reports/report_numbers.h"
#include "reports/report_output.h"

namespace qvx {

Text label_text(const OrderRecord& o) {
    Text t;
    append_label(t, o);
    return t;
}

void append_label(Text& t, const OrderRecord& o) {
    // Five lines of 30 characters at most, the sixth of at most 30 + 2 + 10 + 2 + 10.
    char buf[6 * 32 + 60];
    char* p = buf;
    auto add = [&](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    if (o.line.size() >= field::ship(6).col - 1u) {  // the five lines whole: copies of fixed size
        for (int n = 1; n <= 5; ++n) {
            std::memcpy(p, o.line.data() + field::ship(n).col - 1, 30);
            std::memcpy(p + 30, "\r\n", 2);
            p += 32;
        }
    } else {
        for (int n = 1; n <= 5; ++n) {
            add(o.field(field::ship(n)));
            add("\r\n");
        }
    }
    char* sixth = p;
    add(strip_right(o.field(field::ship(6))));
    add("  ");
    add(strip_right(o.field(field::ship_code1)));
    add("  ");
    add(strip_right(o.field(field::ship_code2)));
    char* from = sixth;
    while (from < p && *from == ' ') ++from;  // the sixth line's leading blanks go
    if (from > sixth) {
        std::memmove(sixth, from, static_cast<size_t>(p - from));
        p -= from - sixth;
    }
    add("\r\n");
    t.append(buf, static_cast<size_t>(p - buf));
}

void write_label(const OrderRecord& o, ReportFiles& files, int labels_out) {
    append_label(files.data(labels_out), o);
}

}  // namespace qvx
