// Seller files, days and day files of an export.
#include "order_walk.h"

#include <algorithm>
#include <memory>

#include "core/constants.h"
#include "core/line_reader.h"

namespace qvx::exporter {

namespace {

// Finds the seller files and days of an export and reads the orders out of day files. One seller
// comes from the session file or else from the sorted list, and for_each_day supplies the dates.
// read_day_file then walks a file by computed offsets, fills the caller's OrderRecord again for
// each order and hands it to a visitor. Damage goes to a second callback, not into the return
// value.
constexpr uint64_t kSellerHeaderAt = 371;  // the seller file's ten header lines
constexpr size_t kHeaderValueColumn = 21;
constexpr size_t kMaxHeaderLine = 1024;
constexpr std::string_view kSessionFile = "RPRTSLOG.TMP";

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Compares by collation weight over 12 characters, the length of a full 8.3 name. Names of equal
// weight give false both ways, as sorting requires, and the stable sort then leaves them in
// listing order.
bool collates_before(const std::string& a, const std::string& b) {
    const Text pa = pad(a, 12), pb = pad(b, 12);
    for (size_t i = 0; i < 12; ++i) {
        int wa = collation_weight(static_cast<unsigned char>(pa[i]));
        int wb = collation_weight(static_cast<unsigned char>(pb[i]));
        if (wa != wb) return wa < wb;
    }
    return false;
}

std::string error_text(int e) {
    switch (e) {
    case kFileNotFound: return "file not found";
    case kPathNotFound: return "path not found";
    case kPermissionDenied: return "permission denied";
    case kDeviceIoError: return "device I/O error";
    case kInputPastEnd: return "input past end of file";
    default: return "error " + std::to_string(e);
    }
}

}  // namespace

bool parse_date(std::string_view t, Date* d) {
    if (t.size() != 10 || t[2] != '-' || t[5] != '-') return false;
    // num below subtracts '0' unchecked, so anything but digits has to be refused first.
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (t[i] < '0' || t[i] > '9') return false;
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    // The text has the month first, the Date the year first.
    Date r{num(6, 4), num(0, 2), num(3, 2)};
    // The month's range is tested before days_in, which uses it as an array index. 02-29-2000
    // passes; 02-29-1900 fails because 1900 is no leap year. *d is left alone on failure.
    if (r.year < 1 || r.month < 1 || r.month > 12 || r.day < 1 || r.day > days_in(r.month, r.year)) return false;
    *d = r;
    return true;
}

// Counts every month up to day 31, so visit also receives dates that are not in the calendar:
// 02-28 to 03-01 gives 28, 29, 30, 31 and then 03-01. The end is tested after the visit, so from
// is visited even when it lies after to. A false from visit stops the walk.
void for_each_day(const Date& from, const Date& to, const std::function<bool(const Date&)>& visit) {
    Date d = from;
    const int64_t end = to.key();
    for (;;) {
        if (!visit(d)) return;
        if (++d.day > 31) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
        if (d.key() > end) return;
    }
}

int list_seller_files(FileSystem& fs, std::vector<std::string>* names) {
    names->clear();
    std::vector<DirEntry> found;
    if (int e = fs.list("*.SLR", false, &found)) return e;
    for (const DirEntry& f : found) names->push_back(f.name);
    std::stable_sort(names->begin(), names->end(), collates_before);
    return kOk;
}

// Takes the seller on the session file's second line if it forms a DOS name once trimmed and in
// upper case; whether that file exists is not tested here. Otherwise the first listed seller is
// taken, and the result is empty when there is none.
std::string default_seller(FileSystem& fs) {
    std::unique_ptr<File> f;
    std::vector<DirEntry> session;
    if (fs.list(kSessionFile, false, &session) == kOk && !session.empty() &&
        fs.open(kSessionFile, OpenMode::Read, &f) == kOk) {
        LineReader in(*f, kMaxHeaderLine);
        Text logon, seller;
        // A MIS user keeps the directory's first seller, as at start-up.
        if (in.read_line(&logon) == kOk && in.read_line(&seller) == kOk && mid(logon, 2, 3) != "MIS") {
            seller = to_upper(trim_right(seller));
            if (is_dos_name(seller)) return seller;
        }
    }
    std::vector<std::string> all;
    if (list_seller_files(fs, &all) || all.empty()) return {};
    return all.front();
}

// Does not report errors: whatever could not be read keeps its default value.
SellerHeader read_seller_header(FileSystem& fs, std::string_view name) {
    SellerHeader h;
    std::unique_ptr<File> f;
    if (fs.open(name, OpenMode::Read, &f) != kOk) return h;
    LineReader in(*f, kMaxHeaderLine);
    if (in.seek(kSellerHeaderAt) != kOk) return h;
    // The entries stand in the order of the file's lines, one line each, so reordering them would
    // mix up the values.
    const std::pair<Text*, size_t> fields[] = {{&h.name, 30},      {&h.branch, 30},       {&h.address, 30},
                                               {&h.locality1, 30}, {&h.locality2, 30},    {&h.locality3, 30},
                                               {&h.code1, 10},     {&h.code2, 10},        {&h.reorder_phone, 12},
                                               {&h.reorder_note, 30}};
    for (auto [field, width] : fields) {
        Text line;
        if (in.read_line(&line) != kOk) break;
        *field = mid(line, kHeaderValueColumn, width);
    }
    return h;
}

// False means there is no day to read: the file does not open or has no header line. Damage
// further on still gives true, after the orders before it have been visited.
bool read_day_file(FileSystem& fs, std::string_view path, DayReader& day, OrderRecord& o, const OrderVisitor& visit,
                   const DamageVisitor& damaged) {
    Text line;
    if (day.open(fs, path) != kOk) return false;
    if (day.seek(kSellerHeaderOffset) != kOk || day.read_line(&line) != kOk) {
        day.close();
        return false;
    }
    auto fail = [&](uint64_t at, std::string what) {
        damaged(Damage{trim_right(o.field(field::number)), at, std::move(what)});
        day.close();
        return true;
    };
    uint64_t order_pos = kOrderAreaOffset, len = 0;
    int place = 0;
    for (;;) {
        o.clear_items();
        if (int e = day.length(&len)) return fail(order_pos, "cannot be read: " + error_text(e));
        if (len <= order_pos || day.seek(order_pos) != kOk || day.at_end(len)) break;
        // Emptied first, so that damage in this order line is not reported under the previous
        // order's number.
        o.line.clear();
        if (int e = day.read_line(&line)) return fail(order_pos, "cannot be read: " + error_text(e));
        if (line == kEndMarker) break;  // the last line of the file needs no line end
        if (day.line_cut()) return fail(order_pos, "the file stops inside a line");
        uint64_t next = order_pos + kItemLineBytes;
        // Such a line is stepped over without counting as an order. Item lines beyond kMaxItems
        // end up here too, since the loop below stops without reading them.
        if (!line.empty() && line[0] == kItemMarker) {  // an item line where an order line belongs
            order_pos = next;
            continue;
        }
        // Replaces the item line's length assumed above, which leaves next at order_pos +
        // kOrderLineBytes.
        next += kOrderLineBytes - kItemLineBytes;
        o.line.swap(line);
        // Cancelled orders are counted as well, so the positions visited can have gaps.
        ++place;
        int error = kOk;
        bool cut = false;
        for (int i = 1; i <= kMaxItems; ++i) {
            std::string_view item;
            if ((error = day.read_line(&item)) != kOk) break;
            if (day.line_cut()) {
                cut = true;
                break;
            }
            // This line belongs to what follows the order. next is not moved past it, so the outer
            // loop seeks back and reads it again.
            if (item.empty() || item[0] != kItemMarker) break;
            next += kItemLineBytes;
            o.items[i - 1].assign(part(item, {6, 82}));
            o.item_lines = i;
        }
        o.read_values();
        // The order is kept with the item lines read before the damage, as
        // the run counts it.
        if (!o.cancelled()) visit(o, place);
        // next is where the unread line starts: after two item lines, order_pos + kOrderLineBytes
        // + 2 * kItemLineBytes.
        if (error == kInputPastEnd) return fail(next, "the file ends inside the order (no end line)");
        if (error) return fail(next, "cannot be read: " + error_text(error));
        if (cut) return fail(next, "the file stops inside a line");
        order_pos = next;
    }
    day.close();
    return true;
}

}  // namespace qvx::exporter
