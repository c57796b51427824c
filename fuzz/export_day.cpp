// Fuzz target: a day file read for an export, every order taken apart into
// the rows the CSV files and the database get.
//   byte 0: bit 7: the rest is the whole day file, else its order area
//           after a valid head
//   the rest: the day file or its order area
#include "export_rows.h"
#include "fuzz_support.h"
#include "money.h"
#include "order_walk.h"
#include "sqlite_export.h"

using namespace qvx;
using namespace qvx::exporter;

namespace {

bool place_ok(const std::string& s, size_t size, bool digits) {
    if (s == kUnknownPlace) return true;
    if (s.size() != size) return false;
    for (char c : s)
        if (digits ? c < '0' || c > '9' : c < 'A' || c > 'Z') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t control = in.byte();
    Text file(in.rest());
    if (!(control & 0x80)) file = fuzz::day_file_head(pad("ACME MAIL ORDER", 30) + blanks(212)) + file;
    FakePlatform fp;
    fp.dir.write(fuzz::kDayFile, file);
    DayReader reader;
    OrderRecord record;
    RowBatch rows;
    SellerSums sums;
    read_day_file(
        fp.platform.fs, "1994\\ACME.A03", reader, record,
        [&](const OrderRecord& o, int position) {
            if (o.cancelled() || position < 1 || o.item_lines > kMaxItems) fuzz::fail("an order that is no order");
            const Money before = sums.subtotal;
            const OrderFigures f = order_figures(o, sums);
            if (!place_ok(f.place.state, 2, false) || !place_ok(f.place.zip, 5, true)) fuzz::fail("a bad place");
            int64_t sum = 0;
            for (int i = 0; i < o.item_lines; ++i) {
                const LineKind kind = line_kind(o, i);
                rows.text(kind_name(kind));
                rows.text(stored_text(o.items[i]));
                sum += f.extension[i];
                if (kind != LineKind::kItem && f.extension[i] != 0) fuzz::fail("an amount for a line no figure counts");
            }
            if (sum != f.item_subtotal || (sums.subtotal - before).cents != sum)
                fuzz::fail("the item subtotal is not what the order adds to the seller's subtotal");
            for (const TextColumn& c : kOrderTextColumns) rows.text(stored_text(o.field(c.span)));
            if (cents_text(f.total).find('.') == std::string::npos) fuzz::fail("money without its cents");
            rows.clear();
        },
        [&](const Damage& d) {
            if (d.what.empty()) fuzz::fail("damage without a word");
        });
    if (fp.dir.read(fuzz::kDayFile) != file) fuzz::fail("the day file was changed");
    return 0;
}
