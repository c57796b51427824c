// Mirroring the grid to the terminal with ncurses, changed cells only.
#include "platform/linux/terminal_display.h"

#include <curses.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/linux/pc_colors.h"
#include "platform/linux/signals.h"

namespace qvx {

namespace {

// Colour pair of a style: pair 0 (which ncurses fixes at grey on black) is the
// PC's normal attribute 7, hence the exclusive-or.
short pair_of(const CellStyle& s, int colors) {
    const int per_bg = colors >= 16 ? 16 : 8;
    return static_cast<short>((s.bg * per_bg + s.fg) ^ 7);
}

// With the PC's own colours every pair is set, the normal one included (pair
// 0 would be the terminal's default colours): PC foreground 0-15 on PC
// background 0-7.
int own_pair(uint8_t attr) { return ((attr >> 4) & 7) * 16 + (attr & 15) + 1; }

}  // namespace

std::string too_small_message(int rows, int cols) {
    std::string m = "Please make this window at least 80 x 25 (it is " + std::to_string(cols) +
                    " x " + std::to_string(rows) + ").";
    if (static_cast<int>(m.size()) > cols) m.resize(cols > 0 ? cols : 0);
    return m;
}

TerminalDisplay::TerminalDisplay(TerminalSession& session)
    : session_(session), glyphs_(GlyphTable::for_locale(session.utf8())), batch_(session.out_fd()) {
    set_up_colors();
    if (session_.color_depth() == ColorDepth::Direct)
        // The line-drawing set is enabled with every full repaint (the library,
        // which would do it, sends nothing here).
        direct_ = {terminfo_text("enacs") + terminfo_text("clear"), terminfo_text("sgr0"),  terminfo_text("blink"),
                   terminfo_text("rev"),   terminfo_text("smacs"), terminfo_text("rmacs"),
                   tigetflag("am") <= 0};
    check_size();
}

// The cells that differ (or all of them, on a cleared screen): each style
// change starts from sgr0, so nothing of an earlier one is left over.
void TerminalDisplay::send_cells(const ScreenGrid& grid, bool all) {
    std::string out;
    int row = -1, col = -1;
    int style = -1;  // attribute of the last cell sent, with 256 for the line-drawing set
    bool acs = false;
    if (all) {
        out = direct_.clear;
        row = col = 0;
    }
    for (int i = 0; i < ScreenGrid::kRows * ScreenGrid::kCols; ++i) {
        const int r = i / ScreenGrid::kCols, c = i % ScreenGrid::kCols;
        if (r == ScreenGrid::kRows - 1 && c == ScreenGrid::kCols - 1 && !direct_.last_cell) continue;
        const uint8_t ch = grid.ch[i];
        if (!all && ch == shown_.ch[i] && grid.attr[i] == shown_.attr[i]) continue;
        if (r != row || c != col) out += terminfo_text("cup", r, c);
        const TerminalGlyph& g = glyphs_[ch];
        const uint8_t attr = shown_attr(g, grid.attr[i]);
        const int want = attr | (g.reverse ? 512 : 0);
        if (want != style) {
            out += direct_.sgr0;
            acs = false;  // sgr0 may or may not leave the set: it is left explicitly below
            if (attr & 0x80) out += direct_.blink;
            if (g.reverse) out += direct_.rev;
            out += direct_color_sgr(attr & 0x7F);
            out += direct_.rmacs;
            style = want;
        }
        if (g.line_drawing) {
            const chtype a = NCURSES_ACS(static_cast<unsigned char>(g.ch));
            if ((a & A_ALTCHARSET) && !acs) {
                out += direct_.smacs;
                acs = true;
            } else if (!(a & A_ALTCHARSET) && acs) {
                out += direct_.rmacs;
                acs = false;
            }
            out += static_cast<char>(a & A_CHARTEXT);
        } else {
            if (acs) {
                out += direct_.rmacs;
                acs = false;
            }
            out += g.reverse ? std::string(" ") : g.text;
        }
        row = r;
        col = c + 1 < ScreenGrid::kCols ? c + 1 : -1;
    }
    if (acs) out += direct_.rmacs;
    out += direct_.sgr0;
    if (!out.empty()) session_.send_raw(out);
}

void TerminalDisplay::set_up_colors() {
    const int colors = session_.colors();
    if (colors < 8) return;
    const ColorDepth depth = session_.color_depth();
    if (depth == ColorDepth::Direct) return;  // send_cells sends the RGB values itself
    if (depth == ColorDepth::Cube256) {
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < 16; ++fg)
                init_extended_pair(own_pair(static_cast<uint8_t>(bg << 4 | fg)), nearest_256(fg),
                                   nearest_256(bg));
        return;
    }
    const int per_bg = colors >= 16 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < per_bg; ++fg) {
            short pair = static_cast<short>((bg * per_bg + fg) ^ 7);
            if (pair != 0) init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
        }
}

