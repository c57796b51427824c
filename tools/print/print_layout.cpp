// Page layouts of the print tool.
#include "print_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qvx::print {

// Places the lines of a report on pages and draws them on a PdfCanvas. print_report reads line by
// line: invoice and list lines are drawn at once, while label lines are gathered in sixes and
// passed to Labels, which picks the place on the sheet. Pages are begun only when something is to
// be drawn on them, so no blank page follows the last line. page_count works out the total
// beforehand, for the running header, and must follow the same rules as the printing.
const Paper kLetter{"letter", 8.5 * kPointsPerInch, 11 * kPointsPerInch};
const Paper kA4{"a4", 210 / 25.4 * kPointsPerInch, 297 / 25.4 * kPointsPerInch};

namespace {

size_t trimmed_length(std::string_view line) {
    size_t n = line.size();
    while (n > 0 && line[n - 1] == ' ') --n;
    return n;
}

double baseline(double top, int row) { return top + row * kLinePitch + kBaselineDrop; }

// Full-page text: at most kPageColumns characters, the rest noted as cut.
void page_line(PdfCanvas& canvas, double left, double base, std::string_view line,
               PrintNotes* notes) {
    // Trailing blanks do not count, so a line padded beyond column 80 is not noted as cut.
    if (trimmed_length(line) > kPageColumns) {
        ++notes->cut_lines;
        line = line.substr(0, kPageColumns);
    }
    canvas.text(left, base, line);
}

// UTF-8 (as file names usually are) to characters; a byte that is not
// UTF-8 shows as the replacement character.
std::u32string from_utf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, and 0 marks a byte that cannot start a character. For C3
        // A9 the length is 2 and u starts as 3; the second byte makes it 3 * 64 + 0x29 = 0xE9.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t u = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c >> 6) == 2;
            u = (u << 6) | (c & 0x3F);
        }
        if (ok && u >= 0x20 && u != 0x7F) {
            out += u;
            i += len;
        } else {
            // Control characters end up here too. Only one byte is passed over, so an ordinary
            // letter after a broken sequence is kept.
            out += U'\uFFFD';
            ++i;
        }
    }
    return out;
}

// "NAME" at the left and "page n of N" ending in the last column.
std::u32string header_line(const std::u32string& name, uint64_t page, uint64_t pages) {
    const std::string tail = "page " + std::to_string(page) + " of " + std::to_string(pages);
    // Two columns stay free between name and page number. "page 3 of 12" has 12 characters, so the
    // name is cut at 66; a name of 10 is followed by 58 blanks, 80 in all. Even two 20-digit
    // numbers leave room above zero.
    const size_t room = kPageColumns - tail.size() - 2;
    std::u32string line = name.substr(0, room);
    line.append(kPageColumns - line.size() - tail.size(), U' ');
    for (char c : tail) line += static_cast<char32_t>(c);
    return line;
}

class Labels {
public:
    Labels(const LayoutOptions& o, PdfCanvas& c, PrintNotes* n) : opt_(o), canvas_(c), notes_(n) {
        const Paper& p = *o.paper;
        const double grid_width = kLabelColumns * kLabelWidth + (kLabelColumns - 1) * kLabelGap;
        // The common letter sheet: 1/2 in at the top, 3/16 in at the sides; on
        // A4 the same grid is centred.
        left_ = &p == &kLetter ? 0.1875 * kPointsPerInch : (p.width - grid_width) / 2;
        top_ = &p == &kLetter ? kPageMargin : (p.height - kLabelRows * kLabelHeight) / 2;
        // Slots count from 0, so first_label must be 1 to 30.
        slot_ = o.first_label - 1;
    }

    void add(const std::array<std::string, kLabelLines>& lines, int count) {
        double x = 0, y = 0;
        if (opt_.one_label_per_page) {
            canvas_.begin_page(kLabelWidth, kLabelHeight);
        } else {
            // The first sheet opens at the starting slot and only later ones begin at 0. With
            // first_label 30 the first label takes slot 29 and the second opens a new sheet. A
            // full sheet stays open until the next label or finish().
            if (slot_ == kLabelsPerSheet || !open_) {
                if (open_) canvas_.end_page();
                if (slot_ == kLabelsPerSheet) slot_ = 0;
                canvas_.begin_page(opt_.paper->width, opt_.paper->height);
                open_ = true;
            }
            // Across, then down: slot 4 is column 1, row 1, on letter at x = 13.5 + 198 = 211.5
            // and y = 36 + 72 = 108.
            x = left_ + (slot_ % kLabelColumns) * (kLabelWidth + kLabelGap);
            y = top_ + (slot_ / kLabelColumns) * kLabelHeight;
            ++slot_;
        }
        draw(x, y, lines, count);
        if (opt_.one_label_per_page) canvas_.end_page();
    }

    void finish() {
        if (open_) canvas_.end_page();
        open_ = false;
    }

private:
    // A label whose longest line does not fit at 10 characters per inch is
    // condensed as a whole, so its lines stay aligned and nothing runs onto
    // the next label.
    void draw(double x, double y, const std::array<std::string, kLabelLines>& lines, int count) {
        size_t widest = 0;
        for (int j = 0; j < count; ++j) widest = std::max(widest, trimmed_length(lines[j]));
        if (widest > kLabelMaxColumns) {
            // Counted once for the label, however many of its lines are too long.
            ++notes_->cut_lines;
            widest = kLabelMaxColumns;
        }
        double pitch = kColumnPitch;
        if (widest > kLabelFitColumns) {
            // 180 points are left between the insets, exactly 25 columns of 7.2. A widest line of
            // 36 characters gives a pitch of 5 points.
            pitch = (kLabelWidth - 2 * kLabelInset) / static_cast<double>(widest);
            ++notes_->condensed_labels;
        }
        // On letter the text's left edge falls on a half column (1/4 in); a
        // hair to the left of it, so that pdftotext -fixed 7.2 gives every
        // label of the sheet back at the same column.
        const double left = x + kLabelInset - 0.001;
        for (int j = 0; j < count; ++j) {
            const double base = y + kLabelTextTop + (j + kBaselineDrop / kLinePitch) * kLabelLinePitch;
            canvas_.text(left, base, std::string_view(lines[j]).substr(0, kLabelMaxColumns), pitch,
                         kLabelLinePitch);
        }
    }

