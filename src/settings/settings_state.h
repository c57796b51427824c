// What the settings screens decide for the next run, shown in the panels.
#pragma once
#include <array>

#include "core/constants.h"
#include "core/text.h"

namespace qvx {

// The ten fields of a seller header, in file order.
struct SellerHeader {
    Text name, branch, address, locality1, locality2, locality3, code1, code2, reorder_phone,
        reorder_note;
};

// The nine reports in the order of the report lines.
enum Report : int {
    kStatusReport, kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport, kTaxReport,
    kZipReport, kSourceReport, kSalesReport,
    kReportCount
};

// The eight report files: index = report - 1 (STATUS REPORT has no file).
inline constexpr std::array<const char*, 8> kReportExtensions = {"LBL", "ORD", "PIK", "CMR",
                                                                 "TAX", "ZPC", "SRC", "PER"};

struct Settings {
    // Seller (chosen by the SELLER screen or the session file).
    Text current_seller_file = "DEFAULT.SLR ";  // padded to 12
    Text seller_spec = "*.SLR";                 // leading "*": all sellers
    Text seller_display = "*.SLR       ";       // shown after "SELLER FILE:"
    SellerHeader header;

    // Output directory ("*.DIR": one directory per seller).
    Text output_dir = "OUTPUT.DIR";
    Text designated_output_dir = "OUTPUT.DIR";

    // Date range, MM-DD-YYYY.
    Text starting_date, ending_date;

    // Report switches, 0 or 1; GENERATE ORDERS, PICKING and CUSTOMER start on.
    std::array<int, kReportCount> switches{0, 0, 1, 1, 1, 0, 0, 0, 0};
    Text search = "*ALL*" + blanks(25);  // order search string, 30 characters

    // Session.
    Text logon_record = blank_logon_record();
    Text default_logon_record = blank_logon_record();
    Text session_date, session_time;

    // Names derived from the seller file and the dates.
    Text seller_base;                     // seller file up to and including its first "."
    std::array<Text, 8> report_names;     // padded to 12, in kReportExtensions order
    Text start_day_path, end_day_path;    // e.g. 1994\ACME.C25
    Text start_key, end_key;              // order number keys, 10 characters

    bool selected(Report r) const { return switches[r] == 1; }
    const Text& report_name(Report r) const { return report_names[r - 1]; }
    bool all_sellers_display() const { return seller_display == "*.SLR       "; }
    Text logon_code() const { return mid(logon_record, 2, 4); }
    Text user_name() const { return mid(logon_record, 10, 24); }
};

}  // namespace qvx
