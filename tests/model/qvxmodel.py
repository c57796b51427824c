#!/usr/bin/env python3
"""A second, independent reading of what START writes: the labels, invoice,
picking, customer and empty analysis files of a data directory, computed in
plain Python from the stored layouts and the reports' rules: money exact in
decimal, rounded to cents after every addition; quantities, counts and the
averages in single precision.

Takes the same options as qvxrun and writes the report files into the data
directory the same way, so the two trees can be compared byte for byte.
Standard library only.
"""

import argparse
import math
import os
import struct
import sys
from decimal import Decimal, ROUND_HALF_EVEN
from fractions import Fraction

# ---------------------------------------------------------------- texts
# Texts are latin-1 decoded strings: one character per code page 437 byte.

BAR = chr(179)       # "│"
CROSS = chr(197)     # "┼"
ITEM_MARKER = chr(221)
END_LINE = "<< END >>"
CRLF = "\r\n"

UPPER_MAP = {chr(c): chr(c - 32) for c in range(ord("a"), ord("z") + 1)}
UPPER_MAP.update({chr(a): chr(b) for a, b in
                  [(132, 142), (148, 153), (129, 154), (130, 144), (164, 165), (134, 143),
                   (135, 128)]})


def upper(s):
    return "".join(UPPER_MAP.get(c, c) for c in s)


def rtrim(s):
    return s.rstrip(" ")


def ltrim(s):
    return s.lstrip(" ")


def trim(s):
    return s.strip(" ")


def pad(s, n):
    return s[:n].ljust(n, " ")


def right(s, n):
    """The last n characters of n blanks followed by s."""
    return (" " * n + s)[-n:]


def overlay(line, col, text):
    """Places text at 1-based column col without changing the line's length."""
    if col > len(line):
        return line
    text = text[:len(line) - col + 1]
    return line[:col - 1] + text + line[col - 1 + len(text):]


def instr(hay, needle):
    """1-based position of the first occurrence, 0 when absent ("" is at 1)."""
    return hay.find(needle) + 1


# ---------------------------------------------------------------- numbers

def f32(x):
    """x rounded to single precision (every float operation's result)."""
    return struct.unpack("f", struct.pack("f", x))[0]


def fraction_to_f32(q):
    """The correctly rounded single-precision value of an exact rational."""
    if q == 0:
        return 0.0
    sign = -1.0 if q < 0 else 1.0
    q = abs(q)
    e = q.numerator.bit_length() - q.denominator.bit_length()
    while Fraction(2) ** e > q:
        e -= 1
    while Fraction(2) ** (e + 1) <= q:
        e += 1
    e = max(e, -126)
    m = q * Fraction(2) ** (23 - e)
    mi = m.numerator // m.denominator
    rest = m - mi
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and mi % 2 == 1):
        mi += 1
    return sign * mi * 2.0 ** (e - 23)


def read_number(s):
    """Skips blanks, takes a sign, digits and one point; stops at anything else."""
    i, n = 0, len(s)
    while i < n and s[i] == " ":
        i += 1
    neg = False
    if i < n and s[i] in "+-":
        neg = s[i] == "-"
        i += 1
    whole, frac, point = "", "", False
    while i < n:
        c = s[i]
        if "0" <= c <= "9":
            if point:
                frac += c
            else:
                whole += c
        elif c == "." and not point:
            point = True
        else:
            break
        i += 1
    if not whole and not frac:
        return 0.0
    q = Fraction(int(whole or "0") * 10 ** len(frac) + int(frac or "0"), 10 ** len(frac))
    v = fraction_to_f32(q)
    return -v if neg else v


def read_field(s):
    return read_number(trim(s))


def add_quantity(q, n):
    return float(math.floor(f32(q + n)))


def shortest(v):
    """Shortest decimal text of a float of zero or more, at most 7 significant
    digits, no decimal point for a whole number, no zero before the point."""
    if v == 0:
        return "0"
    for digits in range(1, 8):
        t = "%.*e" % (digits - 1, v)
        if f32(float(t)) == v:
            break
    else:
        t = "%.6e" % v
    exp = int(t.split("e")[1])
    if -8 < exp < 7:
        t = format(Decimal(t).normalize(), "f")
        return t[1:] if t.startswith("0.") else t
    mant = t.split("e")[0].rstrip("0").rstrip(".")
    return mant + "E" + ("+" if exp >= 0 else "-") + "%02d" % abs(exp)


