// The export as one SQLite database: tables sellers, orders and items, views
// tax_by_state and sales_by_zip, money in integer cents. It is written in one
// transaction into a temporary file that takes its own name when complete.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "export_sink.h"
#include "output_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qvx::exporter {

// The schema, as the README gives it.
extern const char* const kSchema;

// Rows on their way to the database: values converted, texts in one arena.
struct RowBatch {
    enum Statement : uint8_t { kSeller, kOrder, kItem };
    struct Value {
        int64_t number;     // a number, or a text's offset in the arena
        uint32_t size;      // a text's length
        uint8_t type;       // 0 null, 1 number, 2 text
    };
    std::string arena;
    std::vector<Value> values;
    std::vector<Statement> rows;  // each row's values follow the previous row's

    void text(std::string_view cp437);
    void number(int64_t n) { values.push_back({n, 0, 1}); }
    void null() { values.push_back({0, 0, 0}); }
    void clear() {
        arena.clear();
        values.clear();
        rows.clear();
    }
};

// Rows are gathered in a batch of a bounded size and inserted a batch at a
// time, so memory stays the same whatever the number of orders.
class SqliteExport : public ExportSink {
public:
    explicit SqliteExport(std::string path) : file_(std::move(path)) {}
    ~SqliteExport() override;
    bool begin(std::string* error) override;
    bool seller(std::string_view name, const SellerHeader& header, std::string* error) override;
    bool order(const OrderPlace& at, const OrderRecord& order, const OrderFigures& figures,
               std::string* error) override;
    bool finish(std::string* error) override;

private:
    bool exec(const char* sql, std::string* error);
    bool failed(std::string* error);  // the last call's message into *error
    // Inserts the batch gathered so far and empties it.
    bool hand_over(std::string* error);
    bool insert(const RowBatch& batch);
    // Binds a row's values from values[v] on, at the statement's column first.
    static void bind(sqlite3_stmt* st, int first, int columns, const RowBatch& batch, size_t v);
    void close();

    OutputFile file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt *seller_ = nullptr, *order_ = nullptr, *item_ = nullptr, *items_ = nullptr;
    int64_t order_id_ = 0;

    RowBatch batch_;
};

}  // namespace qvx::exporter
