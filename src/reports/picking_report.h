// The picking report: one line per distinct item code and unit price with the
// quantity and amount to pull, kept up to date in place in the picking file.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "reports/order_record.h"
#include "reports/picking_table.h"

namespace qvx {

class Clock;
class ReportFiles;
struct Settings;

// The current date in long form, leading blanks removed, padded to 21.
Text creation_date_text(Clock& clock);

// The boxed header the picking and customer files share: stars, the title
// line, creation date, user, date range, the subject line, stars, the column
// heading and a rule of `rule` hyphens, each line ended with CR LF.
Text report_header(const Settings& s, Clock& clock, std::string_view title, std::string_view subject,
                   std::string_view heading, size_t rule);

// Creates the picking file anew with its 416-byte header.
void write_picking_header(const Settings& s, Clock& clock, ReportFiles& files);
// An order's picking lines as its entries give them (code, description and
// price at their columns, the figures still to come) and the hashes of their
// keys. They are made as the order is dispatched, so that the index slots
// they name come towards the cache while its label and invoice are written:
// with many items they are mostly far from it.
struct PickingKeys {
    int count = 0;
    std::array<std::array<char, PickingTable::kLineBytes>, kMaxItems> lines;
    std::array<uint32_t, kMaxItems> hashes;
};
// The keys of the order's entries; their index slots are asked for.
void prepare_picking_keys(const OrderRecord& o, const PickingTable& table, PickingKeys* keys);
// Asks for the lines that the keys' index slots name, which the merge reads:
// the more work between the two, the more of them are there.
void prefetch_picking_lines(const PickingKeys& keys, const PickingTable& table);
// Merges the current order's item entries, as prepared, into the picking file.
void accumulate_picking_lines(const OrderRecord& o, PickingKeys& keys, PickingTable& table);

}  // namespace qvx
