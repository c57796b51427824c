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
    if (ordinary_file_exists(app, kSessionFile))
        guarded(app, [&] { return app.platform.fs.remove(kSessionFile); });
}

void restore_keyboard_flags(App& app) {
    app.platform.keyboard.set_shift_state(app.keys.saved_flags);
}

// A one-character answer on row 24, upper-cased; empty after TAB.
Text ask(App& app, std::string_view question, int col, std::string_view initial,
         std::string_view allowed) {
    show_prompt(app, question);
    Text a = to_upper(edit_field(app, 24, col, initial, 1, allowed, ""));
    return app.keys.last_key == Text(1, kTab) ? Text() : a;
}

// True when the last edit ended with Enter or by typing, not with a cursor key.
bool ended_plainly(const App& app) {
    return app.keys.last_key == Text(1, kEnter) && app.keys.last_scan.empty();
}

// Each of these ends the program (exit_program does not return).
void main_program_missing(App& app) {
    Platform& p = app.platform;
    remove_session_file(app);
    show_prompt(app, "Quivexa not found. " + Text(kPressAnyKey));
    alert_and_wait(app);
    app.screen.clear();
    disarm_error_handler(app);
    restore_keyboard_flags(app);
    p.display.shutdown();
    p.display.write_console(kClearConsole);
    p.process.exit_program(0);
}

void start_main_program(App& app) {
    Platform& p = app.platform;
    if (ordinary_file_exists(app, kSessionFile))
        guarded(app, [&] { return p.fs.rename(kSessionFile, kSessionFileDone); });
    disarm_error_handler(app);
    restore_keyboard_flags(app);
    present(app);
    p.display.shutdown();
    const int err = p.process.exec_program(p.fs.host_path(kMainProgram), p.fs.current_dir());
    p.display.write_console("Cannot start " + Text(kMainProgram) + ": " +
                            std::generic_category().message(err) + "\n");
    p.process.exit_program(1);
}

void leave_to_prompt(App& app) {
    Platform& p = app.platform;
    remove_session_file(app);
    app.screen.clear();
    const std::array<Text, 3> summary = session_summary(app.settings, app.platform.clock);
    const Text farewell = "Thank you for using Quivexa(tm) by Brondell Software";
    Text console(kClearConsole);
    for (int row = 0; row < 3; ++row) {
        print_at(app, row, 0, 7, summary[row]);
        console += summary[row] + "\n";
    }
    print_at(app, 3, 0, 7, farewell);
    console += farewell + "\n";
    restore_keyboard_flags(app);
    // The summary stays on the terminal's normal screen, the cursor on row 4.
    p.display.shutdown();
    p.display.write_console(console);
    disarm_error_handler(app);
    p.process.exit_program(0);
}

void run_dos_shell(App& app) {
    Platform& p = app.platform;
    const std::string saved = p.fs.current_dir();
    app.screen.clear();
    p.display.shutdown();
    p.display.write_console(Text(kClearConsole) + "Type \"EXIT\" to exit shell.\n");
    disarm_error_handler(app);
    p.process.run_shell(saved);
    p.display.restart();
    app.screen.clear();
    guarded(app, [&] { return p.fs.change_dir(saved); });
    draw_logo_and_logon(app);
    draw_main_screen(app);
    // Armed again first: a seller file taken anew is read as at start-up.
    arm_error_handler(app);
    keep_seller_choice(app, app.settings, app.picker);
    show_settings(app, app.settings);
    show_report_switches(app, app.settings);
}

}  // namespace

void quit_to_main_program(App& app) {
    if (!ordinary_file_exists(app, kMainProgram)) return main_program_missing(app);
    const Text answer = ask(app, "Exit Reports Module? (Y/N)", 29, "Y", "YyNn");
    if (answer != "Y" || !ended_plainly(app)) return;
    print_at(app, 24, 1, 7, "Exiting REPORTS MODULE. Stand by...");
    start_main_program(app);
}

void dos_or_exit(App& app) {
    const Text answer =
        ask(app, "Run DOS SHELL or Exit Reports Module to DOS? (Dos/eXit)", 58, "D", "DdXx");
    if (answer == "X" && ended_plainly(app)) return leave_to_prompt(app);
    if (answer == "D") run_dos_shell(app);
}

}  // namespace qvx
