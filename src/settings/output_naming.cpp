// Names derived from the seller file and the dates, and clearing old reports.
#include "settings/output_naming.h"

#include "core/constants.h"
#include "core/number.h"
#include "screen/console.h"
#include "screen/dates.h"
#include "screen/error_recovery.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

// Year + "\" + the seller file up to and including its first dot (nothing
// without a dot) + base-36 month + the day's two digits.
Text day_path_of(std::string_view seller_file, std::string_view date) {
    size_t dot = seller_file.find('.');
    std::string_view upto = dot == std::string_view::npos ? std::string_view() : seller_file.substr(0, dot + 1);
    int month = static_cast<int>(read_number(mid(date, 1, 2)));
    return mid(date, date.size() >= 4 ? date.size() - 3 : 1, 4) + "\\" + Text(upto) +
           base36_digit(month) + mid(date, 4, 2);
}

// The name the report files and the seller's directory are named after. A
// seller name from outside that holds a path keeps only its last part, so
// they stay where they belong; one that DOS could not hold even so names
// them as the stand-in seller does, so no such name reaches the disk.
Text naming_part(const Text& file) {
    if (is_seller_file_name(file)) return file;
    size_t cut = file.find_last_of("\\/:");
    Text last = cut == Text::npos ? Text() : file.substr(cut + 1);
    return is_seller_file_name(last) ? last : Text(kStandInSeller);
}

}  // namespace

bool is_seller_file_name(std::string_view name) { return is_dos_name(trim_right(name)); }

void build_output_names(Settings& s) {
    const Text& file = s.current_seller_file;
    const Text naming = naming_part(file);
    s.seller_base = naming.substr(0, (naming + ".").find('.') + 1);
    s.start_key = make_order_number_key(s.starting_date, false);
    s.end_key = make_order_number_key(s.ending_date, true);
    s.start_day_path = day_path_of(file, s.starting_date);
    s.end_day_path = day_path_of(file, s.ending_date);
    for (size_t i = 0; i < kReportExtensions.size(); ++i)
        s.report_names[i] = pad(s.seller_base + kReportExtensions[i], 12);
}

void default_output_directory(Settings& s) {
    s.output_dir = pad(s.seller_base + "DIR", 12);
}

void clear_old_reports(Console& con, const Settings& s) {
    FileSystem& fs = con.platform.fs;
    Text dir = trim_right(s.output_dir);
    std::vector<DirEntry> found;
    // A directory that does not exist yet holds no old reports.
    if (guarded_lookup(con, [&] { return fs.list(dir + "\\*.*", false, &found); })) return;
    for (const DirEntry& f : found) {
        Text name = to_upper(f.name);
        bool report = false;
        for (const char* ext : kReportExtensions)
            report = report || name.find(Text(".") + ext) != Text::npos;
        if (report) guarded(con, [&] { return fs.remove(dir + "\\" + f.name); });
    }
}

}  // namespace qvx
