// The file picker of the FILES panel: a page of up to a hundred directory
// names in collation order, four visible at a time, with type-ahead, paging,
// a MORE entry that continues the same search, and in browse mode walking
// through directories.
#include "screen/file_picker.h"

#include <algorithm>

#include "core/constants.h"
#include "screen/console.h"
#include "screen/error_recovery.h"
#include "screen/keyboard.h"
#include "screen/menu_bar.h"
#include "screen/picker_state.h"
#include "screen/print.h"

namespace qvx {

namespace {

constexpr int kPage = 100;      // entry 100 holds the MORE entry of a full page
constexpr int kLastFirst = 97;  // the window's first entry never goes beyond this
constexpr std::string_view kParentEntry = "<..  ROOT  ..>";
constexpr std::string_view kMoreEntry = "<**  MORE  **>";

// Positions 2 to 13 of an entry: the name.
Text entry_name(const Text& e) { return e.substr(1, 12); }
bool entry_empty(const Text& e) { return is_blank(entry_name(e)); }

Text mask_entry(std::string_view ext) { return "<    *." + pad(ext, 6) + ">"; }

// The next name of the directory search, or an empty one.
DirEntry next_match(PickerState& s) {
    if (s.search_next < s.search.size()) return s.search[s.search_next++];
    return DirEntry{};
}

// Stores a found name; a plain directory gets its angle brackets.
void store(PickerState& s, int i, const DirEntry& d) {
    Text e = " " + pad(d.name, 12) + " ";
    if (!d.name.empty() && d.attr == kAttrDirectory) {
        e.front() = '<';
        e.back() = '>';
    }
    s.entries[i] = e;
}

// The weights make "." lightest, then digits, capitals and the blank.
bool collates_before(const Text& a, const Text& b) {
    for (size_t i = 1; i <= 12; ++i) {
        int wa = collation_weight(static_cast<unsigned char>(a[i]));
        int wb = collation_weight(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb;
    }
    return false;
}

// The mask or parent entry stays first. The MORE entry stays last: by its
// weights it would sort to entry 2, where the first file of the list belongs.
void sort_entries(PickerState& s) {
    const Text& e1 = s.entries[1];
    bool keep_first = e1.starts_with("<..") || e1.starts_with("<**") || e1.starts_with("<  ");
    bool keep_more = s.entries[kPage] == kMoreEntry;
    auto from = s.entries.begin() + (keep_first ? 2 : 1);
    auto to = s.entries.begin() + (keep_more ? kPage : kPage + 1);
    std::stable_sort(from, to, collates_before);
}

void start_search(Console& con, PickerState& s) {
    Text pattern = "*." + s.extension;
    s.search.clear();
    s.search_next = 0;
    if (!guarded(con, [&] { return con.platform.fs.list(pattern, true, &s.search); }))
        s.search.clear();
}

int window_first(int i) { return std::clamp(4 * ((i - 1) / 4) + 1, 1, kLastFirst); }

Text count_text(int count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

void print_message_line(Console& con, PickerState& s) {
    int count = s.first_free - 1;
    Text line;
    if (s.list_mode == 2)
        line = ("(" + count_text(count) + ")    " + con.platform.fs.current_dir_text()).substr(0, 78);
    else
        line = "Press arrow keys (\x1B\x1A) to select file. Press [TAB] to cancel. (" +
               count_text(count) + " found)";
    print_at(con, 24, 1, 7, line);
}

int place_col(int k) { return 19 * k + 3; }

void print_places(Console& con, PickerState& s) {
    for (int k = 0; k < 4; ++k)
        print_at(con, 22, place_col(k), con.highlight, "  " + s.entries[s.first + k] + " ");
    int e = last_entry(s);
    print_at(con, 22, 1, 7, s.first > 1 ? "\x1B" : "\xFE");
    print_at(con, 22, 78, 7, e > s.first + 3 ? "\x1A" : "\xFE");
}

void draw_panel(Console& con, int style) {
    draw_frame(con, 21, 0, 3, 80, style);
    print_at(con, 21, 35, 3, style == kDouble ? "\xB5 FILES \xC6" : "\xB4 FILES \xC3");
}

bool key_is(const Console& con, char c) {
    return con.keys.last_key.size() == 1 && con.keys.last_key[0] == c;
}
bool scan_is(const Console& con, char c) {
    return con.keys.last_scan.size() == 1 && con.keys.last_scan[0] == c;
}

// A digit, letter or blank jumps to the first entry whose name starts with
// that character or a later one (plain codes, not the collation weights).
void type_ahead(PickerState& s, char typed) {
    unsigned char c = static_cast<unsigned char>(typed);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    for (int i = 1; i <= kPage; ++i) {
        if (static_cast<unsigned char>(s.entries[i][1]) >= c) {
            s.first = window_first(i);
            s.place = i - s.first;
            return;
        }
    }
}

bool is_type_ahead_key(const Text& k) {
    if (k.size() != 1) return false;
    char c = k[0];
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
}

// Keeps the window over the filled entries.
void apply_bounds(PickerState& s) {
    if (s.place < 0) {
        s.first = std::max(s.first - 1, 1);
        s.place = 0;
    } else if (s.place > 3) {
        s.first = std::min(s.first + 1, kLastFirst);
        s.place = 3;
    }
    int e = last_entry(s);
    s.place = std::min(s.place, e - 1);
    if (s.first + 4 > e && e > 4) {
        int c = std::min(s.first + s.place, e);
        s.first = e - 3;
        s.place = std::max(std::min(c - s.first, 3), 0);
    }
}

void move_by_key(Console& con, PickerState& s) {
    if (is_type_ahead_key(con.keys.last_key)) type_ahead(s, con.keys.last_key[0]);
    if (scan_is(con, scan::CtrlPgUp)) {
        s.place = 0;
        s.first = 1;
    }
    if (scan_is(con, scan::CtrlPgDn)) {
        int e = last_entry(s);
        s.first = window_first(e);
        s.place = std::clamp(e - s.first, 0, 3);
    }
    if (scan_is(con, scan::PgUp)) {
        if (s.place == 0) s.first = std::max(s.first - 4, 1);
        s.place = 0;
    }
    if (scan_is(con, scan::PgDn) && !entry_empty(s.entries[s.first + s.place])) {
        if (s.place == 3) s.first = std::min(s.first + 4, kLastFirst);
        s.place = 3;
    }
    if ((key_is(con, kEnter) || scan_is(con, scan::Right)) &&
        !entry_empty(s.entries[s.first + s.place]))
        ++s.place;
    if (scan_is(con, scan::Left)) --s.place;
    apply_bounds(s);
}

void forget_key(Console& con) {
    con.keys.last_key.clear();
    con.keys.last_scan.clear();
}

// Enter on MORE loads the next page; in browse mode Enter on a directory or
// the parent entry walks there.
void open_entry(Console& con, PickerState& s, const Text& chosen) {
    if (key_is(con, kEnter) && chosen.starts_with("<**")) {
        s.continuation = true;
        load_file_list(con, s);
        forget_key(con);
    }
    if (s.list_mode == 2 && key_is(con, kEnter) && chosen.starts_with("<")) {
        forget_key(con);
        Text dir = chosen.starts_with("<..") ? Text("..") : trim_right(entry_name(chosen));
        guarded(con, [&] { return con.platform.fs.change_dir(dir); });
        load_file_list(con, s);
    }
}

void close_picker(Console& con, PickerState& s) {
    print_at(con, 22, 1, 7, " ");
    print_at(con, 22, 78, 7, " ");
    draw_panel(con, kSingle);
    for (int k = 0; k < 4; ++k)
        print_at(con, 22, place_col(k), con.highlight, "  " + pad(s.entries[1 + k], 15));
    draw_menu_bar(con);
}

}  // namespace

Text pick_file(Console& con, PickerState& s, std::string_view extension, int list_mode) {
    s.extension = Text(extension);
    s.list_mode = list_mode;
    draw_panel(con, kDouble);
    print_at(con, 22, 1, 3, " \xB3" + blanks(74) + "\xB3 ");
    load_file_list(con, s);
    Text chosen;
    for (;;) {
        print_message_line(con, s);
        print_places(con, s);
        if (s.list_mode == 1) break;
        chosen = s.entries[s.first + s.place];
        print_at(con, 22, place_col(s.place), 112, "\xDD " + chosen + "\xDE");
        wait_key(con);
        if (key_is(con, kTab)) break;
        move_by_key(con, s);
        open_entry(con, s, chosen);
        if (key_is(con, kEnter) || key_is(con, kTab)) break;
    }
    Text result;
    if (s.list_mode != 1 && key_is(con, kEnter) && con.keys.last_scan.empty())
        result = trim_right(entry_name(chosen));
    close_picker(con, s);
    return result;
}

bool is_more_entry(std::string_view entry) { return entry == kMoreEntry; }

int last_entry(const PickerState& s) {
    int i = 2;
    while (i <= kPage && !entry_empty(s.entries[i])) ++i;
    return i - 1;
}

void load_file_list(Console& con, PickerState& s) {
    clear_prompt_line(con);
    s.place = 0;
    s.first = 1;
    print_at(con, 24, 1, 7, "Loading applicable Filenames...");
    present(con);  // on the terminal before a large directory is read
    s.entries.fill(blanks(14));
    s.entries[1] = mask_entry(s.extension);
    s.first_free = 2;
    if (s.list_mode == 2) {
        s.first_free = 1;
        if (!con.platform.fs.at_root()) {
            s.entries[1] = Text(kParentEntry);
            s.first_free = 2;
        }
    }
    if (!s.continuation) start_search(con, s);
    s.continuation = false;
    store(s, s.first_free, next_match(s));
    while (!entry_empty(s.entries[s.first_free]) && s.first_free < kPage) {
        if (++s.first_free == kPage) break;
        store(s, s.first_free, next_match(s));
    }
    if (s.first_free == kPage) s.entries[kPage] = Text(kMoreEntry);
    sort_entries(s);
    clear_prompt_line(con);
}

}  // namespace qvx
