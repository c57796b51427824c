// The fixed frames and labels of the main screen.
#include "frame/main_screen.h"

#include "screen/print.h"

namespace qvx {

namespace {

// Paints the unchanging parts of the main screen from constant tables. draw_main_screen goes
// through the panels, then the seller labels, then the report labels; positions are absolute
// screen rows and columns, so moving a panel means moving its labels too.
struct Panel {
    int top, left, height, width;
    const char* title;
    int title_col;
};
// REPORTS covers columns 0 to 43 and DEFINE starts at 45, which leaves column 44 free between
// them.
constexpr Panel kPanels[] = {
    {4, 0, 6, 80, "\xB4 SELLER DATA \xC3", 32},
    {10, 0, 11, 44, "\xB4 REPORTS \xC3", 16},
    {10, 45, 11, 35, "\xB4 DEFINE \xC3", 57},
    {21, 0, 3, 80, "\xB4 FILES \xC3", 35},
};

struct Label {
    int row, col;
    const char* text;
};
constexpr Label kSellerLabels[] = {
    {5, 4, "SELLER FILE:"},     {5, 32, "SELLER:"}, {6, 32, "BRANCH:"},
    {6, 2, "SEND FILES TO:"},   {7, 2, "STARTING DATE:"}, {7, 29, "PATH:"},
    {7, 54, "ORDER NUMBER:"},   {8, 2, "  ENDING DATE:"}, {8, 29, "PATH:"},
    {8, 54, "ORDER NUMBER:"},
};

// One per report switch, rows 11 to 19, in the order of the switches.
constexpr const char* kReportLabels[] = {
    "STATUS REPORT...........", "MAKE LABELS.............", "GENERATE ORDERS.........",
    "PICKING REPORT..........", "CUSTOMER ANALYSIS.......", "TAX ANALYSIS............",
    "ZIP CODE ANALYSIS.......", "SOURCE CODE ANALYSIS....", "SALESPERSON ANALYSIS....",
};

}  // namespace

void draw_main_screen(Console& con) {
    for (const Panel& p : kPanels) {
        draw_frame(con, p.top, p.left, p.height, p.width, kSingle);
        // The title sits on the frame's top edge, so it has to come after the frame.
        print_at(con, p.top, p.title_col, 3, p.title);
    }
    for (const Label& l : kSellerLabels) print_at(con, l.row, l.col, 3, l.text);
    // Nine labels fill rows 11 to 19; a tenth would land on row 20, the bottom edge of the REPORTS
    // frame.
    int row = 11;
    for (const char* label : kReportLabels) print_at(con, row++, 5, 3, label);
}

}  // namespace qvx
