// SQLite database of an export.
#include "sqlite_export.h"

#include <sqlite3.h>

#include "money.h"

namespace qvx::exporter {

// Writes the export into a temporary SQLite file inside a single transaction. seller and order
// append converted values to batch_, hand_over passes the batch to insert, which binds and steps
// the prepared statements, and finish adds the indexes, commits, closes and renames the file. The
// values carry no column names, so the order in which they are appended must match the column
// order of this schema; a column added here needs the same change in the column counts, the
// statements and the code that appends the row.
const char* const kSchema = R"(CREATE TABLE sellers (
  seller TEXT PRIMARY KEY,          -- the seller file, e.g. ACME.SLR
  name TEXT, branch TEXT, address TEXT,
  locality_1 TEXT, locality_2 TEXT, locality_3 TEXT, code_1 TEXT, code_2 TEXT,
  reorder_phone TEXT, reorder_note TEXT
);
CREATE TABLE orders (
  id INTEGER PRIMARY KEY,           -- the order's number in the export, from 1
  seller TEXT NOT NULL REFERENCES sellers(seller),
  day TEXT NOT NULL,                -- the day file's date, YYYY-MM-DD
  position INTEGER NOT NULL,        -- among the day file's order records, from 1
  order_number TEXT NOT NULL,
  reference TEXT, bill_reference TEXT,
  ship_to_1 TEXT, ship_to_2 TEXT, ship_to_3 TEXT, ship_to_4 TEXT, ship_to_5 TEXT, ship_to_6 TEXT,
  ship_to_code_1 TEXT, ship_to_code_2 TEXT, ship_to_phone TEXT, ship_to_phone_2 TEXT,
  bill_to_1 TEXT, bill_to_2 TEXT, bill_to_3 TEXT, bill_to_4 TEXT, bill_to_5 TEXT, bill_to_6 TEXT,
  bill_to_code_1 TEXT, bill_to_code_2 TEXT, bill_to_phone TEXT, bill_to_phone_2 TEXT,
  ship_pay_1 TEXT, ship_pay_2 TEXT, ship_pay_3 TEXT, payment TEXT,
  item_count INTEGER,
  subtotal INTEGER, discount INTEGER, sales_tax INTEGER, shipping INTEGER,
  total INTEGER, cash_paid INTEGER, change INTEGER,   -- cents, as the fields hold them
  ship_to_state TEXT NOT NULL,      -- two letters, or 'unknown'
  ship_to_zip TEXT NOT NULL,        -- five digits, or 'unknown'
  item_subtotal INTEGER NOT NULL    -- cents: the extensions of the item lines counted
);
CREATE TABLE items (
  id INTEGER PRIMARY KEY,           -- the item line's number in the export, from 1
  order_id INTEGER NOT NULL REFERENCES orders(id),
  line INTEGER NOT NULL,            -- the item line's place in the order, from 1
  kind TEXT NOT NULL,               -- item, comment, blank or uncounted
  item_code TEXT, description TEXT,
  quantity INTEGER, unit_price INTEGER, extension INTEGER,   -- cents; 0 but for kind item
  tax TEXT,
  comment TEXT                      -- the entry as stored, for every kind but item
);
CREATE VIEW tax_by_state AS
  SELECT ship_to_state AS state, count(*) AS orders, sum(item_subtotal) AS subtotal,
         sum(sales_tax) AS sales_tax, sum(item_subtotal - discount + shipping + sales_tax) AS total
  FROM orders GROUP BY ship_to_state ORDER BY state;
CREATE VIEW sales_by_zip AS
  SELECT ship_to_zip AS zip, count(*) AS orders, sum(item_subtotal) AS subtotal,
         sum(sales_tax) AS sales_tax, sum(item_subtotal - discount + shipping + sales_tax) AS total
  FROM orders GROUP BY ship_to_zip ORDER BY zip;
)";

namespace {

// Made once the rows are in: building an index at the end is quicker than
// keeping it up to date row by row.
constexpr const char* kIndexes = R"(CREATE UNIQUE INDEX orders_place ON orders(seller, day, position);
CREATE INDEX orders_day ON orders(day);
CREATE INDEX orders_number ON orders(order_number);
CREATE INDEX items_code ON items(item_code);
)";

// The file is a temporary one until it is complete: no journal is needed,
// and nothing waits for the disk before the rename.
constexpr const char* kPragmas = R"(PRAGMA journal_mode = OFF;
PRAGMA page_size = 16384;
PRAGMA synchronous = OFF;
PRAGMA locking_mode = EXCLUSIVE;
PRAGMA cache_size = -16384;
PRAGMA temp_store = FILE;
)";

