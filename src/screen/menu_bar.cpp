// The function-key menu bar on row 24.
#include "screen/menu_bar.h"

#include "screen/console.h"
#include "screen/print.h"

namespace qvx {

namespace {

struct Label {
    int col;
    const char* text;
};
constexpr Label kLabels[] = {{3, "DATES"},  {13, "SELLER"}, {24, "REPORTS"}, {36, "DEFINE"},
                             {47, "START"}, {57, "VIEW"},   {66, "QUIT"},    {75, "DOS "}};

}  // namespace

void draw_menu_bar(Console& con) {
    // Each run of blanks leaves room for a label: "F1=" fills columns 0 to 2, its label starts at
    // 3, and seven blanks put "F2=" at 10. Changing a run moves every later label's column in
    // kLabels.
    print_at(con, 24, 0, 2,
             "F1=" + blanks(7) + "F2=" + blanks(8) + "F3=" + blanks(9) + "F4=" + blanks(8) + "F5=" +
                 blanks(7) + "F6=" + blanks(6) + "F7=" + blanks(6) + "F8=");
    for (const Label& l : kLabels) print_at(con, 24, l.col, 112, l.text);
    arm_error_handler(con);
}

}  // namespace qvx
