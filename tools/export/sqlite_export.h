// The export as one SQLite database: tables sellers, orders and items, views
// tax_by_state and sales_by_zip, money in integer cents. It is written in one
// transaction into a temporary file that takes its own name when complete.
#pragma once
#include <string>
#include <vector>

#include "export_sink.h"
#include "output_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qvx::exporter {

// The schema, as the README gives it.
extern const char* const kSchema;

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
    bool step(sqlite3_stmt* st, std::string* error);
    void text(sqlite3_stmt* st, int column, std::string_view cp437);
    void close();

    OutputFile file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt *seller_ = nullptr, *order_ = nullptr, *item_ = nullptr;
    std::vector<std::string> texts_;  // the bound texts, alive until the step
    size_t next_text_ = 0;
    int64_t order_id_ = 0;
};

}  // namespace qvx::exporter
