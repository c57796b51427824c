// The title line and the LOGON panel on rows 0 to 3.
#include "frame/logo_panels.h"

#include "screen/print.h"

namespace qvx {

Text notice_line(std::string_view year) {
    // 26 characters from column 22, the last two blank, so the line stops
    // short of the status indicators at column 48.
    return pad("Copyright " + Text(year) + ", Brondell", 24) + blanks(2);
}

void draw_logo_and_logon(App& app) {
    Console& con = app.console;
    print_at(con, 0, 0, 4, " Q.V.X. Report Module ");
    print_at(con, 0, 22, 3, notice_line(app.current_year));
    draw_frame(con, 1, 0, 3, 80, kSingle);
    print_at(con, 1, 35, 3, "\xB4 LOGON \xC3");
    print_at(con, 2, 1, 3, " LOGON:" + blanks(7));
    print_at(con, 2, 15, 3, "NAME:" + blanks(30));
}

}  // namespace qvx