    const LayoutOptions& opt_;
    PdfCanvas& canvas_;
    PrintNotes* notes_;
    double left_ = 0, top_ = 0;
    int slot_ = 0;
    bool open_ = false;
};

}  // namespace

double text_left(const Paper& paper) {
    // Letter holds 85 columns, so 2.5 are spare on each side; that becomes 2.25 columns, or 16.2
    // points.
    const double spare_columns = (paper.width / kColumnPitch - kPageColumns) / 2;
    return (std::floor(spare_columns) + 0.25) * kColumnPitch;
}

int list_body_lines(const Paper& paper) {
    // A part of a row is dropped. Letter has 720 / 12 = 60 rows, which leaves 58 for the body; A4
    // has 64, which leaves 62.
    const int rows = static_cast<int>((paper.height - 2 * kPageMargin) / kLinePitch);
    return rows - 2;  // the header and the blank line under it
}

uint64_t page_count(ReportKind kind, uint64_t lines, const LayoutOptions& o) {
    auto up = [](uint64_t a, uint64_t b) { return (a + b - 1) / b; };
    switch (kind) {
    case ReportKind::Invoices:
        return up(lines, kInvoiceLines);
    case ReportKind::List:
        return up(lines, static_cast<uint64_t>(list_body_lines(*o.paper)));
    case ReportKind::Labels: {
        const uint64_t labels = up(lines, kLabelLines);
        // Without labels the skipped positions must not count as a sheet. Otherwise they do: 100
        // lines make 17 labels, and from position 20 these take up(17 + 19, 30) = 2 sheets.
        if (o.one_label_per_page || labels == 0) return labels;
        return up(labels + static_cast<uint64_t>(o.first_label - 1), kLabelsPerSheet);
    }
    }
    return 0;
}

bool print_report(ReportKind kind, ReportReader& reader, uint64_t total_lines,
                  const std::string& display_name, const LayoutOptions& o, PdfCanvas& canvas,
                  PrintNotes* notes, PageDone done, void* context, std::string* error) {
    const Paper& paper = *o.paper;
    const double left = text_left(paper);
    const double top = kPageMargin;
    const uint64_t pages = page_count(kind, total_lines, o);
    const std::u32string name = from_utf8(display_name);
    const int body = list_body_lines(paper);
    Labels labels(o, canvas, notes);
    std::array<std::string, kLabelLines> label;
    int row = 0;
    int reported = 0;
    std::string_view line;
    // The limit is tested first, so no line beyond total_lines is read.
    for (uint64_t i = 0; i < total_lines && reader.next(&line); ++i) {
        switch (kind) {
        case ReportKind::Invoices:
            if (row == 0) canvas.begin_page(paper.width, paper.height);
            page_line(canvas, left, baseline(top, row), line, notes);
            if (++row == kInvoiceLines) {
                canvas.end_page();
                row = 0;
            }
            break;
        case ReportKind::List:
            if (row == 0) {
                canvas.begin_page(paper.width, paper.height);
                // pages() counts finished pages, so the one just begun is one more. This needs a
                // canvas with no pages yet.
                canvas.header_text(left, baseline(top, 0), header_line(name, static_cast<uint64_t>(canvas.pages()) + 1, pages));
                canvas.rule(left, left + kPageColumns * kColumnPitch, top + 1.25 * kLinePitch);
            }
            page_line(canvas, left, baseline(top, row + 2), line, notes);
            if (++row == body) {
                canvas.end_page();
                row = 0;
            }
            break;
        case ReportKind::Labels:
            // Copied, because line is set anew by each read and the label is drawn only when it is
            // complete.
            label[row].assign(line);
            if (++row == kLabelLines) {
                labels.add(label, row);
                row = 0;
            }
            break;
        }
        if (canvas.pages() != reported) {
            // True here does not mean the PDF was written: the caller has to call finish() to
            // learn of the failure.
            if (canvas.failed()) return true;  // finish() tells why
            reported = canvas.pages();
            if (done) done(context, static_cast<uint64_t>(reported));
        }
    }
    // The loop also ends when a read fails, so this has to be checked before the remaining lines
    // are taken for a short last page.
    if (!reader.error().empty()) {
        *error = reader.error();
        return false;
    }
    if (row > 0) {
        // A partial label passes its line count, since the later entries still hold the text of
        // the label before.
        if (kind == ReportKind::Labels) labels.add(label, row);
        else canvas.end_page();
        if (kind != ReportKind::List) notes->last_page_lines = static_cast<uint64_t>(row);
    }
    if (kind == ReportKind::Labels) labels.finish();
    // Reports the total at the end, even if the loop already did: 84 invoice lines report 1, 2 and
    // 2 again.
    if (done) done(context, static_cast<uint64_t>(canvas.pages()));
    return true;
}

}  // namespace qvx::print
