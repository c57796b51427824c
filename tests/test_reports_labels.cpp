// Shipping labels: five ship-to lines as stored, the sixth joined from the
// locality and codes without its leading blanks.
#include <gtest/gtest.h>

#include "reports/labels.h"
#include "reports/order_record.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

TEST(Labels, SixLinesAndTheFieldsOfAShortOrderLine) {
    TestOrder o;
    o.set(field::ship(1), "PAT DOE").set(field::ship(2), "").set(field::ship(6), "  SPRINGFIELD");
    o.set(field::ship_code1, "IL").set(field::ship_code2, "62701");
    EXPECT_EQ(label_text(o.record()), pad("PAT DOE", 30) + "\r\n" + blanks(30) + "\r\n" + blanks(30) + "\r\n" +
                                          blanks(30) + "\r\n" + blanks(30) + "\r\nSPRINGFIELD  IL  62701\r\n");
    o.set(field::ship(6), "");
    o.set(field::ship_code1, "").set(field::ship_code2, "");
    EXPECT_EQ(label_text(o.record()).substr(5 * 32), "\r\n");  // nothing left but blanks: an empty sixth line
    // A line cut short gives the fields it holds as they are, shorter or empty.
    TestOrder cut;
    cut.line = Text(80, ' ') + "PAT" + Text(27, ' ') + "LEE";
    EXPECT_EQ(label_text(cut.record()), pad("PAT", 30) + "\r\n" + "LEE\r\n\r\n\r\n\r\n\r\n");
}
