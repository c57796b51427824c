// What the fuzz targets share: taking the fuzzer's bytes apart, an app on the
// fake platform in a fresh directory, and a stored order to run files with.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "core/text.h"
#include "frame/app.h"
#include "platform/fake/fake_platform.h"
#include "reports/order_record.h"
#include "settings/output_naming.h"

namespace qvx::fuzz {

// The input, consumed from the front.
class Input {
public:
    Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
    bool empty() const { return rest_.empty(); }
    uint8_t byte() {
        if (rest_.empty()) return 0;
        uint8_t b = static_cast<uint8_t>(rest_[0]);
        rest_.remove_prefix(1);
        return b;
    }
    std::string_view take(size_t n) {
        std::string_view t = rest_.substr(0, n);
        rest_.remove_prefix(t.size());
        return t;
    }
    std::string_view rest() { return take(rest_.size()); }

private:
    std::string_view rest_;
};

// Keys in the program's encoding: a zero byte and the byte after it make an
// extended key, any other byte is an ordinary key.
inline std::deque<std::string> keys_from(std::string_view bytes) {
    std::deque<std::string> keys;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0' && i + 1 < bytes.size())
            keys.push_back(std::string(1, '\0') + bytes[++i]);
        else
            keys.emplace_back(1, bytes[i]);
    }
    return keys;
}

// A broken expectation: says what and stops, so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}
[[noreturn]] inline void fail(const char* what, const App& app) {
    std::fprintf(stderr, "fuzz target: %s\nrow 24: %s\n", what, row_text(app.console.screen, 24).c_str());
    std::abort();
}

// An app on the fake platform working in a fresh temporary directory. Keys
// queued are given first; after them every wait for a key is answered with
// TAB, which gives up a failing operation (reading past the end of a short
// file, say) and ends any other wait. A case that keeps waiting is a hang.
struct FuzzApp {
    static constexpr int kMaxWaits = 1000;
    FakePlatform fp;
    App app{fp.platform};
    int waits = 0;
    FuzzApp() {
        app.console.errors.armed = true;
        app.console.highlight = 6;
        fp.keyboard.on_idle = [this] {
            if (!fp.keyboard.keys.empty()) return;
            if (++waits > kMaxWaits) fail("it keeps waiting for keys", app);
            fp.keyboard.keys.push_back("\t");
        };
    }
};

// The settings of a one-day START run of ACME.SLR on 10-03-1994 (day file
// 1994/ACME.A03) into OUTPUT.DIR, with the reports of the mask (bit 0 STATUS,
// bit 1 LABELS, ... in report order) and the order search string.
inline constexpr const char* kDayFile = "1994/ACME.A03";
inline void set_up_run(App& app, unsigned reports, std::string_view search) {
    Settings& s = app.settings;
    s.current_seller_file = "ACME.SLR    ";
    s.seller_spec = "ACME.SLR";
    s.seller_display = "ACME.SLR    ";
    s.output_dir = s.designated_output_dir = "OUTPUT.DIR";
    s.starting_date = s.ending_date = "10-03-1994";
    s.logon_record = "\"ABCD\"  \"" + pad("PAT SMITH", 24) + "\"" + blanks(40);
    for (int r = 0; r < kReportCount; ++r) s.switches[r] = (reports >> r) & 1;
    s.search = pad(search, 30);
    build_output_names(app.settings);
}

// A stored order line of 704 characters with one item line after it.
inline Text sample_order() {
    Text line = blanks(704);
    auto set = [&](FieldSpan f, std::string_view v) { overlay(line, f.col, pad(v, f.width)); };
    auto amount = [&](FieldSpan f, std::string_view v) { overlay(line, f.col, right_align(v, f.width)); };
    set(field::number, "4A30000001");
    set(field::ship(1), "JOHN SMITH");
    set(field::ship(2), "12 HIGH STREET");
    set(field::ship(3), "SPRINGFIELD IL 62701");
    set(field::bill(1), "JOHN SMITH");
    amount(field::item_count, "2");
    amount(field::subtotal, "10.00");
    amount(field::discount, "0.50");
    amount(field::sales_tax, "0.80");
    amount(field::shipping, "1.00");
    amount(field::total, "11.30");
    amount(field::cash_paid, "11.30");
    amount(field::change, "0.00");
    Text entry = pad("W100", 12) + "  " + pad("WIDGET", 22) + "  " + right_align("2", 3) + "  " +
                 right_align("5.00", 8) + "  " + right_align("10.00", 9) + "  N" + blanks(17);
    return line + "\r\n" + "\xDD" + blanks(4) + entry + "  \r\n";
}

// The area before the orders of a day file, with this seller header line.
inline Text day_file_head(std::string_view header_line) {
    Text t(kSellerHeaderOffset, '#');
    t += header_line;
    t += "\r\n";
    if (t.size() < kOrderAreaOffset) t.resize(kOrderAreaOffset, '#');
    return t;
}

}  // namespace qvx::fuzz
