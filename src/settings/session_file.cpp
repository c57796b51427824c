// Reading the session file: logon record, seller and session start, with the
// defaults that stand in for a missing or malformed file.
#include "settings/session_file.h"

#include <memory>

#include "core/line_reader.h"
#include "screen/console.h"
#include "settings/output_naming.h"
#include "settings/seller.h"
#include "settings/settings_panels.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

// No line of the file means anything beyond a few dozen characters.
constexpr size_t kMaxSessionLine = 1024;

// Reads one line into *out; false, with *out as it was, when the line could
// not be read and the user gave the read up.
bool read_line(Console& con, LineReader& in, Text* out) {
    Text line;
    if (!guarded(con, [&] { return in.read_line(&line); })) return false;
    *out = std::move(line);
    return true;
}

void read_lines(Console& con, Settings& s) {
    FileSystem& fs = con.platform.fs;
    fs.close_all();
    std::unique_ptr<File> f;
    if (!guarded(con, [&] { return fs.open(kSessionFile, OpenMode::Read, &f); })) return;
    LineReader in(*f, kMaxSessionLine);
    read_line(con, in, &s.logon_record);
    Text seller;
    const bool have_seller = read_line(con, in, &seller);
    // The logon code test uses the record as read; "MIS" users keep the
    // directory's first seller. The name is taken as it stands: a name that
    // reaches beyond the current directory or that DOS could not hold is
    // never opened (it counts as a missing seller file), and the output names
    // keep only its last part or, failing that, those of the stand-in seller.
    if (have_seller && mid(s.logon_record, 2, 3) != "MIS") {
        s.current_seller_file = seller;
        s.seller_spec = s.seller_display = trim_right(seller);
        // "*" is no character of a DOS name: "*.SLR" here is a missing
        // seller like any other such name, never an all-sellers run.
        if (!is_seller_file_name(seller)) s.seller_spec = trim_right(Text(kStandInSeller));
    }
    read_line(con, in, &s.session_date);
    read_line(con, in, &s.session_time);
    fs.close_all();
}

}  // namespace

bool ordinary_file_exists(Console& con, std::string_view name) {
    const Text want = to_upper(trim_right(name));
    if (want.empty()) return false;
    std::vector<DirEntry> found;
    if (!guarded(con, [&] { return con.platform.fs.list(want, false, &found); })) return false;
    for (const DirEntry& e : found)
        if (to_upper(e.name) == want) return true;
    return false;
}

void read_session_file(Console& con, Settings& s, PickerState& picker) {
    select_default_seller(con, s, picker);
    if (ordinary_file_exists(con, kSessionFile)) {
        read_lines(con, s);
        if (s.logon_record.size() != 74) s.logon_record = s.default_logon_record;
        load_seller_header(con, s);
    }
    build_output_names(s);
    default_output_directory(s);
    Clock& clock = con.platform.clock;
    if (trim_right(s.session_date).size() != 10) s.session_date = clock.date();
    if (trim_right(s.session_time).size() != 8) s.session_time = clock.time();
    show_settings(con, s);
    show_report_switches(con, s);
}

std::array<Text, 3> session_summary(const Settings& s, Clock& clock) {
    return {trim_left(trim_right(s.user_name()) + " Logging Off"),
            "Session commenced on " + s.session_date + " at " + s.session_time,
            "Session completed on " + clock.date() + " at " + clock.time()};
}

}  // namespace qvx
