// The VIEW screen: a file picked in browse mode shown 15 lines a page; the
// screen and the current directory are put back afterwards.
#include "frame/file_viewer.h"

#include <memory>

#include "core/constants.h"
#include "core/line_reader.h"
#include "frame/main_screen.h"
#include "screen/error_recovery.h"
#include "screen/file_picker.h"
#include "screen/keyboard.h"
#include "screen/print.h"
#include "settings/seller.h"
#include "settings/settings_panels.h"

namespace qvx {

namespace {

constexpr int kFirstRow = 5, kEndRow = 20;  // text rows 5 to 19
constexpr size_t kLineWidth = 76;

void clear_rows(App& app, int from, int to) {
    for (int r = from; r <= to; ++r) print_at(app.console, r, 1, app.console.highlight, blanks(78));
}

// kOk when name is an ordinary file of the current directory, kFileNotFound
// when it is not, or the error of a look-up the user gave up.
int plain_file(App& app, const Text& name) {
    uint8_t attr = 0;
    if (name.empty() || !is_local_name(name)) return kFileNotFound;
    int e = guarded_lookup(app.console, [&] { return app.console.platform.fs.attributes(name, &attr); });
    return is_missing(e) || (e == kOk && (attr & kAttrDirectory)) ? int{kFileNotFound} : e;
}

void show_message(App& app, std::string_view text) {
    show_prompt(app.console, text);
    alert_and_wait(app.console);
}

// Shows the file page by page until its end or an N or TAB at a prompt.
// Only one page line is held at a time, so any file size is fine.
void show_pages(App& app, File& file, const Text& name) {
    Console& con = app.console;
    LineReader in(file, kLineWidth);
    in.on_long_skip([&con] { keep_alive(con); });
    int row = kFirstRow;
    Text answer;
    for (;;) {
        bool end = false;
        if (!guarded(con, [&] { return in.at_end(&end); })) return;
        if (end) break;
        Text line;
        if (!guarded(con, [&] { return in.read_line(&line); })) return;
        print_at(con, row++, 2, 2, pad(line, kLineWidth));
        if (!guarded(con, [&] { return in.at_end(&end); })) return;
        if (row == kEndRow || end) {
            if (row < kEndRow) clear_rows(app, row, kEndRow - 1);
            row = kFirstRow;
            show_prompt(con, "Viewing: " + name + "   Continue? (Y/N)");
            answer = wait_answer_key(con);
        }
        if (answer == "\t" || answer == "N") return;
    }
    show_message(app, "End of File: " + name + "   " + Text(kPressAnyKey));
}

// Opens and shows the chosen file; an empty or vanished one gets a message.
void show_file(App& app, const Text& name) {
    Console& con = app.console;
    FileSystem& fs = con.platform.fs;
    std::unique_ptr<File> file;
    uint64_t len = 0;
    const int found = plain_file(app, name);
    if (found != kOk && found != kFileNotFound) return;  // given up: nothing is known of the file
    if (found == kOk) {
        if (!guarded(con, [&] { return fs.open(name, OpenMode::Read, &file); })) return;
        if (!guarded(con, [&] { return file->length(&len); })) return;
        if (len > 0) {
            show_pages(app, *file, name);
            file->close();
            return;
        }
        file->close();
    }
    show_message(app, "File is Empty: " + name + "   " + Text(kPressAnyKey));
}

}  // namespace

void view_file(App& app) {
    Console& con = app.console;
    draw_frame(con, 4, 0, 17, 80, kSingle);
    print_at(con, 4, 33, 3, "\xB4 VIEW FILE \xC3");
    clear_rows(app, kFirstRow, kEndRow - 1);
    FileSystem& fs = con.platform.fs;
    const std::string saved = fs.current_dir();
    Text name = pick_file(con, app.picker, "*", 2);
    if (con.keys.last_key != "\t") show_file(app, name);
    clear_rows(app, 4, 20);
    draw_main_screen(app.console);
    guarded(con, [&] { return fs.change_dir(saved); });
    keep_seller_choice(con, app.settings, app.picker);
    show_settings(con, app.settings);
    show_report_switches(con, app.settings);
}

}  // namespace qvx
