#!/usr/bin/env python3
"""The model checked against hand-worked figures, so that a difference with
the engine points at the engine and not at the model."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qvxmodel as m  # noqa: E402

CRLF = "\r\n"


def amount(v, width):
    return m.right("%.2f" % v, width)


def entry(code, qty, price, ext, desc="WIDGET"):
    e = m.pad(code, 12) + "  " + m.pad(desc, 22) + "  " + m.right(str(qty), 3) + "  "
    return m.pad(e + amount(price, 8) + "  " + amount(ext, 9) + "  N", 82)


def order(number="4A31234501", ship1="PAT DOE", entries=(), shipping=0.0, tax=0.0,
          discount=0.0, total=0.0, change=0.0, payment="", **fields):
    values = dict(number=number, ship1=ship1, shipping=amount(shipping, 9), tax=amount(tax, 9),
                  discount=amount(discount, 9), total=amount(total, 10),
                  change=amount(change, 9), payment=payment, **fields)
    line = " " * 704
    for name, col, width in m.ORDER_FIELDS:
        if name in values:
            line = line[:col - 1] + m.pad(values[name], width) + line[col - 1 + width:]
    items = "".join(chr(221) + "    " + e + "  " + CRLF for e in entries)
    return line + CRLF + items


def day_file(*orders):
    head = " " * 1048 + CRLF
    head += m.pad("SHOP CO", 242) + CRLF
    head += " " * (3644 - len(head) - 2) + CRLF
    return head + "".join(orders) + "<< END >>" + CRLF


class Case:
    """A data directory with SHOP.SLR and day files, run through the model."""

    def __init__(self, days, **opts):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        with open(os.path.join(root, "SHOP.SLR"), "wb") as f:
            f.write(b" " * 400)
        for path, text in days.items():
            full = os.path.join(root, path.replace("\\", "/"))
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(text.encode("latin-1"))
        args = [root, "--seller", "SHOP.SLR", "--reports", "ALL", "--today", "10-05-1994"]
        for k, v in opts.items():
            args += ["--" + k.rstrip("_").replace("_", "-"), v]
        m.main(args)

    def __del__(self):
        self.tmp.cleanup()

    def read(self, name):
        with open(os.path.join(self.tmp.name, "SHOP.DIR", name), "rb") as f:
            return f.read().decode("latin-1").split(CRLF)[:-1]


class Numbers(unittest.TestCase):
    def test_texts_masks_and_reading(self):
        f = m.f32
        cases = [(m.number_text(f(5)), " 5"), (m.number_text(f(-2.5)), "-2.5"),
                 (m.quantity_text(f(5)), "5"), (m.quantity_text(f(-5)), "-5"),
                 (m.format_mask(f(0.125), m.MASK6), "     0.12"),
                 (m.format_mask(f(-5), m.MASK6), "    -5.00"),
                 (m.format_mask(f(1234567.5), m.MASK6), "%1234567.50"),
                 (m.money_field(m.add_cents(m.add_cents(m.Decimal(0), m.read_amount("0.1")),
                                            m.read_amount("0.2")), m.MASK6, 9), "     0.30"),
                 (m.money_field(m.Decimal("12345678.90"), m.MASK7, 10), "%" * 10)]
        for got, want in cases:
            self.assertEqual(got, want)
        for text, want in [("   -12.50", -12.5), ("", 0.0), ("abc", 0.0), ("3.5.1", 3.5),
                           ("0.1", f(0.1)), ("16777217", 16777216.0)]:
            self.assertEqual(m.read_field(text), want, text)


class Reports(unittest.TestCase):
    def test_statistics_example(self):
        orders = [order(number="4A3000000%d" % i, entries=[entry("A%d" % i, 1, ext, ext)],
                        shipping=4.0, tax=1.5) for i, ext in ((1, 25.0), (2, 15.0))]
        c = Case({"1994\\SHOP.A03": day_file(*orders)}, from_="10-03-1994", to="10-03-1994")
        block = c.read("SHOP.PIK")[-12:]
        self.assertIn("SubTOTAL....      40.00", block[1])
        self.assertIn("TAXES.......       3.00", block[3])
        self.assertIn("SHIPPING....       8.00", block[5])
        self.assertIn("** TOTAL....      51.00", block[7])
        self.assertIn("Avg Revenue Per Order:     20.00", block[7])
        self.assertIn("Number of Orders:         2", block[4])
        self.assertEqual(block[-1], "<< END >>")
        self.assertEqual([len(l) for l in block[1:8]], [79] * 7)

    def test_invoice_pages_by_item_count(self):
        for n, pages in [(0, 1), (10, 1), (11, 2), (100, 10)]:
            entries = [entry("C%03d" % i, 1, 1.0, 1.0) for i in range(n)]
            c = Case({"1994\\SHOP.A03": day_file(order(entries=entries))},
                     from_="10-03-1994", to="10-03-1994")
            lines = c.read("SHOP.ORD")
            self.assertEqual(len(lines), 42 * pages, n)
            last = lines[-42:]
            self.assertIn("PAGE:  %3s of %d     " % (" %d" % pages, pages), last[36])
            self.assertIn("** TOTAL", last[36])
            if pages > 1:
                self.assertIn("PAGE:  1 (cont'd)", lines[36])
                self.assertEqual(lines[31:36], [" " * 79] * 5)

    def test_due_and_change_texts(self):
        o1 = order(number="4A30000001", change=-7.25)
        o2 = order(number="4A30000002", change=0.0)
        c = Case({"1994\\SHOP.A03": day_file(o1, o2)}, from_="10-03-1994", to="10-03-1994")
        lines = c.read("SHOP.ORD")
        self.assertEqual(lines[34][12:29], "   DUE:      7.25")
        self.assertEqual(lines[42 + 34][12:29], "CHANGE:      0.00")

    def test_picking_merges_same_code_and_price(self):
        o1 = order(number="4A30000001", entries=[entry("HOSE", 2, 5.0, 10.0),
                                                 entry("HOSE", 1, 6.0, 6.0)])
        o2 = order(number="4A30000002", entries=[entry("HOSE", 3, 5.0, 15.0),
                                                 entry("< NOTE", 9, 9.0, 9.0)])
        c = Case({"1994\\SHOP.A03": day_file(o1, o2)}, from_="10-03-1994", to="10-03-1994")
        lines = c.read("SHOP.PIK")[9:-12]
        self.assertEqual(len(lines), 2)
        self.assertEqual(lines[0], m.pad("HOSE", 12) + "  " + m.pad("WIDGET", 22) +
                         "       5      5.00       25.00")
        self.assertIn("6.00", lines[1])

    def test_day_paths_search_and_calendar_walk(self):
        smith = order(number="4C10000001", ship1="PAT SMITHSON")
        street = order(number="4C10000002", bill3="smith street")
        desc = order(number="4C10000003", entries=[entry("X", 1, 1, 1, desc="SMITH TOOL")])
        across = order(number="4C10000004", ship1="JO SMIT", ship2="HAMMER")
        days = {"1994\\SHOP.C31": day_file(smith, street, desc, across),
                "1995\\SHOP.101": day_file(order(number="5110000001", ship1="  ",
                                                 ship2="SMITH CORP"))}
        c = Case(days, from_="12-30-1994", to="01-01-1995", search="smith")
        rows = c.read("SHOP.CMR")[9:-10]
        self.assertEqual([r[:10] for r in rows], ["4C10000001", "4C10000002", "5110000001"])
        self.assertEqual(rows[0][45:64], m.pad("1994\\SHOP.C31", 19))
        self.assertEqual(rows[2][22:43], m.pad("SMITH CORP", 21))
        self.assertEqual(rows[2][45:64], m.pad("1995\\SHOP.101", 19))


if __name__ == "__main__":
    unittest.main()
