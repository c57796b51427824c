// Fuzz target: the five text transformations of a free-text field, F5 with
// the replacement table file \REPLACE.QVX.
//   byte 0: field width 1-60; byte 1: cursor; byte 2: how many keys (0-15),
//   then one byte per key (F4-F8); then the field text (width bytes); the
//   rest is the table file
#include "fuzz_support.h"
#include "screen/replacement_table.h"

using namespace qvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const size_t width = 1 + in.byte() % 60;
    const int cursor = 1 + in.byte() % width;
    const std::string_view keys = in.take(in.byte() % 16);
    Text field = pad(in.take(width), width);
    const std::string_view table = in.rest();

    fuzz::FuzzApp f;
    f.fp.fs.set_root(f.fp.dir.path());
    if (!table.empty()) f.fp.dir.write("REPLACE.QVX", table);
    App& app = f.app;
    app.console.keys.cursor = cursor;
    for (char k : keys) {
        switch (static_cast<uint8_t>(k) % 5) {
            case 0: capitalise_words(field); break;
            case 1:
                apply_replacement_table(app.console, field);
                if (app.console.keys.cursor < 1 || app.console.keys.cursor > static_cast<int>(width))
                    fuzz::fail("the cursor left the field");
                break;
            case 2: toggle_case_at_cursor(app.console.keys.cursor, field); break;
            case 3: swap_with_previous(app.console.keys.cursor, field); break;
            case 4: swap_with_next(app.console.keys.cursor, field); break;
        }
        if (field.size() != width) fuzz::fail("the field changed its width");
    }
    return 0;
}