void TerminalDisplay::put_cell(int row, int col, uint8_t ch, uint8_t cell_attr) {
    const uint8_t attr = shown_attr(glyphs_[ch], cell_attr);
    const int colors = session_.colors();
    const bool own = colors >= 8 && session_.color_depth() != ColorDepth::Palette;
    const CellStyle s = style_for(attr, own ? 256 : colors);
    const TerminalGlyph& g = glyphs_[ch];
    attr_t a = A_NORMAL;
    if (s.bold) a |= A_BOLD;
    if (s.blink) a |= A_BLINK;
    if (s.reverse != g.reverse) a |= A_REVERSE;
    if (g.line_drawing) a |= A_ALTCHARSET;
    const wchar_t w[2] = {static_cast<wchar_t>(g.ch), 0};
    cchar_t cc;
    const int pair = own ? own_pair(attr) : colors >= 8 ? pair_of(s, colors) : 0;
    // The pair number goes in the last argument, as extended pairs are passed.
    setcchar(&cc, w, a, 0, &pair);
    mvwadd_wch(stdscr, row, col, &cc);  // the last cell reports ERR but is written
}

void TerminalDisplay::check_size() {
    int rows = 0, cols = 0;
    session_.update_size(&rows, &cols);
    const bool small = rows < ScreenGrid::kRows || cols < ScreenGrid::kCols;
    if (small) {
        clearok(curscr, TRUE);  // the library may not know what the screen shows
        erase();
        attrset(A_NORMAL);
        mvaddstr(0, 0, too_small_message(rows, cols).c_str());
        refresh();
    } else {
        // Everything is sent again: what the terminal showed is unknown now.
        clearok(curscr, TRUE);
        erase();
        valid_ = false;
    }
    too_small_ = small;
}

void TerminalDisplay::repaint() {
    if (!session_.active() || too_small_) return;
    if (session_.color_depth() == ColorDepth::Direct) {
        send_cells(shown_, true);
        valid_ = true;
        return;
    }
    for (int r = 0; r < ScreenGrid::kRows; ++r)
        for (int c = 0; c < ScreenGrid::kCols; ++c)
            put_cell(r, c, shown_.char_at(r, c), shown_.attr_at(r, c));
    valid_ = true;
    flush();
}

void TerminalDisplay::present(const ScreenGrid& grid) {
    service_signals();
    if (!session_.active()) return;
    if (too_small_) {
        shown_ = grid;  // shown once the window is large enough again
        return;
    }
    if (session_.color_depth() == ColorDepth::Direct) {
        send_cells(grid, !valid_);
        shown_ = grid;
        valid_ = true;
        return;
    }
    bool changed = false;
    for (int i = 0; i < ScreenGrid::kRows * ScreenGrid::kCols; ++i) {
        if (valid_ && grid.ch[i] == shown_.ch[i] && grid.attr[i] == shown_.attr[i]) continue;
        put_cell(i / ScreenGrid::kCols, i % ScreenGrid::kCols, grid.ch[i], grid.attr[i]);
        changed = true;
    }
    shown_ = grid;
    valid_ = true;
    if (changed) flush();
}

void TerminalDisplay::flush() {
    const bool batched = batch_.begin();
    refresh();
    if (batched) batch_.end();
}

void TerminalDisplay::service_signals() {
    if (signals::take_suspend()) suspend();
    if (signals::take_resize() && session_.active()) {
        session_.retake_modes();  // a terminal re-attached or reset may have lost them
        check_size();
        repaint();
    }
}

void TerminalDisplay::suspend() {
    const bool was_active = session_.active();
    session_.stop();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);  // stops here until the shell continues us
    signals::install();
    if (was_active) restart();
}

void TerminalDisplay::shutdown() { session_.stop(); }

void TerminalDisplay::write_console(std::string_view cp437) {
    fflush(stdout);
    const std::string text = glyphs_.console_text(cp437, session_.clear_sequence());
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(session_.out_fd(), text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

void TerminalDisplay::restart() {
    if (session_.active()) return;
    session_.resume();
    check_size();
    repaint();
}

bool TerminalDisplay::refuse_key() {
    if (!too_small_ || !session_.active()) return false;
    bell();
    return true;
}

void TerminalDisplay::bell() {
    if (session_.active()) {
        beep();
        return;
    }
    ssize_t n = write(session_.out_fd(), "\a", 1);
    (void)n;
}

}  // namespace qvx
