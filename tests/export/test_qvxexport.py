#!/usr/bin/env python3
"""qvxexport against START runs of the same data (qvxrun): the CSV files read
back with the csv module and the database with sqlite3 hold every order and
item line of the range, their sums agree to the cent with each seller's
picking-report statistics, code page 437 text survives as UTF-8, damaged day
files are reported, and no failed export leaves or replaces a file."""

import csv
import os
import re
import resource
import sqlite3
import subprocess
import tempfile
import unittest
from decimal import Decimal

BUILD = os.path.abspath(os.environ.get("QVX_BUILD", "build"))
QVXEXPORT = os.path.join(BUILD, "qvxexport")
QVXGEN = os.path.join(BUILD, "qvxgen")
QVXRUN = os.path.join(BUILD, "qvxrun")

CRLF = b"\r\n"
ITEM = b"\xdd"


def export(*args, **kw):
    return subprocess.run([QVXEXPORT, *args], capture_output=True, **kw)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def put(line, col, text):
    line[col - 1:col - 1 + len(text)] = text


def order_line(number, ship=(), extension_sum="0.00", tax="0.00"):
    line = bytearray(b" " * 704)
    put(line, 1, number.ljust(10).encode())
    for i, text in enumerate(ship):
        put(line, 81 + 30 * i, text.encode("cp437")[:30].ljust(30))
    put(line, 639, extension_sum.rjust(10).encode())
    put(line, 658, tax.rjust(9).encode())
    return bytes(line)


def item_line(code, qty, price, ext, desc="WIDGET"):
    entry = (code.ljust(12) + "  " + desc.ljust(22) + "  " + str(qty).rjust(3) + "  " + price.rjust(8) + "  "
             + ext.rjust(9) + "  Y").ljust(82)
    return ITEM + b"    " + entry.encode("cp437") + b"  "


def day_file(orders, end=True):
    """orders: (order line, [item lines]) pairs."""
    data = bytearray(b"H" * 1050) + b"SELLER".ljust(242) + CRLF
    data += b" " * (3644 - len(data) - 2) + CRLF
    for line, items in orders:
        data += line + CRLF
        for item in items:
            data += item + CRLF
    if end:
        data += b"<< END >>" + CRLF
    return bytes(data)


def seller_file():
    return b"S" * 371 + b"".join(b"x" * 20 + v + CRLF for v in
                                  [b"SHOP NAME", b"BRANCH", b"ADDR", b"L1", b"L2", b"L3", b"C1", b"C2",
                                   b"555-1234", b"NOTE"])


def statistics(pik):
    """The figures of a picking report's statistics block, as Decimals."""
    text = read_bytes(pik).decode("cp437")
    def figure(label):
        return Decimal(re.search(re.escape(label) + r"\s*(-?[0-9.]+)", text).group(1))
    return {"subtotal": figure("SubTOTAL...."), "taxes": figure("TAXES......."),
            "total": figure("** TOTAL...."), "orders": int(figure("Number of Orders:")),
            "lines": int(figure("Number of Item Lines:"))}


def order_records(data_dir):
    """Orders not cancelled and their item lines in the day files, by seller
    (an item line standing where an order line belongs is no order's)."""
    counts = {}
    for year in os.listdir(data_dir):
        if not year.isdigit():
            continue
        for name in os.listdir(os.path.join(data_dir, year)):
            data = read_bytes(os.path.join(data_dir, year, name))
            seller = name.split(".")[0] + ".SLR"
            c = counts.setdefault(seller, [0, 0])
            items = None  # the item lines the current order may still take
            for line in data[3644:].split(CRLF) if len(data) > 3644 else []:
                if line == b"<< END >>":
                    break
                if line.startswith(ITEM) and items is not None and items[0] < 100:
                    items[0] += 1
                    c[1] += items[1]
                elif line.startswith(ITEM):
                    items = None
                else:
                    counted = not line.startswith(b"* CANCEL *")
                    c[0] += counted
                    items = [0, counted]
    return counts


