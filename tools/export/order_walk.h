// The orders an export reads, found as a START run finds them: the seller
// files in the file list's order, every calendar day of the range (31 days a
// month, as the run walks them), each day file read through the engine's
// reader and order record. Cancelled orders are left out; a damaged day file
// is reported with the order it stops in, and what it holds before that is
// kept.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/text.h"
#include "engine/day_reader.h"
#include "platform/file_system.h"
#include "reports/order_record.h"
#include "settings/settings_state.h"

namespace qvx::exporter {

struct Date {
    int year = 0, month = 0, day = 0;
    int64_t key() const { return int64_t{year} * 10000 + month * 100 + day; }
};

// A date typed as MM-DD-YYYY that names a day of the calendar.
bool parse_date(std::string_view text, Date* date);
// Every day from..to as the run visits them: from itself always, then the
// next day (a month of 31 days, a year of 12 months) while not after to.
void for_each_day(const Date& from, const Date& to, const std::function<bool(const Date&)>& visit);

// The seller files of the data directory (regular files named NAME.SLR) in
// the file list's collation order.
int list_seller_files(FileSystem& fs, std::vector<std::string>* names);
// The seller named by the session file the order-entry program left, else the
// first seller file; empty when there is none.
std::string default_seller(FileSystem& fs);
// The header of a seller file; blank fields when it cannot be read.
SellerHeader read_seller_header(FileSystem& fs, std::string_view name);

struct Damage {
    std::string order;   // the order number the file stops in, or empty
    uint64_t offset = 0; // where the damage was found
    std::string what;
};

// An order as read: its record and its place among the day file's orders
// (1 for the first order record, cancelled ones counted).
using OrderVisitor = std::function<void(const OrderRecord& order, int place)>;
using DamageVisitor = std::function<void(const Damage& damage)>;

// Reads one day file. False when the day has no day file that can be read
// (missing, no regular file, too short for its seller header): the run skips
// such a day without a word.
bool read_day_file(FileSystem& fs, std::string_view path, DayReader& reader, OrderRecord& order,
                   const OrderVisitor& visit, const DamageVisitor& damaged);

}  // namespace qvx::exporter
