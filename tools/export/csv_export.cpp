// CSV files of an export.
#include "csv_export.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "money.h"

namespace qvx::exporter {

// Builds the rows of four CSV files in memory buffers and writes a buffer out once it has filled
// past a mark. CsvExport creates the files and writes the headers of orders and items in begin,
// appends an order's row and item rows in order, and adds that order to running sums by state and
// ZIP code. Those sums become rows in finish, which then commits the files. Creation has to come
// first: it sizes the buffer, and the field writers store into it without checking for room. The
// fullness check runs between orders, so one order's rows must fit in kRowRoom.
bool CsvFile::create(std::string* error) {
    buf_.resize(kFlushBytes + kRowRoom);
    return file_.create(error);
}

// Copies s whole when the scan reaches its end; one comma, quote or byte outside 32 to 126 sends
// the entire field through the slower loop. There 2" PIPE, RED becomes "2"" PIPE, RED", while a
// field with only an accented letter is converted but gets no quotes.
void CsvFile::text(std::string_view s) {
    separate();
    // Most fields are plain ASCII: copied as they stand.
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 32 || c >= 127 || c == ',' || c == '"') break;
        ++i;
    }
    if (i == s.size()) return put(s);
    // Line ends and other control codes become their glyphs, so only a comma
    // or a quote asks for quotes.
    const bool quote = s.find_first_of(",\"") != std::string_view::npos;
    if (quote) buf_[used_++] = '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) {
            buf_[used_++] = ch;
            // The quote itself is already stored by the line before; this second one doubles it.
            if (ch == '"') buf_[used_++] = '"';
        } else {
            put(utf8_of(c));
        }
    }
    if (quote) buf_[used_++] = '"';
}

void CsvFile::plain(std::string_view s) {
    separate();
    put(s);
}

void CsvFile::money(int64_t cents) {
    separate();
    std::string t;
    append_cents(t, cents);
    put(t);
}

void CsvFile::whole(int64_t n) {
    separate();
    // An int64_t takes at most 20 characters with its sign, so to_chars cannot run out of room.
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, n);  // a few calls an item line: no format to parse
    put(std::string_view(b, static_cast<size_t>(r.ptr - b)));
}

void CsvFile::end_row() {
    put("\r\n");
    // Without this the next row's first field would start with a comma.
    row_started_ = false;
}

bool CsvFile::flush(std::string* error) {
    if (used_ == 0) return true;
    std::FILE* f = file_.stream();
    const bool ok = f && std::fwrite(buf_.data(), 1, used_, f) == used_;
    // The buffer starts over even after a failed write; the file is given up below, so those bytes
    // are not tried again.
    used_ = 0;
    if (!ok) {
        *error = file_.target() + ": " + std::strerror(errno);
        file_.abandon();
    }
    return ok;
}

// The rows still in the buffer have to go out before the file is committed, and a failed flush
// skips the commit.
bool CsvFile::commit(std::string* error) { return flush(error) && file_.commit(error); }

// dir_ is declared before the four files and so is initialized first; their paths must use dir_,
// because the parameter has been moved from by then.
CsvExport::CsvExport(std::string dir)
    : dir_(std::move(dir)),
      orders_(dir_ + "/orders.csv"),
      items_(dir_ + "/items.csv"),
      states_(dir_ + "/tax_by_state.csv"),
      zips_(dir_ + "/sales_by_zip.csv") {}

bool CsvExport::begin(std::string* error) {
    std::error_code ec;
    // Makes only the last directory of the path; a missing parent is an error.
    std::filesystem::create_directory(dir_, ec);  // a directory already there is fine
    // The comma operator stores the message and then returns false.
    if (ec) return *error = dir_ + ": " + ec.message(), false;
    for (CsvFile* f : {&orders_, &items_, &states_, &zips_})
        if (!f->create(error)) return false;
    // The names here and below must stay in the order in which order() writes the fields, since
    // nothing else ties a value to its column.
    for (std::string_view c : {"seller", "day", "position", "order_number"}) orders_.plain(c);
    for (const TextColumn& c : kOrderTextColumns) orders_.plain(c.name);
    for (std::string_view c : {"item_count", "subtotal", "discount", "sales_tax", "shipping", "total", "cash_paid",
                               "change", "ship_to_state", "ship_to_zip", "item_subtotal"})
        orders_.plain(c);
    orders_.end_row();
    for (std::string_view c : {"seller", "day", "position", "order_number", "line", "kind", "item_code",
                               "description", "quantity", "unit_price", "extension", "tax", "comment"})
        items_.plain(c);
    items_.end_row();
    return true;
}

