// The line-input editor: a fixed-width field edited in place between two
// half-block brackets, with an optional mask character the cursor skips.
#include "screen/line_editor.h"

#include <algorithm>

#include "core/constants.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/print.h"
#include "screen/replacement_table.h"

namespace qvx {

namespace {

constexpr char kBlockChar = '\xDB';  // the cursor block over a blank
constexpr int kFieldAttr = 112;
constexpr int kCursorAttr = 143;

// One edit: the field, its text and the rules that change them.
struct Edit {
    Console& con;
    int row, col, w;
    Text text, initial;
    std::string_view allowed;
    char mask;  // 0: none
    bool seen = false;

    int& p() { return con.keys.cursor; }
    char at(int i) const { return text[i - 1]; }
    bool is_mask(int i) const { return mask != 0 && at(i) == mask; }
    bool key_is(char c) const { return con.keys.last_key.size() == 1 && con.keys.last_key[0] == c; }
    bool scan_is(char c) const { return con.keys.last_scan.size() == 1 && con.keys.last_scan[0] == c; }

    // The skips stop at the field's ends, so a mask there cannot trap the cursor.
    void move_right() {
        p() = std::min(p() + 1, w);
        while (is_mask(p()) && p() < w) ++p();
    }
    void move_left() {
        p() = std::max(p() - 1, 1);
        while (is_mask(p()) && p() > 1) --p();
    }
    void remove_at(int i) {
        text.erase(i - 1, 1);
        text.push_back(' ');
    }

    void draw();
    void typed(char c);
    void function_key(char s);
    void cursor_key();
    void handle();
};

void Edit::draw() {
    print_at(con, row, col, kFieldAttr, text);
    char c = at(p()) == ' ' ? kBlockChar : at(p());
    print_at(con, row, col + p() - 1, kCursorAttr, Text(1, c));
}

void Edit::typed(char c) {
    if (!seen && mask == 0) text = blanks(w);  // the first key replaces the old value
    if (con.keys.insert && mask != 0) con.keys.insert = false;  // masked fields are overtyped
    if (con.keys.insert) {
        text.insert(text.begin() + (p() - 1), c);
        text.resize(w);
    } else {
        text[p() - 1] = c;
    }
    move_right();
    if (w == 1) con.keys.last_key = Text(1, kEnter);
}

// Case changes touch the letters A-Z and a-z only.
void map_letters(Text& t, bool to_low, bool to_up) {
    for (char& c : t) {
        if (c >= 'A' && c <= 'Z' && to_low)
            c = static_cast<char>(c + 32);
        else if (c >= 'a' && c <= 'z' && to_up)
            c = static_cast<char>(c - 32);
    }
}

void Edit::function_key(char s) {
    switch (s) {
        case scan::F1: map_letters(text, true, false); break;
        case scan::F2: map_letters(text, false, true); break;
        case scan::F3: map_letters(text, true, true); break;
        case scan::F4: capitalise_words(text); break;
        case scan::F5: apply_replacement_table(con, text); break;
        case scan::F6: toggle_case_at_cursor(p(), text); break;
        case scan::F7:
            if (p() > 1) swap_with_previous(p(), text);
            break;
        case scan::F8:
            if (p() < w) swap_with_next(p(), text);
            break;
        default: break;
    }
    // The transformations keep the field's width; guard the cursor all the same.
    text = pad(text, w);
    p() = std::clamp(p(), 1, w);
}

void Edit::cursor_key() {
    if (scan_is(scan::Home)) {
        p() = 1;
    } else if (scan_is(scan::End)) {
        p() = std::min(static_cast<int>(trim_right(text).size()) + 1, w);
    } else if (scan_is(scan::Del)) {
        if (mask == 0) remove_at(p());
    } else if (scan_is(scan::CtrlEnd)) {
        if (mask == 0) std::fill(text.begin() + (p() - 1), text.end(), ' ');
    } else if (scan_is(scan::Left)) {
        move_left();
    } else if (scan_is(scan::Right)) {
        move_right();
    }
}

void Edit::handle() {
    KeyState& k = con.keys;
    if (k.last_key.size() == 1 && allowed.find(k.last_key[0]) != std::string_view::npos)
        typed(k.last_key[0]);
    if (key_is(kBackspace)) {
        if (mask != 0) {
            k.last_scan.assign(1, scan::Left);  // acts as Left below
        } else if (p() > 1) {
            remove_at(p() - 1);
            --p();
        }
    }
    if (key_is(kEsc)) {
        if (text != initial)
            text = initial;
        else if (mask == 0)
            text = blanks(w);
        p() = 1;
    }
    for (char s : {scan::PgUp, scan::PgDn, scan::Down, scan::Up, scan::CtrlPgUp, scan::CtrlPgDn})
        if (scan_is(s)) k.last_key = Text(1, kEnter);
    if (allowed == kFullTextSet && k.last_scan.size() == 1) function_key(k.last_scan[0]);
    cursor_key();
}

}  // namespace

Text edit_field(Console& con, int row, int col, std::string_view text, int width,
                std::string_view allowed, std::string_view mask) {
    // A caller's text of the wrong length is cut or padded to the field.
    const int w = std::max(width, 1);
    Edit e{con, row, col, w, pad(text, w), pad(text, w), allowed, mask.empty() ? '\0' : mask[0]};
    con.keys.cursor = 1;
    con.keys.last_key.clear();
    print_at(con, row, col - 1, kFieldAttr, "\xDD");
    print_at(con, row, col + w, kFieldAttr, "\xDE");
    if (row == 24 && w == 1) con.platform.sound.alert();
    for (;;) {
        con.keys.last_key.clear();
        con.keys.last_scan.clear();
        e.draw();
        wait_key(con);
        e.handle();
        e.seen = true;
        if (e.key_is(kEnter) || e.key_is(kTab)) break;
    }
    Text result = pad(trim_left(e.text), w);
    print_at(con, row, col - 1, 2, " ");
    print_at(con, row, col + w, 2, " ");
    print_at(con, row, col, con.highlight, result);
    con.platform.keyboard.set_shift_state(con.keys.saved_flags & 127);
    return result;
}

}  // namespace qvx
