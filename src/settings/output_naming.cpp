// Names derived from the seller file and the dates, and clearing old reports.
#include "settings/output_naming.h"

#include "core/number.h"
#include "screen/dates.h"

namespace qvx {

namespace {

// The seller file up to and including its first dot; the whole name without one.
Text base_name(const Text& seller_file) {
    size_t dot = (seller_file + ".").find('.');
    return seller_file.substr(0, std::min(dot + 1, seller_file.size()));
}

// Year, "\", seller base (only when it has a dot), base-36 month, two-digit day.
Text day_path(const Text& seller_file, const Text& date) {
    size_t dot = seller_file.find('.');
    Text seller = dot == Text::npos ? Text() : seller_file.substr(0, dot + 1);
    Text year = date.size() >= 4 ? date.substr(date.size() - 4) : date;
    return year + "\\" + seller + base36_digit(static_cast<int>(read_number(mid(date, 1, 2)))) +
           mid(date, 4, 2);
}

}  // namespace

void build_output_names(App& app) {
    Settings& s = app.settings;
    s.seller_base = base_name(s.current_seller_file);
    s.start_key = make_order_number_key(s.starting_date, false);
    s.end_key = make_order_number_key(s.ending_date, true);
    s.start_day_path = day_path(s.current_seller_file, s.starting_date);
    s.end_day_path = day_path(s.current_seller_file, s.ending_date);
    for (size_t i = 0; i < kReportExtensions.size(); ++i)
        s.report_names[i] = pad(s.seller_base + kReportExtensions[i], 12);
}

void default_output_directory(App& app) {
    app.settings.output_dir = pad(app.settings.seller_base + "DIR", 12);
}

void clear_old_reports(App& app) {
    Text dir = trim_right(app.settings.output_dir);
    // A directory that does not exist yet holds no old reports.
    uint8_t attr = 0;
    if (app.platform.fs.attributes(dir, &attr) != kOk || !(attr & kAttrDirectory)) return;
    std::vector<DirEntry> names;
    if (!guarded(app, [&] { return app.platform.fs.list(dir + "\\*.*", false, &names); })) return;
    static constexpr const char* kReportTypes[] = {".LBL", ".ORD", ".PIK", ".CMR",
                                                   ".TAX", ".ZPC", ".SRC", ".PER"};
    for (const DirEntry& e : names) {
        bool report = false;
        for (const char* t : kReportTypes) report = report || e.name.find(t) != Text::npos;
        if (report) guarded(app, [&] { return app.platform.fs.remove(dir + "\\" + e.name); });
    }
}

}  // namespace qvx
