// The ways out: back to the main program, a shell, or leaving to the prompt.
#include "frame/leaving.h"

#include <system_error>

#include "frame/logo_panels.h"
#include "frame/main_screen.h"
#include "screen/error_recovery.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/print.h"
#include "settings/seller.h"
#include "settings/session_file.h"
#include "settings/settings_panels.h"

namespace qvx {

namespace {

constexpr std::string_view kMainProgram = "QVX.EXE";
// Written to the terminal first, it clears the screen and homes the cursor.
constexpr std::string_view kClearConsole = "\f";

void remove_session_file(App& app) {
    Console& con = app.console;
    if (ordinary_file_exists(con, kSessionFile))
        guarded(con, [&] { return con.platform.fs.remove(kSessionFile); });
}

void restore_keyboard_flags(App& app) {
    app.console.platform.keyboard.set_shift_state(app.console.keys.saved_flags);
}

// A one-character answer on row 24, upper-cased; empty after TAB.
Text ask(App& app, std::string_view question, int col, std::string_view initial,
         std::string_view allowed) {
    show_prompt(app.console, question);
    Text a = to_upper(edit_field(app.console, 24, col, initial, 1, allowed, ""));
    return app.console.keys.last_key == Text(1, kTab) ? Text() : a;
}

// True when the last edit ended with Enter or by typing, not with a cursor key.
bool ended_plainly(const App& app) {
    return app.console.keys.last_key == Text(1, kEnter) && app.console.keys.last_scan.empty();
}

// Each of these ends the program (exit_program does not return).
void main_program_missing(App& app) {
    Console& con = app.console;
    Platform& p = con.platform;
    remove_session_file(app);
    show_prompt(con, "Quivexa not found. " + Text(kPressAnyKey));
    alert_and_wait(con);
    con.screen.clear();
    disarm_error_handler(con);
    restore_keyboard_flags(app);
    p.display.shutdown();
    p.display.write_console(kClearConsole);
    p.process.exit_program(0);
}

void start_main_program(App& app) {
    Console& con = app.console;
    Platform& p = con.platform;
    if (ordinary_file_exists(con, kSessionFile))
        guarded(con, [&] { return p.fs.rename(kSessionFile, kSessionFileDone); });
    disarm_error_handler(con);
    restore_keyboard_flags(app);
    present(con);
    p.display.shutdown();
    const int err = p.process.exec_program(p.fs.host_path(kMainProgram), p.fs.current_dir());
    p.display.write_console("Cannot start " + Text(kMainProgram) + ": " +
                            std::generic_category().message(err) + "\n");
    p.process.exit_program(1);
}

void leave_to_prompt(App& app) {
    Console& con = app.console;
    Platform& p = con.platform;
    remove_session_file(app);
    con.screen.clear();
    const std::array<Text, 3> summary = session_summary(app.settings, con.platform.clock);
    const Text farewell = "Thank you for using Quivexa(tm) by Brondell Software";
    Text console(kClearConsole);
    for (int row = 0; row < 3; ++row) {
        print_at(con, row, 0, 7, summary[row]);
        console += summary[row] + "\n";
    }
    print_at(con, 3, 0, 7, farewell);
    console += farewell + "\n";
    restore_keyboard_flags(app);
    // The summary stays on the terminal's normal screen, the cursor on row 4.
    p.display.shutdown();
    p.display.write_console(console);
    disarm_error_handler(con);
    p.process.exit_program(0);
}

void run_dos_shell(App& app) {
    Console& con = app.console;
    Platform& p = con.platform;
    const std::string saved = p.fs.current_dir();
    con.screen.clear();
    p.display.shutdown();
    p.display.write_console(Text(kClearConsole) + "Type \"EXIT\" to exit shell.\n");
    disarm_error_handler(con);
    p.process.run_shell(saved);
    p.display.restart();
    con.screen.clear();
    guarded(con, [&] { return p.fs.change_dir(saved); });
    draw_logo_and_logon(app);
    draw_main_screen(app.console);
    // Armed again first: a seller file taken anew is read as at start-up.
    arm_error_handler(con);
    keep_seller_choice(con, app.settings, app.picker);
    show_settings(con, app.settings);
    show_report_switches(con, app.settings);
}

}  // namespace

void quit_to_main_program(App& app) {
    if (!ordinary_file_exists(app.console, kMainProgram)) return main_program_missing(app);
    const Text answer = ask(app, "Exit Reports Module? (Y/N)", 29, "Y", "YyNn");
    if (answer != "Y" || !ended_plainly(app)) return;
    print_at(app.console, 24, 1, 7, "Exiting REPORTS MODULE. Stand by...");
    start_main_program(app);
}

void dos_or_exit(App& app) {
    const Text answer =
        ask(app, "Run DOS SHELL or Exit Reports Module to DOS? (Dos/eXit)", 58, "D", "DdXx");
    if (answer == "X" && ended_plainly(app)) return leave_to_prompt(app);
    if (answer == "D") run_dos_shell(app);
}

}  // namespace qvx
