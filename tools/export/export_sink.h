// Where the orders of an export go: the CSV files or the SQLite database.
#pragma once
#include <string>
#include <string_view>

#include "export_rows.h"
#include "reports/order_record.h"
#include "settings/settings_state.h"

namespace qvx::exporter {

class ExportSink {
public:
    virtual ~ExportSink() = default;
    // Creates the output under temporary names; false with *error set.
    virtual bool begin(std::string* error) = 0;
    virtual bool seller(std::string_view name, const SellerHeader& header, std::string* error) = 0;
    // False with *error set when the output can no longer be written.
    virtual bool order(const OrderPlace& at, const OrderRecord& order, const OrderFigures& figures,
                       std::string* error) = 0;
    // Completes the output and gives it its own names.
    virtual bool finish(std::string* error) = 0;
};

}  // namespace qvx::exporter
