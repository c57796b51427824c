// Fuzz target: a day file through the START run, every order dispatched into
// every report that the first byte selects.
//   byte 0: bits 0-4 STATUS, LABELS, ORDERS, PICKING, CUSTOMER (all five when
//           none is set); bits 5-6 the order search string; bit 7: the rest
//           is the whole day file, else its order area after a valid head
//   the rest: the day file or its order area
#include "engine/start_run.h"
#include "fuzz_support.h"

using namespace qvx;

namespace {

const char* const kSearches[] = {"*ALL*", "SMITH", "", "4A3"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t control = in.byte();
    Text file(in.rest());
    if (!(control & 0x80))
        file = fuzz::day_file_head(pad("ACME MAIL ORDER", 30) + pad("MAIN", 30) + blanks(182)) + file;
    fuzz::FuzzApp f;
    f.fp.dir.write(fuzz::kDayFile, file);
    fuzz::set_up_run(f.app, control & 0x1F ? control & 0x1F : 0x1F, kSearches[(control >> 5) & 3]);
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    if (f.fp.dir.read(fuzz::kDayFile) != file) fuzz::fail("the day file was changed");
    return 0;
}