// Both column counts leave out the id: orders has 42 columns with it, items 11.
constexpr int kOrderColumns = 41;
constexpr size_t kBatchRows = 4096;
constexpr int kItemColumns = 10;
constexpr int kItemsAtOnce = 32;
}  // namespace

// Keeps an offset and not a pointer, because the arena may move as it grows. The size is how far
// the arena grew, since the converted text can be longer than the input: 8 bytes added to an arena
// of 12 are stored as {12, 8, 2}. An empty text stays an empty text and does not become null.
void RowBatch::text(std::string_view cp437) {
    const size_t at = arena.size();
    append_utf8(arena, cp437);
    values.push_back({static_cast<int64_t>(at), static_cast<uint32_t>(arena.size() - at), 2});
}

// Runs before file_ is destroyed, so the connection is closed by the time an uncommitted temporary
// file is removed.
SqliteExport::~SqliteExport() { close(); }

// Statements go first, as sqlite3_close refuses a connection that still has some. Finalizing a
// null statement does nothing, so this can run again after finish or after a begin that failed
// halfway.
void SqliteExport::close() {
    for (sqlite3_stmt* st : {seller_, order_, item_, items_}) sqlite3_finalize(st);
    seller_ = order_ = item_ = items_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Returns false so that callers can return it directly. Call it before any other SQLite call on
// the connection, which could replace the message.
bool SqliteExport::failed(std::string* error) {
    *error = file_.target() + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot be opened");
    return false;
}

bool SqliteExport::exec(const char* sql, std::string* error) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || failed(error);
}

bool SqliteExport::begin(std::string* error) {
    // One connection in one thread: no connection locks, no memory statistics.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    // The library accepts these settings only before it is initialized, so they come ahead of the
    // open.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    if (!file_.create(error)) return false;
    std::fclose(file_.stream());  // an empty file is an empty database
    file_.release_stream();
    // Never through a link: the file just made, or nothing.
    if (sqlite3_open_v2(file_.temporary().c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                        nullptr) != SQLITE_OK)
        return failed(error);
    // The order counts: the page size must be set before the first table exists, and the journal
    // and synchronous modes cannot be changed inside a transaction. The statements below can be
    // prepared only once the schema has made their tables.
    if (!exec(kPragmas, error) || !exec("BEGIN", error) || !exec(kSchema, error)) return false;
    std::string insert_order = "INSERT INTO orders VALUES (?";
    // One placeholder is there already, so 41 more make 42, the id included.
    for (int i = 1; i < kOrderColumns + 1; ++i) insert_order += ",?";
    insert_order += ")";
    std::string insert_items = "INSERT INTO items VALUES ";
    // Makes 32 rows of 10 placeholders, 320 parameters in all. The NULL in front lets SQLite
    // number the item lines itself.
    for (int i = 0; i < kItemsAtOnce; ++i) insert_items += i ? ",(NULL,?,?,?,?,?,?,?,?,?,?)" : "(NULL,?,?,?,?,?,?,?,?,?,?)";
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&seller_, "INSERT OR REPLACE INTO sellers VALUES (?,?,?,?,?,?,?,?,?,?,?)"},
        {&order_, insert_order.c_str()},
        {&item_, "INSERT INTO items VALUES (NULL,?,?,?,?,?,?,?,?,?,?)"},
        {&items_, insert_items.c_str()}};
    for (auto [st, sql] : statements)
        if (sqlite3_prepare_v2(db_, sql, -1, st, nullptr) != SQLITE_OK) return failed(error);
    return true;
}

bool SqliteExport::seller(std::string_view name, const SellerHeader& h, std::string* error) {
    RowBatch& b = batch_;
    b.text(name);
    for (const Text* f : {&h.name, &h.branch, &h.address, &h.locality1, &h.locality2, &h.locality3, &h.code1,
                          &h.code2, &h.reorder_phone, &h.reorder_note})
        b.text(stored_text(*f));
    b.rows.push_back(RowBatch::kSeller);
    return hand_over(error);  // the seller's row before its orders, whatever the batch size
}

