// Fuzz target: the seller header, as the seller file holds it (read when a
// seller is chosen, shown in the panels) and as a day file repeats it (read
// for every day of a run and printed into every report).
//   byte 0: even: the rest is the seller file ACME.SLR; odd: the rest is the
//           header line of a day file with one order
#include "engine/start_run.h"
#include "fuzz_support.h"
#include "settings/seller.h"
#include "settings/settings_panels.h"

using namespace qvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool in_day_file = in.byte() & 1;
    const std::string_view bytes = in.rest();
    fuzz::FuzzApp f;
    // Every report: STATUS, LABELS, ORDERS, PICKING, CUSTOMER and the four empty ones.
    fuzz::set_up_run(f.app, 0x1FF, "*ALL*");
    if (in_day_file) {
        f.fp.dir.write(fuzz::kDayFile, fuzz::day_file_head(bytes) + fuzz::sample_order() + "<< END >>\r\n");
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    } else {
        f.fp.dir.write("ACME.SLR", bytes);
        load_seller_header(f.app.console, f.app.settings);
        show_settings(f.app.console, f.app.settings);
    }
    return 0;
}
