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
    for (int r = from; r <= to; ++r) print_at(app, r, 1, app.highlight, blanks(78));
}

// kOk when name is an ordinary file of the current directory, kFileNotFound
// when it is not, or the error of a look-up the user gave up.
int plain_file(App& app, const Text& name) {
    uint8_t attr = 0;
    if (name.empty() || !is_local_name(name)) return kFileNotFound;
    int e = guarded_lookup(app, [&] { return app.platform.fs.attributes(name, &attr); });
    return is_missing(e) || (e == kOk && (attr & kAttrDirectory)) ? int{kFileNotFound} : e;
}

void show_message(App& app, std::string_view text) {
    show_prompt(app, text);
    alert_and_wait(app);
}

// Shows the file page by page until its end or an N or TAB at a prompt.
// Only one page line is held at a time, so any file size is fine.
void show_pages(App& app, File& file, const Text& name) {
    LineReader in(file, kLineWidth);
    in.on_long_skip([&app] { keep_alive(app); });
    int row = kFirstRow;
    Text answer;
    for (;;) {
        bool end = false;
        if (!guarded(app, [&] { return in.at_end(&end); })) return;
        if (end) break;
        Text line;
        if (!guarded(app, [&] { return in.read_line(&line); })) return;
        print_at(app, row++, 2, 2, pad(line, kLineWidth));
        if (!guarded(app, [&] { return in.at_end(&end); })) return;
        if (row == kEndRow || end) {
            if (row < kEndRow) clear_rows(app, row, kEndRow - 1);
            row = kFirstRow;
            show_prompt(app, "Viewing: " + name + "   Continue? (Y/N)");
            answer = wait_answer_key(app);
        }
        if (answer == "\t" || answer == "N") return;
    }
    show_message(app, "End of File: " + name + "   " + Text(kPressAnyKey));
}

// Opens and shows the chosen file; an empty or vanished one gets a message.
void show_file(App& app, const Text& name) {
    FileSystem& fs = app.platform.fs;
    std::unique_ptr<File> file;
    uint64_t len = 0;
    const int found = plain_file(app, name);
    if (found != kOk && found != kFileNotFound) return;  // given up: nothing is known of the file
    if (found == kOk) {
        if (!guarded(app, [&] { return fs.open(name, OpenMode::Read, &file); })) return;
        if (!guarded(app, [&] { return file->length(&len); })) return;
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
    draw_frame(app, 4, 0, 17, 80, kSingle);
    print_at(app, 4, 33, 3, "\xB4 VIEW FILE \xC3");
    clear_rows(app, kFirstRow, kEndRow - 1);
    FileSystem& fs = app.platform.fs;
    const std::string saved = fs.current_dir();
    Text name = pick_file(app, "*", 2);
    if (app.keys.last_key != "\t") show_file(app, name);
    clear_rows(app, 4, 20);
    draw_main_screen(app);
    guarded(app, [&] { return fs.change_dir(saved); });
    keep_seller_choice(app);
    show_settings(app);
    show_report_switches(app);
}

}  // namespace qvx