bool CsvExport::order(const OrderPlace& at, const OrderRecord& o, const OrderFigures& f, std::string* error) {
    const std::string_view number = stored_text(o.field(field::number));
    orders_.text(at.seller);
    orders_.plain(at.day);
    orders_.whole(at.position);
    orders_.text(number);
    for (const TextColumn& c : kOrderTextColumns) orders_.text(stored_text(o.field(c.span)));
    orders_.whole(f.item_count);
    for (int64_t m : {f.subtotal, f.discount, f.sales_tax, f.shipping, f.total, f.cash_paid, f.change}) orders_.money(m);
    orders_.plain(f.place.state);
    orders_.plain(f.place.zip);
    orders_.money(f.item_subtotal);
    orders_.end_row();

    for (int i = 0; i < o.item_lines; ++i) {
        const std::string_view e = o.items[i];
        const LineKind kind = line_kind(o, i);
        items_.text(at.seller);
        items_.plain(at.day);
        items_.whole(at.position);
        items_.text(number);
        items_.whole(i + 1);
        items_.plain(kind_name(kind));
        // Each branch writes seven fields after the six common ones, to match the thirteen item
        // columns. A comment line has its text in the last column only.
        if (kind == LineKind::kComment) {
            items_.plain("");
            items_.plain("");
            items_.whole(0);
            items_.money(0);
            items_.money(0);
            items_.plain("");
            items_.text(stored_text(e));
        } else {
            items_.text(stored_text(part(e, entry_field::code)));
            items_.text(stored_text(part(e, entry_field::description)));
            if (kind == LineKind::kItem) {
                items_.whole(field_whole(part(e, entry_field::quantity)));
                items_.money(field_cents(part(e, entry_field::price)));
                items_.money(f.extension[i]);
            } else {
                items_.whole(0);
                items_.money(0);
                items_.money(0);
            }
            items_.text(stored_text(part(e, {65, 1})));
            // A line no figure counts keeps its entry as stored here.
            items_.text(kind == LineKind::kItem ? std::string_view() : stored_text(e));
        }
        items_.end_row();
    }

    // operator[] starts a new state or ZIP code at zero. The total added is the one computed from
    // the counted lines, not the order's stored total: 100.00 less 5.00 discount plus 7.50
    // shipping and 6.00 tax adds 10850 cents.
    for (auto* sums : {&by_state_[f.place.state], &by_zip_[f.place.zip]}) {
        ++sums->orders;
        sums->subtotal += f.item_subtotal;
        sums->sales_tax += f.sales_tax;
        sums->total += f.item_total();
    }
    return orders_.flush_when_full(error) && items_.flush_when_full(error);
}

bool CsvExport::write_sums(CsvFile& file, std::string_view key, const std::map<std::string, Sums>& sums,
                           std::string* error) {
    for (std::string_view c : {key, std::string_view("orders"), std::string_view("subtotal"),
                               std::string_view("sales_tax"), std::string_view("total")})
        file.plain(c);
    file.end_row();
    // The map keeps its keys sorted, so the rows come out in key order.
    for (const auto& [k, s] : sums) {
        file.plain(k);
        file.whole(s.orders);
        file.money(s.subtotal);
        file.money(s.sales_tax);
        file.money(s.total);
        file.end_row();
        if (!file.flush_when_full(error)) return false;
    }
    return true;
}

bool CsvExport::finish(std::string* error) {
    // Both sum files get their rows before the first commit, so an error while writing them leaves
    // all four files uncommitted.
    if (!write_sums(states_, "state", by_state_, error) || !write_sums(zips_, "zip", by_zip_, error)) return false;
    for (CsvFile* f : {&orders_, &items_, &states_, &zips_})
        if (!f->commit(error)) return false;
    return true;
}

}  // namespace qvx::exporter