bool SqliteExport::order(const OrderPlace& at, const OrderRecord& o, const OrderFigures& f, std::string* error) {
    RowBatch& b = batch_;
    // Assigned here and not by SQLite, because the item rows below need the number before the
    // order has been inserted.
    b.number(++order_id_);
    b.text(at.seller);
    b.text(at.day);
    b.number(at.position);
    b.text(stored_text(o.field(field::number)));
    // These must come to 26 texts, reference to payment: 5 values before them, 8 amounts and 3
    // closing values after them make up the 42.
    for (const TextColumn& col : kOrderTextColumns) b.text(stored_text(o.field(col.span)));
    for (int64_t v : {f.item_count, f.subtotal, f.discount, f.sales_tax, f.shipping, f.total, f.cash_paid, f.change})
        b.number(v);
    b.text(f.place.state);
    b.text(f.place.zip);
    b.number(f.item_subtotal);
    b.rows.push_back(RowBatch::kOrder);

    // Whatever its kind, a line appends exactly 10 values, with null or 0 where a column does not
    // apply. One value more or less would shift every later row of the batch.
    for (int i = 0; i < o.item_lines; ++i) {
        const std::string_view e = o.items[i];
        const LineKind kind = line_kind(o, i);
        b.number(order_id_);
        b.number(i + 1);
        b.text(kind_name(kind));
        if (kind == LineKind::kComment) {
            b.null();
            b.null();
        } else {
            b.text(stored_text(part(e, entry_field::code)));
            b.text(stored_text(part(e, entry_field::description)));
        }
        if (kind == LineKind::kItem) {
            b.number(field_whole(part(e, entry_field::quantity)));
            b.number(field_cents(part(e, entry_field::price)));
            b.number(f.extension[i]);
        } else {
            b.number(0);
            b.number(0);
            b.number(0);
        }
        if (kind == LineKind::kComment) b.null();
        else b.text(stored_text(part(e, {65, 1})));
        if (kind == LineKind::kItem) b.null();
        else b.text(stored_text(e));
        b.rows.push_back(RowBatch::kItem);
    }
    // Tested only after a whole order, so a batch can pass the limit: 4095 rows and an order of 3
    // item lines make 4099 before they are inserted.
    return b.rows.size() < kBatchRows || hand_over(error);
}

bool SqliteExport::hand_over(std::string* error) {
    const bool ok = insert(batch_);
    // Emptied after a failure too. The clearing makes no SQLite call, so the error message is
    // still there for failed.
    batch_.clear();
    return ok || failed(error);
}

// Parameters count from 1, so the third row of a group starts at 1 + 2 * 10 = 21. SQLITE_STATIC
// makes SQLite read the text straight from the arena, which must therefore stay unchanged until
// the statement has been stepped.
void SqliteExport::bind(sqlite3_stmt* st, int first, int columns, const RowBatch& b, size_t v) {
    for (int c = first; c < first + columns; ++c, ++v) {
        const RowBatch::Value& x = b.values[v];
        if (x.type == 1) sqlite3_bind_int64(st, c, x.number);
        else if (x.type == 2) sqlite3_bind_text(st, c, b.arena.data() + x.number, static_cast<int>(x.size), SQLITE_STATIC);
        else sqlite3_bind_null(st, c);
    }
}

bool SqliteExport::insert(const RowBatch& b) {
    auto run = [](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        // A statement must be reset before it can be bound again. The result is taken first, and
        // old bindings do no harm as each run binds every parameter anew.
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    };
    // Item lines go in groups: one statement's work for many rows. They
    // need not wait for their order's row, which has the same number anyway.
    size_t waiting[kItemsAtOnce];
    int waiting_count = 0;
    size_t v = 0;
    for (RowBatch::Statement row : b.rows) {
        if (row == RowBatch::kItem) {
            // Only the position of the row's first value is kept; v moves on past the row at once,
            // so the next row is found whether or not this one has been inserted.
            waiting[waiting_count++] = v;
            v += kItemColumns;
            if (waiting_count == kItemsAtOnce) {
                for (int i = 0; i < kItemsAtOnce; ++i) bind(items_, 1 + i * kItemColumns, kItemColumns, b, waiting[i]);
                if (!run(items_)) return false;
                waiting_count = 0;
            }
            continue;
        }
        sqlite3_stmt* st = row == RowBatch::kSeller ? seller_ : order_;
        // Taken from the statement itself: 11 for a seller, 42 for an order, the number of values
        // each of them appended.
        const int columns = sqlite3_bind_parameter_count(st);
        bind(st, 1, columns, b, v);
        v += static_cast<size_t>(columns);
        if (!run(st)) return false;
    }
    // What did not fill a group goes in singly: 70 item lines make two groups of 32 and 6 single
    // rows. It has to happen before returning, as the caller then clears the arena.
    for (int i = 0; i < waiting_count; ++i) {
        bind(item_, 1, kItemColumns, b, waiting[i]);
        if (!run(item_)) return false;
    }
    return true;
}

bool SqliteExport::finish(std::string* error) {
    if (!batch_.rows.empty() && !hand_over(error)) return false;
    // The unique index also checks the data: two orders with the same seller, day and position
    // make it fail, and the file is then not committed.
    if (!exec(kIndexes, error) || !exec("COMMIT", error)) return false;
    // The connection must let go of the file before it is renamed.
    close();
    return file_.commit(error);
}

}  // namespace qvx::exporter
