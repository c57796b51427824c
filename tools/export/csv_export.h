// The export as CSV files (RFC 4180: a header row, commas, fields with a
// comma or a quote quoted and their quotes doubled, CR LF; UTF-8): orders.csv,
// items.csv, tax_by_state.csv and sales_by_zip.csv in one directory.
#pragma once
#include <map>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "export_sink.h"
#include "output_file.h"

namespace qvx::exporter {

// One CSV file, written through a large buffer.
class CsvFile {
public:
    static constexpr size_t kFlushBytes = 1 << 20;
    // Room past kFlushBytes for what one order adds before the next check:
    // its order line's fields or up to 100 item lines (under 100 KiB even
    // with every byte 3 in UTF-8 and every quote doubled).
    static constexpr size_t kRowRoom = 256 * 1024;
    explicit CsvFile(std::string path) : file_(std::move(path)) {}
    bool create(std::string* error);
    void text(std::string_view cp437);  // code page 437 text, as UTF-8
    void plain(std::string_view ascii); // numbers, dates, names: no quote needed
    void money(int64_t cents);
    void whole(int64_t n);
    void end_row();
    // False with *error set when a write failed.
    bool flush(std::string* error);
    bool flush_when_full(std::string* error) { return used_ < kFlushBytes || flush(error); }
    bool commit(std::string* error);

private:
    void separate() {
        if (row_started_) buf_[used_++] = ',';
        row_started_ = true;
    }
    void put(std::string_view s) {
        if (s.empty()) return;  // an empty view may hold no pointer at all
        std::memcpy(buf_.data() + used_, s.data(), s.size());
        used_ += s.size();
    }
    OutputFile file_;
    std::vector<char> buf_;
    size_t used_ = 0;
    bool row_started_ = false;
};

class CsvExport : public ExportSink {
public:
    explicit CsvExport(std::string dir);
    bool begin(std::string* error) override;
    bool seller(std::string_view, const SellerHeader&, std::string*) override { return true; }
    bool order(const OrderPlace& at, const OrderRecord& order, const OrderFigures& figures,
               std::string* error) override;
    bool finish(std::string* error) override;

private:
    struct Sums {
        int64_t orders = 0, subtotal = 0, sales_tax = 0, total = 0;
    };
    bool write_sums(CsvFile& f, std::string_view key, const std::map<std::string, Sums>& sums, std::string* error);
    std::string dir_;
    CsvFile orders_, items_, states_, zips_;
    std::map<std::string, Sums> by_state_, by_zip_;
};

}  // namespace qvx::exporter
