// Seller choice, seller header and the output directory (the SELLER screen).
#include "settings/seller.h"

#include <array>
#include <memory>

#include "core/line_reader.h"
#include "screen/console.h"
#include "screen/file_picker.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/picker_state.h"
#include "screen/print.h"
#include "settings/output_naming.h"
#include "settings/session_file.h"
#include "settings/settings_panels.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

constexpr std::string_view kAllSellers = "*.SLR";
const Text kAllSellersDisplay = "*.SLR       ";

// The header block starts this many bytes into a seller file.
constexpr uint64_t kHeaderOffset = 371;
// Header lines: the field value starts at column 21.
constexpr size_t kHeaderValueColumn = 21;
constexpr size_t kMaxHeaderLine = 1024;

// The first seller file of the picker's list (entry 2), padded to 12.
Text first_listed_seller(const PickerState& picker) {
    return pad(trim_right(mid(picker.entry(2), 2, 12)), 12);
}

bool all_sellers_display(const Settings& s) {
    return s.seller_display.starts_with(kAllSellers);
}

// The header fields in file order, with their widths.
std::array<std::pair<Text*, size_t>, 10> header_fields(SellerHeader& h) {
    return {{{&h.name, 30}, {&h.branch, 30}, {&h.address, 30}, {&h.locality1, 30},
             {&h.locality2, 30}, {&h.locality3, 30}, {&h.code1, 10}, {&h.code2, 10},
             {&h.reorder_phone, 12}, {&h.reorder_note, 30}}};
}

void read_header_lines(Console& con, Settings& s, File& f) {
    LineReader in(f, kMaxHeaderLine);
    if (!guarded(con, [&] { return in.seek(kHeaderOffset); })) return;
    for (auto [field, width] : header_fields(s.header)) {
        Text line;
        // A line that cannot be read (a short file) leaves its field as it was.
        if (guarded(con, [&] { return in.read_line(&line); }))
            *field = mid(line, kHeaderValueColumn, width);
    }
}

// Whatever was typed: at most 8 characters before the first dot, then ".DIR".
Text directory_name(std::string_view typed) {
    Text t = trim_right(mid(typed, 1, 8)) + ".";
    return t.substr(0, t.find('.')) + ".DIR";
}

}  // namespace

void draw_seller_data_box(Console& con, bool active) {
    draw_frame(con, 4, 0, 6, 80, active ? kDouble : kSingle);
    print_at(con, 4, 32, 3, active ? "\xB5 SELLER DATA \xC6" : "\xB4 SELLER DATA \xC3");
}

void select_default_seller(Console& con, Settings& s, PickerState& picker) {
    pick_file(con, picker, "SLR", 1);
    Text first = first_listed_seller(picker);
    s.current_seller_file = s.seller_spec = s.seller_display = first;
    if (is_blank(first)) {
        s.current_seller_file = kStandInSeller;
        s.seller_spec = kAllSellers;
        s.seller_display = kAllSellersDisplay;
    }
}

void keep_seller_choice(Console& con, Settings& s, PickerState& picker) {
    pick_file(con, picker, "SLR", 1);
    // A name DOS could not hold (a path, a control character, a wildcard)
    // is a missing seller file, as at start-up: never a search pattern.
    const bool present = is_seller_file_name(s.current_seller_file) &&
                         ordinary_file_exists(con, s.current_seller_file);
    if (present) return;
    if (all_sellers_display(s)) {
        // Every seller is still meant, into the same directory; the header
        // shown becomes that of the first seller file left, if any.
        const Text first = first_listed_seller(picker);
        if (is_blank(first)) return;
        s.current_seller_file = first;
        load_seller_header(con, s);
        build_output_names(s);
        return;
    }
    // The chosen seller file has gone: the first seller is taken whole, as
    // at start-up.
    select_default_seller(con, s, picker);
    load_seller_header(con, s);
    build_output_names(s);
    default_output_directory(s);
}

void load_seller_header(Console& con, Settings& s) {
    SellerHeader& h = s.header;
    h.name = blanks(30);
    h.branch = blanks(30);
    const Text name = trim_right(s.current_seller_file);
    // A name from the session file that reaches beyond the current directory,
    // or that DOS could not hold, counts as a missing file.
    if (!is_seller_file_name(name) || !ordinary_file_exists(con, name)) return;
    FileSystem& fs = con.platform.fs;
    fs.close_all();
    std::unique_ptr<File> f;
    if (guarded(con, [&] { return fs.open(name, OpenMode::Read, &f); })) read_header_lines(con, s, *f);
    fs.close_all();
}

void choose_seller(Console& con, Settings& s, PickerState& picker) {
    const Text name = trim_left(pick_file(con, picker, "SLR", 0));
    const bool cancelled = con.keys.last_key == Text(1, kTab);
    if (!name.empty() && !cancelled) {
        s.current_seller_file = pad(name, 12);
        s.seller_spec = trim_right(s.current_seller_file);
        s.seller_display = s.current_seller_file;
        if (s.current_seller_file.starts_with(kAllSellers)) {
            s.seller_spec = kAllSellers;
            s.seller_display = kAllSellersDisplay;
            s.current_seller_file = first_listed_seller(picker);
        }
        load_seller_header(con, s);
        build_output_names(s);
        default_output_directory(s);
        show_settings(con, s);
        show_report_switches(con, s);
        pick_file(con, picker, "SLR", 1);
    }
    if (!cancelled) designate_output_directory(con, s);
    draw_seller_data_box(con, false);
}

void designate_output_directory(Console& con, Settings& s) {
    draw_seller_data_box(con, true);
    show_prompt(con, "Designate the Directory to place Output Files.");
    if (all_sellers_display(s)) s.output_dir = "OUTPUT.DIR";
    const Text typed = to_upper(edit_field(con, 6, 17, pad(s.output_dir, 12), 12, kFileNameSet, ""));
    if (con.keys.last_key != Text(1, kTab)) {
        s.output_dir = directory_name(typed);
        if (all_sellers_display(s) && s.output_dir == ".DIR") s.output_dir = "*.DIR";
        s.designated_output_dir = s.output_dir;
    }
    print_at(con, 6, 17, con.highlight, pad(s.output_dir, 12));
}

}  // namespace qvx
