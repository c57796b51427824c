// Six-line shipping labels: the ship-to address of every order.
#pragma once
#include "core/text.h"

namespace qvx {

class ReportFiles;
struct OrderRecord;

// The label's six lines, each ended by CR LF.
Text label_text(const OrderRecord& o);
void append_label(Text& out, const OrderRecord& o);
// Appends the current order's label to the labels file.
void write_label(const OrderRecord& o, ReportFiles& files, int labels_out);

}  // namespace qvx
