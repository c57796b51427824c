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
    check_size();
}

void TerminalDisplay::set_up_colors() {
    const int colors = session_.colors();
    if (colors < 8) return;
    const int per_bg = colors >= 16 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < per_bg; ++fg) {
            short pair = static_cast<short>((bg * per_bg + fg) ^ 7);
            if (pair != 0) init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
        }
}

void TerminalDisplay::put_cell(int row, int col, uint8_t ch, uint8_t attr) {
    const int colors = session_.colors();
    const CellStyle s = style_for(attr, colors);
    const TerminalGlyph& g = glyphs_[ch];
    attr_t a = A_NORMAL;
    if (s.bold) a |= A_BOLD;
    if (s.blink) a |= A_BLINK;
    if (s.reverse != g.reverse) a |= A_REVERSE;
    if (g.line_drawing) a |= A_ALTCHARSET;
    const wchar_t w[2] = {static_cast<wchar_t>(g.ch), 0};
    cchar_t cc;
    setcchar(&cc, w, a, colors >= 8 ? pair_of(s, colors) : 0, nullptr);
    mvwadd_wch(stdscr, row, col, &cc);  // the last cell reports ERR but is written
}

void TerminalDisplay::check_size() {
    int rows = 0, cols = 0;
    session_.update_size(&rows, &cols);
    const bool small = rows < ScreenGrid::kRows || cols < ScreenGrid::kCols;
    if (small) {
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