class GeneratedData(unittest.TestCase):
    """Two sellers' generated fortnight against START, the edge cases and
    amounts in odd forms (three decimals among them) mixed in."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.data = os.path.join(cls.tmp.name, "data")
        subprocess.run([QVXGEN, "--sellers", "2", "--days", "14", "--orders", "2-6", "--edge", "--odd-numbers", "10",
                        cls.data], check=True, capture_output=True)
        subprocess.run([QVXRUN, "--all", "--out-mode", "per-seller", "--from", "10-01-1994", "--to",
                        "10-14-1994", "--reports", "PICKING", cls.data], check=True, capture_output=True)
        cls.csv = os.path.join(cls.tmp.name, "csv")
        cls.db = os.path.join(cls.tmp.name, "orders.db")
        for target in (["--csv", cls.csv], ["--sqlite", cls.db]):
            r = export(cls.data, "--from", "10-01-1994", "--to", "10-14-1994", "--all", *target)
            assert r.returncode == 0, r.stderr
        cls.stats = {s: statistics(os.path.join(cls.data, s[:-4] + ".DIR", s[:-4] + ".PIK"))
                     for s in ("ACME.SLR", "NORTHERN.SLR")}

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_order_and_item_line_of_the_range(self):
        counts = order_records(self.data)
        orders = read_csv(os.path.join(self.csv, "orders.csv"))
        items = read_csv(os.path.join(self.csv, "items.csv"))
        db = sqlite3.connect(self.db)
        for seller, (n_orders, n_items) in counts.items():
            self.assertEqual(sum(o["seller"] == seller for o in orders), n_orders)
            self.assertEqual(sum(i["seller"] == seller for i in items), n_items)
            self.assertEqual(db.execute("SELECT count(*) FROM orders WHERE seller = ?", (seller,)).fetchone()[0],
                             n_orders)
            self.assertEqual(db.execute("SELECT count(*) FROM items JOIN orders ON orders.id = items.order_id "
                                        "WHERE seller = ?", (seller,)).fetchone()[0], n_items)
            self.assertEqual(n_orders, self.stats[seller]["orders"])
            self.assertEqual(sum(i["seller"] == seller and i["kind"] == "item" for i in items),
                             self.stats[seller]["lines"])

    def test_sums_agree_with_the_picking_statistics(self):
        items = read_csv(os.path.join(self.csv, "items.csv"))
        db = sqlite3.connect(self.db)
        for seller, s in self.stats.items():
            csv_sum = sum(Decimal(i["extension"]) for i in items if i["seller"] == seller)
            self.assertEqual(csv_sum, s["subtotal"], seller)
            cents = db.execute("SELECT sum(extension) FROM items JOIN orders ON orders.id = items.order_id "
                               "WHERE seller = ?", (seller,)).fetchone()[0]
            self.assertEqual(Decimal(cents) / 100, s["subtotal"], seller)
        # The analyses split the same figures by state and by ZIP code.
        want = {k: sum(s[k] for s in self.stats.values()) for k in ("subtotal", "taxes", "total")}
        want["orders"] = sum(s["orders"] for s in self.stats.values())
        for name, key in (("tax_by_state", "state"), ("sales_by_zip", "zip")):
            rows = read_csv(os.path.join(self.csv, name + ".csv"))
            self.assertEqual(sum(int(r["orders"]) for r in rows), want["orders"])
            for column, figure in (("subtotal", "subtotal"), ("sales_tax", "taxes"), ("total", "total")):
                self.assertEqual(sum(Decimal(r[column]) for r in rows), want[figure], (name, column))
                self.assertTrue(all(re.fullmatch(r"-?[0-9]+\.[0-9]{2}", r[column]) for r in rows))
            view = db.execute("SELECT %s, orders, subtotal, sales_tax, total FROM %s" % (key, name)).fetchall()
            self.assertEqual([(r[key], int(r["orders"]), *(int(Decimal(r[c]) * 100)
                              for c in ("subtotal", "sales_tax", "total"))) for r in rows], view)

    def test_both_forms_hold_the_same_orders(self):
        orders = read_csv(os.path.join(self.csv, "orders.csv"))
        db = sqlite3.connect(self.db)
        db.row_factory = sqlite3.Row
        rows = db.execute("SELECT * FROM orders ORDER BY id").fetchall()
        self.assertEqual(len(rows), len(orders))
        money = {"subtotal", "discount", "sales_tax", "shipping", "total", "cash_paid", "change", "item_subtotal"}
        for c, d in zip(orders, rows):
            for k, v in c.items():
                self.assertEqual(v, "%d.%02d" % divmod(d[k], 100) if k in money and d[k] >= 0 else
                                 v if k in money else str(d[k]), k)
        sellers = [tuple(r) for r in db.execute("SELECT seller, name FROM sellers ORDER BY seller")]
        self.assertEqual([s for s, _ in sellers], ["ACME.SLR", "NORTHERN.SLR"])
        self.assertTrue(all(name for _, name in sellers))


class HandMadeFiles(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.data = os.path.join(self.tmp.name, "data")
        os.makedirs(os.path.join(self.data, "1994"))
        with open(os.path.join(self.data, "SHOP.SLR"), "wb") as f:
            f.write(seller_file())

    def tearDown(self):
        self.tmp.cleanup()

    def day(self, name, data):
        with open(os.path.join(self.data, "1994", name), "wb") as f:
            f.write(data)

    def run_export(self, *target, code=0):
        r = export(self.data, "--from", "10-03-1994", "--to", "10-04-1994", "--seller", "shop.slr", *target)
        self.assertEqual(r.returncode, code, r.stderr)
        return r

    def test_quote_comma_and_accents_survive(self):
        name = 'François "Le Garçon", Müller'
        self.day("SHOP.A03", day_file([
            (order_line("4A03000001", [name, "", "", "", "ST PAUL, MN 55101"]),
             [item_line("A-1", 2, "5.00", "10.00", "CAFÉ AU LAIT, 2"), ITEM + b"    < GIFT WRAP".ljust(88),
              ITEM + b" " * 88, item_line("A-9", 1, "7.00", "7.00")]),
            (order_line("* CANCEL *", ["GONE"]), [item_line("B-2", 1, "1.00", "1.00")]),
            (order_line("4A03000003", ["NOBODY"]), [item_line("C-3", 1, "0.10", "0.10")]),
        ]))
        self.run_export("--csv", os.path.join(self.tmp.name, "out"))
        self.run_export("--sqlite", os.path.join(self.tmp.name, "o.db"))
        want = name
        orders = read_csv(os.path.join(self.tmp.name, "out", "orders.csv"))
        self.assertEqual([o["ship_to_1"] for o in orders], [want, "NOBODY"])
        self.assertEqual([o["position"] for o in orders], ["1", "3"])
        items = read_csv(os.path.join(self.tmp.name, "out", "items.csv"))
        self.assertEqual(items[0]["description"], "CAFÉ AU LAIT, 2")
        # Only the item lines the figures count carry amounts: a comment line
        # and the entries from the first blank one on keep their text.
        self.assertEqual([(i["kind"], i["quantity"], i["extension"], i["comment"]) for i in items],
                         [("item", "2", "10.00", ""), ("comment", "0", "0.00", "< GIFT WRAP"),
                          ("blank", "0", "0.00", ""),
                          ("uncounted", "0", "0.00", "A-9".ljust(14) + "WIDGET".ljust(24) + "  1      7.00       7.00  Y"),
                          ("item", "1", "0.10", "")])
        subprocess.run([QVXRUN, "--seller", "SHOP.SLR", "--from", "10-03-1994", "--to", "10-04-1994", "--reports",
                        "PICKING", self.data], check=True, capture_output=True)
        self.assertEqual(statistics(os.path.join(self.data, "SHOP.DIR", "SHOP.PIK"))["subtotal"], Decimal("10.10"))
        raw = read_bytes(os.path.join(self.tmp.name, "out", "orders.csv"))
        self.assertIn(b'"Fran\xc3\xa7ois ""Le Gar\xc3\xa7on"", M\xc3\xbcller"', raw)
        self.assertTrue(raw.endswith(CRLF) and raw.count(b"\n") == raw.count(CRLF))
        db = sqlite3.connect(os.path.join(self.tmp.name, "o.db"))
        self.assertEqual([r[0] for r in db.execute("SELECT ship_to_1 FROM orders ORDER BY id")], [want, "NOBODY"])
        # An order whose locality holds no state or ZIP code counts as unknown.
        self.assertEqual(db.execute("SELECT state, orders, subtotal FROM tax_by_state").fetchall(),
                         [("MN", 1, 1000), ("unknown", 1, 10)])
        states = read_csv(os.path.join(self.tmp.name, "out", "tax_by_state.csv"))
        self.assertEqual([(s["state"], s["subtotal"]) for s in states], [("MN", "10.00"), ("unknown", "0.10")])

    def test_damaged_day_file_is_reported_and_the_rest_exported(self):
        whole = day_file([(order_line("4A04000001"), [item_line("A-1", 1, "2.00", "2.00")]),
                          (order_line("4A04000002"), [item_line("A-1", 1, "3.00", "3.00")])], end=False)
        self.day("SHOP.A03", day_file([(order_line("4A03000001"), [item_line("A-1", 1, "1.00", "1.00")])]))
        self.day("SHOP.A04", whole)
        db = os.path.join(self.tmp.name, "o.db")
        r = self.run_export("--sqlite", db, code=1)
        err = r.stderr.decode()
        self.assertIn("1994\\SHOP.A04: order 4A04000002: the file ends inside the order", err)
        self.assertEqual(sqlite3.connect(db).execute("SELECT sum(extension) FROM items").fetchone()[0], 600)
        # A file that stops inside its last line.
        self.day("SHOP.A04", whole[:-40])
        r = self.run_export("--csv", os.path.join(self.tmp.name, "out"), code=1)
        self.assertIn("1994\\SHOP.A04: order 4A04000002: the file stops inside a line", r.stderr.decode())
        items = read_csv(os.path.join(self.tmp.name, "out", "items.csv"))
        self.assertEqual([i["extension"] for i in items], ["1.00", "2.00"])

    def test_a_failed_export_leaves_no_file_and_replaces_none(self):
        self.day("SHOP.A03", day_file([(order_line("4A03%06d" % n), [item_line("A-%d" % k, 1, "1.00", "1.00")
                                                                       for k in range(20)]) for n in range(400)]))
        out = os.path.join(self.tmp.name, "out")
        os.makedirs(out)
        kept = os.path.join(self.tmp.name, "kept")
        with open(kept, "w") as f:
            f.write("an older file")
        for target in ("o.db", "orders.csv", "items.csv"):
            os.symlink(kept, os.path.join(out, target))
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (64 << 10, 64 << 10))
        for form in (["--sqlite", os.path.join(out, "o.db")], ["--csv", out]):
            r = export(self.data, "--from", "10-03-1994", "--to", "10-03-1994", "--seller", "SHOP.SLR", *form,
                       preexec_fn=limit)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertEqual(sorted(os.listdir(out)), ["items.csv", "o.db", "orders.csv"])
        # Done, the new files stand in the links' place; the file they led to keeps its bytes.
        for form in (["--sqlite", os.path.join(out, "o.db")], ["--csv", out]):
            self.run_export(*form)
        self.assertEqual(read_bytes(kept), b"an older file")
        self.assertFalse(any(os.path.islink(os.path.join(out, n)) for n in os.listdir(out)))
        self.assertEqual(sqlite3.connect(os.path.join(out, "o.db")).execute(
            "SELECT count(*) FROM items").fetchone()[0], 8000)

    def test_a_linked_directory_on_the_way_is_followed(self):
        self.day("SHOP.A03", day_file([(order_line("4A03000001"), [item_line("A-1", 1, "1.00", "1.00")])]))
        real = os.path.join(self.tmp.name, "real")
        os.makedirs(real)
        os.symlink(real, os.path.join(self.tmp.name, "linked"))
        for form in (["--sqlite", os.path.join(self.tmp.name, "linked", "o.db")],
                     ["--csv", os.path.join(self.tmp.name, "linked", "csv")]):
            self.run_export(*form)
        self.assertEqual(sqlite3.connect(os.path.join(real, "o.db")).execute(
            "SELECT count(*) FROM items").fetchone()[0], 1)
        self.assertEqual(len(read_csv(os.path.join(real, "csv", "items.csv"))), 1)

    def test_command_line(self):
        self.assertEqual(export("--help").returncode, 0)
        self.assertRegex(export("--version").stdout.decode(), r"^qvxexport [0-9.]+\n$")
        out = os.path.join(self.tmp.name, "x.db")
        for bad in (["--from", "10-03-1994", "--to", "10-04-1994", "--sqlite", out],
                    [self.data, "--from", "13-03-1994", "--to", "10-04-1994", "--sqlite", out],
                    [self.data, "--from", "10-03-1994", "--to", "10-04-1994"],
                    [self.data, "--from", "10-03-1994", "--to", "10-04-1994", "--sqlite", out, "--csv", out],
                    [self.data, "--from", "10-03-1994", "--to", "10-04-1994", "--all", "--seller", "SHOP.SLR",
                     "--sqlite", out],
                    [self.data, "--from", "10-03-1994", "--to", "10-04-1994", "--seller", "../SHOP.SLR",
                     "--sqlite", out],
                    [self.data, "--from", "10-03-1994", "--to", "10-04-1994", "--seller", "SHOPS.SLR",
                     "--sqlite", out],
                    [self.data, "--from", "10-03-1994", "--to", "10-04-1994", "--bogus", "--sqlite", out]):
            r = export(*bad)
            self.assertEqual(r.returncode, 2, bad)
            self.assertIn(b"Try 'qvxexport --help'", r.stderr)
        self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
