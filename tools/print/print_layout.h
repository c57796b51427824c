// How each kind of report falls on the paper: invoice pages, label sheets
// (or one label per page) and lists with a running header.
#pragma once
#include <cstdint>
#include <string>

#include "pdf_canvas.h"
#include "report_file.h"

namespace qvx::print {

struct Paper {
    const char* name;
    double width, height;  // points
};
extern const Paper kLetter;
extern const Paper kA4;

struct LayoutOptions {
    const Paper* paper = &kLetter;
    bool one_label_per_page = false;
    int first_label = 1;  // position of the first label on the first sheet, 1-30
};

// Geometry of the print.
constexpr int kInvoiceLines = 42;
constexpr int kLabelLines = 6;
constexpr int kPageColumns = 80;
constexpr int kLabelColumns = 3, kLabelRows = 10;
constexpr int kLabelsPerSheet = kLabelColumns * kLabelRows;
constexpr double kLabelWidth = 2.625 * kPointsPerInch;   // 2 5/8 in
constexpr double kLabelHeight = 1.0 * kPointsPerInch;    // six lines
constexpr double kLabelGap = 0.125 * kPointsPerInch;     // between columns
constexpr double kLabelInset = 0.0625 * kPointsPerInch;  // text inside the label's side edges
// The six lines of a label stand in 11/12 in, the glyphs lower in
// proportion, placed so that the capitals of line 1 and the descenders of
// line 6 keep the same distance (over 1 mm) from the label's edges: a sheet
// fed a millimetre off still prints every line on its label.
constexpr double kLabelLinePitch = 11.0 / 12 * kPointsPerInch / kLabelLines;
constexpr double kLabelTextTop = 2.9;  // points from the label's top to line 1's cell
constexpr double kPageMargin = 0.5 * kPointsPerInch;     // top and bottom of full pages
// The spooler's name of the label's size, for one label per page.
constexpr const char* kLabelMedia = "Custom.2.625x1in";
// A label line no longer than this is printed at 10 characters per inch.
constexpr int kLabelFitColumns = 25;
// The longest line the labels writer makes (ship-to line 6 and both codes).
constexpr int kLabelMaxColumns = 54;

// Left edge of the 80-column text area of a full page: centred, then moved
// left to a quarter column so that text extracted by column stays on its own
// column.
double text_left(const Paper& paper);
// Lines of a list below its running header.
int list_body_lines(const Paper& paper);

// What was noticed while printing, told to the user at the end.
struct PrintNotes {
    uint64_t cut_lines = 0;        // longer than the page or label holds
    uint64_t condensed_labels = 0; // printed narrower to fit the label
    uint64_t last_page_lines = 0;  // lines of a short last invoice page or label
};

// Number of PDF pages the report will take.
uint64_t page_count(ReportKind kind, uint64_t lines, const LayoutOptions& options);

// Called after each page with the number of pages done.
using PageDone = void (*)(void* context, uint64_t pages);

// Prints the report's lines (reader at its first line) into the canvas.
// total_lines bounds what is printed, so the page count stays as counted.
// False on a read error (*error set).
bool print_report(ReportKind kind, ReportReader& reader, uint64_t total_lines,
                  const std::string& display_name, const LayoutOptions& options,
                  PdfCanvas& canvas, PrintNotes* notes, PageDone done, void* context,
                  std::string* error);

}  // namespace qvx::print
