// Seller choice, seller header and the output directory (the SELLER screen).
#include "settings/seller.h"

#include <array>
#include <memory>

#include "core/line_reader.h"
#include "frame/app.h"
#include "screen/file_picker.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/print.h"
#include "settings/output_naming.h"
#include "settings/session_file.h"
#include "settings/settings_panels.h"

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
Text first_listed_seller(const App& app) {
    return pad(trim_right(mid(app.picker.entry(2), 2, 12)), 12);
}

bool all_sellers_display(const App& app) {
    return app.settings.seller_display.starts_with(kAllSellers);
}

// The header fields in file order, with their widths.
std::array<std::pair<Text*, size_t>, 10> header_fields(SellerHeader& h) {
    return {{{&h.name, 30}, {&h.branch, 30}, {&h.address, 30}, {&h.locality1, 30},
             {&h.locality2, 30}, {&h.locality3, 30}, {&h.code1, 10}, {&h.code2, 10},
             {&h.reorder_phone, 12}, {&h.reorder_note, 30}}};
}

void read_header_lines(App& app, File& f) {
    LineReader in(f, kMaxHeaderLine);
    if (!guarded(app, [&] { return in.seek(kHeaderOffset); })) return;
    for (auto [field, width] : header_fields(app.settings.header)) {
        Text line;
        // A line that cannot be read (a short file) leaves its field as it was.
        if (guarded(app, [&] { return in.read_line(&line); }))
            *field = mid(line, kHeaderValueColumn, width);
    }
}

// Whatever was typed: at most 8 characters before the first dot, then ".DIR".
Text directory_name(std::string_view typed) {
    Text t = trim_right(mid(typed, 1, 8)) + ".";
    return t.substr(0, t.find('.')) + ".DIR";
}

}  // namespace

void draw_seller_data_box(App& app, bool active) {
    draw_frame(app, 4, 0, 6, 80, active ? kDouble : kSingle);
    print_at(app, 4, 32, 3, active ? "\xB5 SELLER DATA \xC6" : "\xB4 SELLER DATA \xC3");
}

void select_default_seller(App& app) {
    Settings& s = app.settings;
    pick_file(app, "SLR", 1);
    Text first = first_listed_seller(app);
    s.current_seller_file = s.seller_spec = s.seller_display = first;
    if (is_blank(first)) {
        s.current_seller_file = kStandInSeller;
        s.seller_spec = kAllSellers;
        s.seller_display = kAllSellersDisplay;
    }
}

void keep_seller_choice(App& app) {
    Settings& s = app.settings;
    pick_file(app, "SLR", 1);
    // A name DOS could not hold (a path, a control character, a wildcard)
    // is a missing seller file, as at start-up: never a search pattern.
    const bool present = is_seller_file_name(s.current_seller_file) &&
                         ordinary_file_exists(app, s.current_seller_file);
    if (present) return;
    if (all_sellers_display(app)) {
        // Every seller is still meant, into the same directory; the header
        // shown becomes that of the first seller file left, if any.
        const Text first = first_listed_seller(app);
        if (is_blank(first)) return;
        s.current_seller_file = first;
        load_seller_header(app);
        build_output_names(app);
        return;
    }
    // The chosen seller file has gone: the first seller is taken whole, as
    // at start-up.
    select_default_seller(app);
    load_seller_header(app);
    build_output_names(app);
    default_output_directory(app);
}

void load_seller_header(App& app) {
    SellerHeader& h = app.settings.header;
    h.name = blanks(30);
    h.branch = blanks(30);
    const Text name = trim_right(app.settings.current_seller_file);
    // A name from the session file that reaches beyond the current directory,
    // or that DOS could not hold, counts as a missing file.
    if (!is_seller_file_name(name) || !ordinary_file_exists(app, name)) return;
    FileSystem& fs = app.platform.fs;
    fs.close_all();
    std::unique_ptr<File> f;
    if (guarded(app, [&] { return fs.open(name, OpenMode::Read, &f); })) read_header_lines(app, *f);
    fs.close_all();
}

void choose_seller(App& app) {
    Settings& s = app.settings;
    const Text name = trim_left(pick_file(app, "SLR", 0));
    const bool cancelled = app.keys.last_key == Text(1, kTab);
    if (!name.empty() && !cancelled) {
        s.current_seller_file = pad(name, 12);
        s.seller_spec = trim_right(s.current_seller_file);
        s.seller_display = s.current_seller_file;
        if (s.current_seller_file.starts_with(kAllSellers)) {
            s.seller_spec = kAllSellers;
            s.seller_display = kAllSellersDisplay;
            s.current_seller_file = first_listed_seller(app);
        }
        load_seller_header(app);
        build_output_names(app);
        default_output_directory(app);
        show_settings(app);
        show_report_switches(app);
        pick_file(app, "SLR", 1);
    }
    if (!cancelled) designate_output_directory(app);
    draw_seller_data_box(app, false);
}

void designate_output_directory(App& app) {
    Settings& s = app.settings;
    draw_seller_data_box(app, true);
    show_prompt(app, "Designate the Directory to place Output Files.");
    if (all_sellers_display(app)) s.output_dir = "OUTPUT.DIR";
    const Text typed = to_upper(edit_field(app, 6, 17, pad(s.output_dir, 12), 12, kFileNameSet, ""));
    if (app.keys.last_key != Text(1, kTab)) {
        s.output_dir = directory_name(typed);
        if (all_sellers_display(app) && s.output_dir == ".DIR") s.output_dir = "*.DIR";
        s.designated_output_dir = s.output_dir;
    }
    print_at(app, 6, 17, app.highlight, pad(s.output_dir, 12));
}

}  // namespace qvx