def number_text(v):
    return (" " if v >= 0 else "-") + shortest(abs(v))


def quantity_text(v):
    """The number text without its sign position; a negative value keeps its minus."""
    t = number_text(v)
    return t if v < 0 else t[1:]


MASK4, MASK5, MASK6, MASK7 = "####.##", "#####.##", "######.##", "#######.##"


def cents_mask(c, mask):
    """A whole number of cents in a money mask; too wide, whole with a leading "%"."""
    a = abs(c)
    t = ("-" if c < 0 else "") + "%d.%02d" % (a // 100, a % 100)
    if len(t) > len(mask):
        return "%" + t
    return right(t, len(mask))


def format_mask(v, mask):
    return cents_mask(round(float(v) * 100.0), mask)


def fit(t, n):
    """A figure in n characters: right-aligned, or n overflow marks when wider."""
    return "%" * n if len(t) > n else right(t, n)


def money_text(v, mask, n):
    return fit(ltrim(format_mask(v, mask)), n)


# Exact money: Decimal amounts read digit for digit, sums in cents.

CENT = Decimal("0.01")


def read_amount(s):
    """The reading rule of read_number, exactly; at most 9 decimals and 18
    digits are read, a whole part of more than 15 digits reads as 15 nines."""
    i, n = 0, len(s)
    while i < n and s[i] == " ":
        i += 1
    neg = False
    if i < n and s[i] in "+-":
        neg = s[i] == "-"
        i += 1
    whole, frac, point, digits = "", "", False, False
    while i < n:
        c = s[i]
        if "0" <= c <= "9":
            digits = True
            if not point:
                if whole or c != "0":
                    whole += c
            elif len(frac) < 9 and len(whole) + len(frac.lstrip("0")) < 18:
                frac += c
        elif c == "." and not point:
            point = True
        else:
            break
        i += 1
    if not digits:
        return Decimal(0)
    v = Decimal("9" * 15) if len(whole) > 15 else Decimal((whole or "0") + "." + (frac or "0"))
    return -v if neg else v


def read_amount_field(s):
    return read_amount(trim(s))


def cents(v):
    return v.quantize(CENT, rounding=ROUND_HALF_EVEN)


def add_cents(s, x):
    return cents(s + x)


def mask_text(v, mask):
    """The money mask of an exact amount: rounded to cents, half to even."""
    return cents_mask(int(cents(v) * 100), mask)


def money_field(v, mask, n):
    return fit(ltrim(mask_text(v, mask)), n)


# ---------------------------------------------------------------- tables

BASE36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
MONTHS = ("  January February    March    April      May     June     July"
          "   AugustSeptember  October November December")
BLANK_ITEM = (" " * 40 + "0" + " " * 6 + "0.00" + " " * 7 + "0.00" + " " * 2 + "N" + " " * 5 +
              "0.00" + " " * 5 + "0.00")
BLANK_LOGON = ('"' + " " * 4 + '"  "' + " " * 24 + '"  "' + " " * 10 + '"  "' + " " * 10 +
               '"  "' + " " * 8 + '"')
STATS_MARKERS = CROSS + "< [ "   # comment test of statistics, customer and invoice
PICK_MARKERS = BAR + "[ < "      # comment test of the picking report


def collation_weights():
    head = chr(196) + "0123456789." + "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + "_ "
    col = head + "".join(chr(c) for c in range(256) if chr(c) not in head)
    return [ord(col[c]) for c in range(256)]


WEIGHTS = collation_weights()


def month_name(m):
    return MONTHS[9 * m - 9:9 * m]


def long_date(date):
    """Creation date text: 'October 05, 1994' padded to 21."""
    m, d, y = int(date[0:2]), date[3:5], date[6:10]
    return pad(ltrim(month_name(m) + " " + d + ", " + y), 21)


# ---------------------------------------------------------------- files

class Disk:
    """The data directory: DOS paths with "\\", names matched case-insensitively."""

    def __init__(self, root):
        self.root = root

    def host(self, dos):
        parts = [p for p in dos.replace("\\", "/").split("/") if p]
        path = self.root
        for p in parts:
            cand = os.path.join(path, p)
            if not os.path.exists(cand) and os.path.isdir(path):
                for name in os.listdir(path):
                    if name.upper() == p.upper():
                        cand = os.path.join(path, name)
                        break
            path = cand
        return path

    def read(self, dos):
        try:
            with open(self.host(dos), "rb") as f:
                return f.read().decode("latin-1")
        except OSError:
            return None

    def write(self, dos, text):
        with open(self.host(dos), "wb") as f:
            f.write(text.encode("latin-1"))

    def append(self, dos, text):
        with open(self.host(dos), "ab") as f:
            f.write(text.encode("latin-1"))

    def ensure_directory(self, name):
        path = self.host(rtrim(name))
        if not os.path.exists(path):
            os.mkdir(path)

    def files(self, dos_dir):
        path = self.host(rtrim(dos_dir))
        if not os.path.isdir(path):
            return []  # a directory not made yet holds no old reports
        return sorted(n.upper() for n in os.listdir(path)
                      if os.path.isfile(os.path.join(path, n)) and is_dos_name(n.upper()))

    def remove(self, dos):
        os.remove(self.host(dos))


def is_dos_name(name):
    base, dot, ext = name.partition(".")
    return 1 <= len(base) <= 8 and len(ext) <= 3 and "." not in ext and (ext or not dot)


def seller_file_list(root):
    """Entries 2 on of the picker's list of seller files, in collation order."""
    names = []
    for n in os.listdir(root):
        u = n.upper()
        if u.endswith(".SLR") and is_dos_name(u) and os.path.isfile(os.path.join(root, n)):
            names.append(u)
    names = names[:98]
    entries = [pad(n, 12) for n in names] + [" " * 12] * (99 - len(names))
    entries.sort(key=lambda e: [WEIGHTS[ord(c)] for c in e])
    return entries


# ---------------------------------------------------------------- the order record

ORDER_FIELDS = [  # name, first column, width
    ("number", 1, 10), ("reference", 15, 12), ("bill_reference", 27, 10),
    ("sp1", 37, 22), ("sp2", 59, 22),
    ("ship1", 81, 30), ("ship2", 111, 30), ("ship3", 141, 30), ("ship4", 171, 30),
    ("ship5", 201, 30), ("ship6", 231, 30), ("ship_code1", 261, 10), ("ship_code2", 271, 10),
    ("ship_phone", 281, 12), ("ship_phone2", 293, 12),
    ("bill1", 305, 30), ("bill2", 335, 30), ("bill3", 365, 30), ("bill4", 395, 30),
    ("bill5", 425, 30), ("bill6", 455, 30), ("bill_code1", 485, 10), ("bill_code2", 495, 10),
    ("bill_phone", 505, 12), ("bill_phone2", 517, 12),
    ("sp3", 551, 22), ("payment", 573, 4), ("bill_extra", 611, 22),
    ("item_count", 633, 6), ("subtotal", 639, 10), ("discount", 649, 9), ("tax", 658, 9),
    ("shipping", 667, 9), ("total", 676, 10), ("cash", 686, 9), ("change", 695, 9),
]

HEADER_FIELDS = [("name", 30), ("branch", 30), ("address", 30), ("loc1", 30), ("loc2", 30),
                 ("loc3", 30), ("code1", 10), ("code2", 10), ("phone", 12), ("note", 30)]


class Order:
    def __init__(self, line, entries):
        for name, col, width in ORDER_FIELDS:
            setattr(self, name, line[col - 1:col - 1 + width])
        self.entries = entries + [BLANK_ITEM] * (100 - len(entries))
        a = abs(read_amount(ltrim(self.change)))
        self.change_text = money_field(a, MASK6, 9)


def used(entry):
    return entry[:12].strip(" ") != ""


def is_stats_comment(entry):
    return instr(STATS_MARKERS, entry[:2]) > 0


def is_invoice_comment(entry):
    return instr(STATS_MARKERS, entry[:2]) > 1


def is_picking_comment(entry):
    return instr(PICK_MARKERS, entry[:2]) >= 2


# ---------------------------------------------------------------- statistics

class Stats:
    def __init__(self):
        self.subtotal = self.discounts = self.shipping = self.taxes = Decimal(0)
        self.card = Decimal(0)  # not rounded
        self.quantity = self.lines = self.comments = self.orders = 0.0

    def add_fields(self, o):
        self.shipping = add_cents(self.shipping, read_amount_field(o.shipping))
        self.taxes = add_cents(self.taxes, read_amount_field(o.tax))
        self.discounts = add_cents(self.discounts, read_amount_field(o.discount))
        self.orders = f32(self.orders + 1)

    def add_entries(self, o):
        for e in o.entries:
            if not used(e):
                break
            if is_stats_comment(e):
                self.comments = f32(self.comments + 1)
            else:
                self.lines = f32(self.lines + 1)
                self.quantity = add_quantity(self.quantity, read_field(e[38:41]))
                self.subtotal = add_cents(self.subtotal, read_amount_field(e[53:62]))


def total_of(s):
    return s.subtotal - s.discounts + s.shipping + s.taxes


def block_texts(s):
    t = {}
    t["qty"] = fit(quantity_text(s.quantity), 6)
    t["sub"] = money_field(s.subtotal, MASK7, 10)
    t["tax"] = money_field(s.taxes, MASK6, 9)
    t["disc"] = money_field(s.discounts, MASK6, 9)
    t["ship"] = money_field(s.shipping, MASK6, 9)
    t["total_value"] = total_of(s)
    t["total"] = money_field(t["total_value"], MASK7, 10)
    t["lines"] = fit(number_text(s.lines), 9)
    t["comments"] = fit(number_text(s.comments), 9)
    t["orders"] = fit(number_text(s.orders), 9)
    div = max(s.orders, 1.0)
    t["avg_items"] = money_text(f32(read_number(t["qty"]) / div), MASK6, 9)
    t["avg_lines"] = money_text(f32(s.lines / div), MASK6, 9)
    t["avg_rev"] = money_text(f32(read_number(t["sub"]) / div), MASK6, 9)
    return t


def block_lines(t, right_col, inner_rule, total_col):
    rows = []
    for placements in [
        [(4, "Total Number of Items:    " + t["qty"]), (right_col, "SubTOTAL.... " + t["sub"])],
        [(5, "Number of Item Lines: " + t["lines"])],
        [(7, "Number of Comments: " + t["comments"]), (right_col, "TAXES.......  " + t["tax"])],
        [(9, "Number of Orders: " + t["orders"]), (right_col, "DISCOUNTS... -" + t["disc"])],
        [(6, "Avg Items Per Order: " + t["avg_items"]),
         (right_col, "SHIPPING....  " + t["ship"])],
        [(6, "Avg Lines Per Order: " + t["avg_lines"]), (right_col, inner_rule)],
        [(4, "Avg Revenue Per Order: " + t["avg_rev"]), (total_col, "** TOTAL.... " + t["total"])],
    ]:
        line = " " * 79
        for col, text in placements:
            line = overlay(line, col, text)
        rows.append(line)
    return rows


# ---------------------------------------------------------------- the run

REPORTS = ["STATUS", "LABELS", "ORDERS", "PICKING", "CUSTOMER", "TAX", "ZIP", "SOURCE", "SALES"]
EXTENSIONS = {"LABELS": "LBL", "ORDERS": "ORD", "PICKING": "PIK", "CUSTOMER": "CMR",
              "TAX": "TAX", "ZIP": "ZPC", "SOURCE": "SRC", "SALES": "PER"}
ALL_SELLERS_DISPLAY = "*.SLR" + " " * 7


class Run:
    def __init__(self, args):
        self.disk = Disk(args.dir)
        self.args = args
        self.today = args.today
        self.switches = set(parse_reports(args.reports))
        self.search = ("*ALL*" + " " * 25 if args.search is None else
                       pad(upper(args.search), 30))
        self.start, self.end = args.from_ or args.today, args.to or args.today
        self.user = self.read_user()
        self.header = {name: "" for name, _ in HEADER_FIELDS}
        self.list = seller_file_list(args.dir)
        if args.all:
            self.display = ALL_SELLERS_DISPLAY
            self.seller_spec = "*.SLR"
            self.seller = self.list[0]
        else:
            self.seller = pad(upper(args.seller), 12)
            self.seller_spec = rtrim(self.seller)
            self.display = self.seller
        self.out = self.default_output_directory()
        self.designated = "OUTPUT.DIR"
        if args.out_mode == "designated":
            self.out = self.designated = self.designated_name(args.out_dir)
        elif args.out_mode == "per-seller":
            self.out = self.designated = pad("*.DIR", 12)
        self.combined = None
        self.failures = []

    def read_user(self):
        text = self.disk.read("RPRTSLOG.TMP")
        if text is None:
            return BLANK_LOGON[9:33]
        record = text.split(CRLF)[0]
        if len(record) != 74:
            record = BLANK_LOGON
        return record[9:33]

    def designated_name(self, typed):
        t = rtrim(pad(upper(typed), 12)[:8]) + "."
        d = t[:t.find(".")] + ".DIR"
        if d == ".DIR" and self.display.startswith("*.SLR"):
            d = "*.DIR"
        return pad(d, 12)

    def base(self):
        s = self.seller
        at = (s + ".").find(".")
        return s[:at + 1]

    def default_output_directory(self):
        return pad(self.base() + "DIR", 12)

    def report_name(self, report):
        return rtrim(pad(self.base() + EXTENSIONS[report], 12))

    def path(self, name):
        return rtrim(self.out) + "\\" + name

    def on(self, report):
        return report in self.switches

    # -- the run as a whole

    def run(self):
        self.run_stats = Stats()
        index = 0
        if self.seller_spec.startswith("*") and rtrim(self.list[0]) != "":
            self.seller = self.list[0]
            index = 2
            if self.designated.startswith("*"):
                self.out = self.default_output_directory()
        if self.display == ALL_SELLERS_DISPLAY:
            self.clear_old_reports()
        if self.on("ORDERS") and not self.designated.startswith("*"):
            self.disk.ensure_directory(self.out)
            name = rtrim(self.out[:8])
            self.combined = name[:(name + ".").find(".")] + ".ORD"
            self.disk.write(self.path(self.combined), "")
        while True:
            self.seller_run()
            if not (self.seller_spec.startswith("*") and index != 0):
                break
            if index >= 100 or rtrim(self.list[index - 1]) == "":
                break
            index += 1
            self.seller = self.list[index - 2]
            if self.designated.startswith("*"):
                self.out = self.default_output_directory()

    def clear_old_reports(self):
        for name in self.disk.files(self.out):
            if any(x in name for x in (".LBL", ".ORD", ".PIK", ".CMR", ".TAX", ".ZPC", ".SRC",
                                       ".PER")):
                self.disk.remove(self.path(name))

    def seller_run(self):
        self.seller_stats = Stats()
        self.customer_stats = Stats()
        self.disk.ensure_directory(self.out)
        if self.display != ALL_SELLERS_DISPLAY:
            self.clear_old_reports()
        for report in ("LABELS", "ORDERS"):
            if self.on(report):
                self.disk.write(self.path(self.report_name(report)), "")
        if self.on("PICKING"):
            self.write_picking_header()
        if self.on("CUSTOMER"):
            self.write_customer_header()
        for report in ("TAX", "ZIP", "SOURCE", "SALES"):
            if self.on(report):
                self.disk.write(self.path(self.report_name(report)), "")
        end_key = int(self.end[6:10] + self.end[0:2] + self.end[3:5])
        m, d, y = int(self.start[0:2]), int(self.start[3:5]), int(self.start[6:10])
        while True:
            self.month, self.day, self.year = m, d, y
            cut = self.seller.find(".")
            seller_part = self.seller[:cut + 1] if cut >= 0 else ""
            self.day_path = "%04d\\%s%s%02d" % (y, seller_part, BASE36[m], d)
            text = self.disk.read(self.day_path)
            if text is not None and self.read_day_header(text):
                if not self.read_orders(text):
                    self.failures.append(self.day_path)
            d += 1
            if d > 31:
                d, m = 1, m + 1
                if m > 12:
                    m, y = 1, y + 1
            if y * 10000 + m * 100 + d > end_key:
                break
        if self.on("PICKING"):
            self.write_statistics_block()
        if self.on("CUSTOMER"):
            self.write_customer_block()

    # -- reading a day file

    def read_day_header(self, text):
        if len(text) <= 1050:
            return False
        end = text.find(CRLF, 1050)
        line = text[1050:end if end >= 0 else len(text)][:242]
        col = 0
        for name, width in HEADER_FIELDS:
            self.header[name] = line[col:col + width]
            col += width
        return True

    def read_orders(self, text):
        """Walks the order area; False when a read failed there (the file stops
        inside a line or before its end line), which gives the day up."""
        pos = 3644
        while True:
            if len(text) <= pos:
                return True
            nxt = pos
            line, after = read_whole_line(text, pos)
            if line is None:
                return False
            nxt += 91
            if line == END_LINE:
                return True
            if line[:1] != ITEM_MARKER:
                nxt += 615
                entries = []
                at = after
                whole = True
                while len(entries) < 100:
                    item, item_after = read_whole_line(text, at)
                    if item is None:
                        whole = False
                        break
                    if item[:1] != ITEM_MARKER:
                        break
                    nxt += 91
                    entries.append(item[5:87])
                    at = item_after
                pos = nxt
                order = Order(line, entries)
                if order.number != "* CANCEL *":
                    self.dispatch(order)
                if not whole:
                    return False
            else:
                pos = nxt

    def dispatch(self, o):
        for s in (self.seller_stats, self.run_stats):
            s.add_fields(o)
        if o.payment != "    ":
            self.seller_stats.card += read_amount_field(o.total)
        for s in (self.seller_stats, self.run_stats):
            s.add_entries(o)
        if self.on("LABELS"):
            self.write_label(o)
        if self.on("ORDERS"):
            self.write_invoice(o)
        if self.on("PICKING"):
            self.accumulate_picking_lines(o)
        if self.on("CUSTOMER"):
            self.write_customer_line(o)

    # -- labels

    def write_label(self, o):
        last = ltrim(rtrim(o.ship6) + "  " + rtrim(o.ship_code1) + "  " + rtrim(o.ship_code2))
        lines = [o.ship1, o.ship2, o.ship3, o.ship4, o.ship5, last]
        self.disk.append(self.path(self.report_name("LABELS")), "".join(l + CRLF for l in lines))

    # -- invoice

    def locality(self, parts):
        t = " ".join(rtrim(p) for p in parts[:-1]) + "  " + rtrim(parts[-1])
        return ltrim(t)

    def write_invoice(self, o):
        h = self.header
        page = [None] + [" " * 79 for _ in range(100)]

        def put(n, col, text):
            page[n] = overlay(page[n], col, text)

        date = (number_text(self.month) + "/" + number_text(self.day) + "/" +
                number_text(self.year)[3:]).replace(" ", "")
        put(1, 4, h["name"])
        put(1, 41, "PREPAID INVOICE")
        put(1, 61, date)
        put(1, 70, o.number)
        put(2, 4, h["branch"])
        put(3, 4, h["address"])
        put(3, 41, o.reference)
        put(4, 4, self.locality([h["loc1"], h["loc2"], h["loc3"], h["code1"], h["code2"]]))
        put(7, 4, "To Re-Order, call: " + rtrim(h["phone"]) + "  " + rtrim(h["note"]))
        put(9, 5, "* SHIP TO:")
        put(10, 22, o.ship_phone)
        for i, f in enumerate([o.ship1, o.ship2, o.ship3, o.ship4]):
            put(11 + i, 4, f)
        put(15, 4, self.locality([o.ship5, o.ship6, o.ship_code1, o.ship_code2]))
        put(9, 51, "* BILL TO:")
        put(10, 68, o.bill_phone)
        for i, f in enumerate([o.bill1, o.bill2, o.bill3, o.bill4]):
            put(11 + i, 50, f)
        put(15, 50, self.locality([o.bill5, o.bill6, o.bill_code1, o.bill_code2]))
        put(17, 8, " / ".join([rtrim(o.sp1), rtrim(o.sp2), rtrim(o.sp3), o.payment]))
        page[20] = (" " * 7 + "ITEM" + " " * 10 + "DESCRIPTION" + " " * 13 + "QTY" + " " * 5 +
                    "EACH" + " " * 8 + "EXT  TAX")
        p = 0
        while True:
            for k in range(1, 11):
                e = o.entries[min(10 * p + k, 100) - 1]
                page[20 + k] = " " * 79
                if not used(e):
                    continue
                if is_invoice_comment(e):
                    page[20 + k] = "   " + e[:74]
                else:
                    page[20 + k] = " " * 7 + e[:66]
                put(37, 15, "PAGE: " + number_text(p + 1) + " (cont'd)" + " " * 5)
            following = o.entries[min(10 * (p + 1) + 1, 100) - 1]
            # A page that shows entry 100 is the last one, whatever follows.
            last = not used(following) or p == 9
            if last:
                put(32, 51, "SubTotal " + o.subtotal)
                put(33, 51, "Discount -" + o.discount)
                put(34, 50, "Sales Tax  " + o.tax)
                put(35, 51, "Shipping  " + o.shipping)
                put(36, 60, "-" * 10)
                put(37, 51, "** TOTAL " + o.total)
                put(32, 9, "ITEM COUNT:" + " " * 4 + o.item_count)
                put(34, 10, "CASH PAID: " + o.cash)
                label = "CHANGE:" if read_number(ltrim(o.change)) >= 0 else "   DUE:"
                put(35, 13, label + " " + pad(o.change_text, 9))
                put(37, 15, "PAGE:" + "  " + right(number_text(p + 1), 3) + " of " +
                    number_text(p + 1)[1:] + " " * 5)
            text = "".join(page[n] + CRLF for n in range(1, 43))
            self.disk.append(self.path(self.report_name("ORDERS")), text)
            if self.display == ALL_SELLERS_DISPLAY and self.combined:
                self.disk.append(self.path(self.combined), text)
            if last:
                break
            p += 1

    # -- picking

    def write_picking_header(self):
        star = "*" * 38
        lines = [star, "* " + " " * 10 + "PICKING REPORT" + " " * 10 + " *",
                 "*  Created on: " + long_date(self.today) + " *",
                 "*       by: " + self.user + " *",
                 "*  Orders: " + self.start + " to " + self.end + "  *",
                 "*  Seller: " + pad(self.seller, 26) + "*", star,
                 "ITEM" + " " * 10 + "DESCRIPTION" + " " * 16 + "QTY" + " " * 5 + "PRICE" +
                 " " * 4 + "EXTENDED", "-" * 66]
        self.picking = "".join(l + CRLF for l in lines)
        self.picking_index = {}
        self.picking_figures = {}  # offset of a line: its true quantity and amount
        self.disk.write(self.path(self.report_name("PICKING")), self.picking)

    def accumulate_picking_lines(self, o):
        f = self.picking
        for e in o.entries:
            if not used(e):
                break
            qty, ext = read_field(e[38:41]), cents(read_amount_field(e[53:62]))
            key = e[0:12] + e[43:51]
            at = self.picking_index.get(key)
            if at is not None:
                old_qty, old_ext = self.picking_figures[at]
                qty = add_quantity(qty, old_qty)
                ext = add_cents(old_ext, read_amount_field(e[53:62]))
            else:
                at = len(f)
            if is_picking_comment(e):
                continue
            line = (e[0:12] + "  " + e[14:36] + "  " + fit(quantity_text(qty), 6) + "  " +
                    e[43:51] + "  " + money_field(ext, MASK7, 10) + CRLF)
            f = f[:at] + line + f[at + 68:]
            self.picking_index.setdefault(key, at)
            self.picking_figures[at] = (qty, ext)
        self.picking = f
        self.disk.write(self.path(self.report_name("PICKING")), f)

    def write_statistics_block(self):
        s = self.seller_stats
        t = block_texts(s)
        card = money_field(s.card, MASK7, 10)
        other = money_field(max(t["total_value"] - s.card, Decimal(0)), MASK7, 10)
        lines = ["-" * 66] + block_lines(t, 44, "-" * 23, 44) + ["=" * 66]
        tenth = overlay(overlay(" " * 79, 8, "Credit Card Sales:" + card), 39,
                        "Cash/Check/Other: " + other)
        lines += [tenth, "-" * 66, END_LINE]
        self.disk.append(self.path(self.report_name("PICKING")), "".join(l + CRLF for l in lines))

    # -- customer analysis

    def write_customer_header(self):
        star = "*" * 38
        lines = [star, "* " + " " * 9 + "CUSTOMER SUMMARY" + " " * 9 + " *",
                 "*  Created on: " + long_date(self.today) + " *",
                 "*       by: " + self.user + " *",
                 "*  Orders: " + self.start + " to " + self.end + "  *",
                 "*  Search: " + pad(self.search, 26) + "*", star,
                 "ORDER" + " " * 7 + "DATE" + " " * 6 + "SHIP TO" + " " * 16 + "SELLER FILE" +
                 " " * 14 + "AMOUNT", "-" * 76]
        self.disk.write(self.path(self.report_name("CUSTOMER")), "".join(l + CRLF for l in lines))

    def write_customer_line(self, o):
        ship = BAR.join([o.ship1, o.ship2, o.sp3, o.reference, o.ship3, o.ship4, o.ship5,
                         o.ship6, o.ship_code1, o.ship_code2, o.ship_phone, o.ship_phone2,
                         o.number])
        bill = BAR.join([o.bill1, o.bill2, o.bill_extra, o.bill_reference, o.bill3, o.bill4,
                         o.bill5, o.bill6, o.bill_code1, o.bill_code2, o.bill_phone,
                         o.bill_phone2])
        s = rtrim(self.search)
        match = (instr(BAR + upper(ship), s) > 1 or instr(BAR + upper(bill), s) > 1 or
                 s == "*ALL*")
        if not match:
            return
        c = self.customer_stats
        c.add_fields(o)
        c.add_entries(o)
        name = o.ship1 if o.ship1.strip(" ") else o.ship2
        line = (o.number + "  " + "%02d/%02d/%02d" % (self.month, self.day, self.year % 100) +
                "  " + name[:21] + "  " + pad(self.day_path, 19) + "  " + o.total)
        self.disk.append(self.path(self.report_name("CUSTOMER")), line + CRLF)

    def write_customer_block(self):
        t = block_texts(self.customer_stats)
        lines = ["-" * 76] + block_lines(t, 42, "-" * 35, 54) + ["-" * 76, END_LINE]
        self.disk.append(self.path(self.report_name("CUSTOMER")), "".join(l + CRLF for l in lines))


def read_whole_line(text, pos):
    """read_line, except that a line the file stops inside is no line (None),
    unless it is the end line itself."""
    line, after = read_line(text, pos)
    if line is not None and text.find(CRLF, pos) < 0 and line != END_LINE:
        return None, pos
    return line, after


def read_line(text, pos):
    """The line at pos without its CR LF, and the position after it; None at the end."""
    if pos >= len(text):
        return None, pos
    end = text.find(CRLF, pos)
    if end < 0:
        return text[pos:], len(text)
    return text[pos:end], end + 2


def parse_reports(text):
    if text is None:
        return ["ORDERS", "PICKING", "CUSTOMER"]
    if text.upper() == "NONE":
        return []
    out = []
    for name in text.upper().split(","):
        if name == "ALL":
            out += REPORTS
        elif name in REPORTS:
            out.append(name)
        else:
            raise SystemExit("qvxmodel: unknown report " + name)
    return out


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dir")
    ap.add_argument("--seller")
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--out-mode",
                    choices=["seller", "designated", "per-seller"])
    ap.add_argument("--out-dir", default="OUTPUT.DIR")
    ap.add_argument("--from", dest="from_")
    ap.add_argument("--to")
    ap.add_argument("--reports")
    ap.add_argument("--search")
    ap.add_argument("--today", default="03-15-1994")
    ap.add_argument("--time", default="12:00:00")
    args = ap.parse_args(argv)
    if not args.all and not args.seller:
        ap.error("--seller or --all is needed")
    if args.all and args.out_mode == "seller":
        ap.error("--all takes --out-mode designated or per-seller")
    args.out_mode = args.out_mode or ("designated" if args.all else "seller")
    run = Run(args)
    run.run()
    if run.failures:
        # As the program: the failing reads were given up, the run went on.
        print("qvxmodel: read past the end of " + ", ".join(run.failures))
        sys.exit(1)


if __name__ == "__main__":
    # Arguments as the bytes given (a search text may hold code page 437 letters).
    main([os.fsencode(a).decode("latin-1") for a in sys.argv[1:]])
