#!/usr/bin/env python3
"""Checks the report files a stopped run left behind.

    kill_check.py term|kill|each OUT_DIR REFERENCE_DIR DATA_DIR SELLER

OUT_DIR holds SELLER.LBL, .ORD, .CMR and .PIK of a run that was stopped;
REFERENCE_DIR the same files of the whole run. After SIGTERM every file must
end at an order boundary and all four must cover the same first N orders:
N whole labels, the invoice pages of N orders, N customer lines, and picking
lines whose keys and quantities are those of the first N orders of the day
files (read from DATA_DIR). "each" is for a run where files failed on their
own: every file ends at an order boundary and holds orders of the whole run
in their order (a cancel passes over the rest of a day), and the customer
block, when there is one, counts the file's lines; it prints the labels,
invoices and customer lines held. After SIGKILL the same holds for everything but
the one write-out in flight: the files are prefixes of the whole run's, at
most one of them is cut inside an order, they differ by no more orders than
one write-out holds (at most 8 MiB of output), and the picking file is whole
lines of the whole run's keys under its header. Prints N; exits 1 on a fault.
"""
import glob
import os
import sys

CRLF = b"\r\n"
PIK_HEADER = 416
PIK_LINE = 68
CMR_HEADER_LINES = 9
PICK_MARKERS = b"\xb3[ < "
ORDER_AREA = 3644
ITEM_MARKER = 0xDD
WRITE_OUT_BYTES = 8 << 20  # the most a write-out of the run gathers


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def order_ends(ord_bytes):
    """Byte offsets at which an order's invoice pages end (its last page
    shows "PAGE:  n of n" on line 37)."""
    page = 0
    ends = []
    lines = ord_bytes.split(CRLF)
    for i in range(0, len(lines) - 41, 42):
        page += sum(len(l) + 2 for l in lines[i:i + 42])
        if b" of " in lines[i + 36]:
            ends.append(page)
    return ends


def whole(ends, size):
    """Orders wholly inside the first size bytes."""
    return sum(1 for e in ends if e <= size)


def day_orders(data_dir, seller):
    """The item entries of every order a run dispatches, in run order."""
    files = []
    for path in glob.glob(os.path.join(data_dir, "[0-9]" * 4, seller + ".*")):
        year = int(os.path.basename(os.path.dirname(path)))
        ext = path.rsplit(".", 1)[1].upper()
        month = int(ext[0], 36)
        files.append(((year, month, int(ext[1:])), path))
    for _, path in sorted(files):
        data = read(path)
        pos = ORDER_AREA
        lines = data[pos:].split(CRLF)
        i = 0
        while i < len(lines):
            line = lines[i]
            if line == b"<< END >>" or (line == b"" and i == len(lines) - 1):
                break
            i += 1
            if line[:1] == bytes([ITEM_MARKER]):
                continue
            entries = []
            while i < len(lines) and lines[i][:1] == bytes([ITEM_MARKER]) and len(entries) < 100:
                entries.append(lines[i][5:87])
                i += 1
            if line[:10] != b"* CANCEL *":
                yield entries


def picking_of(orders, n):
    """Quantity per key (item code and unit price) of the first n orders."""
    qty = {}
    for k, entries in enumerate(orders):
        if k == n:
            break
        for e in entries:
            if e[:12].strip(b" ") == b"":
                break
            pos = PICK_MARKERS.find(e[:2])
            if pos >= 1:
                continue
            key = e[:12] + e[43:51]
            q = e[38:41].strip(b" ")
            qty[key] = qty.get(key, 0) + (int(q) if q.lstrip(b"-").isdigit() else 0)
    return qty


def customer_lines(cmr):
    at = 0
    for _ in range(CMR_HEADER_LINES):
        at = cmr.find(CRLF, at)
        if at < 0:
            return b""
        at += 2
    return cmr[at:]


def picking_lines(pik):
    body = pik[PIK_HEADER:]
    end = body.find(b"-" * 66)
    return body if end < 0 else body[:end]


def within(whole_run, part):
    """True when part holds items of whole_run in their order."""
    it = iter(whole_run)
    return all(any(x == y for y in it) for x in part)


def pieces(data, ends):
    return [data[a:b] for a, b in zip([0] + ends[:-1], ends)]


def each(out, ref, seller):
    files = {ext: read(os.path.join(out, seller + "." + ext)) for ext in ("LBL", "ORD", "CMR", "PIK")}
    refs = {ext: read(os.path.join(ref, seller + "." + ext)) for ext in ("LBL", "ORD", "CMR", "PIK")}
    lbl, ord_, cmr, pik = (files[e] for e in ("LBL", "ORD", "CMR", "PIK"))
    if lbl and (not lbl.endswith(CRLF) or lbl.count(CRLF) % 6):
        fail("%s.LBL does not end at a whole label" % seller)
    lbl_lines = lbl.split(CRLF)[:-1]
    ref_lbl_lines = refs["LBL"].split(CRLF)[:-1]
    labels = [tuple(lbl_lines[i:i + 6]) for i in range(0, len(lbl_lines), 6)]
    ref_labels = [tuple(ref_lbl_lines[i:i + 6]) for i in range(0, len(ref_lbl_lines), 6)]
    if not within(ref_labels, labels):
        fail("%s.LBL holds labels the whole run does not, or out of order" % seller)
    ends, ref_ends = order_ends(ord_), order_ends(refs["ORD"])
    if ord_ and (not ends or ends[-1] != len(ord_)):
        fail("%s.ORD does not end at an order's last page" % seller)
    if not within(pieces(refs["ORD"], ref_ends), pieces(ord_, ends)):
        fail("%s.ORD holds invoices the whole run does not, or out of order" % seller)
    body, ref_body = customer_lines(cmr), customer_lines(refs["CMR"])
    if cmr and not cmr.endswith(CRLF):
        fail("%s.CMR ends inside a line" % seller)
    block = body.find(b"-" * 76)
    lines = (body if block < 0 else body[:block]).split(CRLF)[:-1]
    ref_block = ref_body.find(b"-" * 76)
    if not within(ref_body[:ref_block].split(CRLF)[:-1], lines):
        fail("%s.CMR holds lines the whole run does not, or out of order" % seller)
    if block >= 0:
        at = body.find(b"Number of Orders: ", block)
        if at < 0 or int(body[at + 18:at + 27]) != len(lines):
            fail("%s.CMR's block does not count its %d lines" % (seller, len(lines)))
    if pik and (len(pik) < PIK_HEADER or pik[:38] != b"*" * 38):
        fail("%s.PIK does not begin with its whole header" % seller)
    if len(picking_lines(pik)) % PIK_LINE or b"\0" in pik:
        fail("%s.PIK is not whole picking lines" % seller)
    print(len(labels), len(ends), len(lines))
    return 0


def main(argv):
    if len(argv) != 6 or argv[1] not in ("term", "kill", "each"):
        print(__doc__)
        return 2
    mode, out, ref, data, seller = argv[1:]
    if mode == "each":
        return each(out, ref, seller)
    files = {ext: read(os.path.join(out, seller + "." + ext)) for ext in ("LBL", "ORD", "CMR", "PIK")}
    refs = {ext: read(os.path.join(ref, seller + "." + ext)) for ext in ("LBL", "ORD", "CMR", "PIK")}
    lbl, ord_, cmr, pik = (files[e] for e in ("LBL", "ORD", "CMR", "PIK"))

    # Labels, invoices and customer lines: the whole run's bytes, cut.
    for ext in ("LBL", "ORD"):
        if not refs[ext].startswith(files[ext]):
            fail("%s.%s is not the start of the whole run's" % (seller, ext))
    # The customer file's header holds the day of the run: its lines after it.
    body, ref_body = customer_lines(cmr), customer_lines(refs["CMR"])
    if not ref_body.startswith(body):
        fail("%s.CMR lines are not the whole run's first lines" % seller)
    block = body.find(CRLF + b"-" * 76)
    n_lbl = lbl.count(CRLF) // 6
    ends = order_ends(refs["ORD"])
    n_ord = whole(ends, len(ord_))
    n_cmr = (body if block < 0 else body[:block + 2]).count(CRLF)

    if pik and (len(pik) < PIK_HEADER or pik[:38] != b"*" * 38):
        fail("%s.PIK does not begin with its whole header" % seller)
    if b"\0" in pik:
        fail("%s.PIK holds zero bytes" % seller)
    lines = picking_lines(pik)
    ref_lines = picking_lines(refs["PIK"])

    if mode == "term":
        if (lbl and not lbl.endswith(CRLF)) or lbl.count(CRLF) % 6:
            fail("%s.LBL does not end at a whole label" % seller)
        if ord_ and len(ord_) not in ends:
            fail("%s.ORD does not end at an order's last page" % seller)
        if cmr and not cmr.endswith(CRLF):
            fail("%s.CMR ends inside a line" % seller)
        if len(lines) % PIK_LINE:
            fail("%s.PIK ends inside a picking line" % seller)
        if not (n_lbl == n_ord == n_cmr):
            fail("labels %d, invoices %d, customer lines %d: not the same orders" % (n_lbl, n_ord, n_cmr))
        expected = picking_of(day_orders(data, seller), n_lbl)
        got = {}
        for at in range(0, len(lines), PIK_LINE):
            l = lines[at:at + PIK_LINE]
            got[l[:12] + l[46:54]] = int(l[38:44].strip(b" ") or b"0")
        if got != expected:
            missing = set(expected) ^ set(got)
            fail("the picking lines are not those of the first %d orders (%d keys differ)"
                 % (n_lbl, len(missing) or sum(1 for k in got if got[k] != expected.get(k))))
        print(n_lbl)
        return 0

    # SIGKILL: a write-out writes one file after the other; only the one in
    # flight may be cut, and the files are one write-out apart at most.
    cut = [ext for ext, bad in (("LBL", lbl.count(CRLF) % 6 or (lbl and not lbl.endswith(CRLF))),
                                ("ORD", ord_ and len(ord_) not in ends),
                                ("CMR", cmr and not cmr.endswith(CRLF)),
                                ("PIK", len(lines) % PIK_LINE)) if bad]
    if len(cut) > 1:
        fail("more than one file is cut inside an order: " + ", ".join(cut))
    total = max(1, len(ends))
    per_order = (len(refs["LBL"]) + len(refs["ORD"]) + len(ref_body)) / total
    step = int(WRITE_OUT_BYTES / per_order) + 2
    counts = (n_lbl, n_ord, n_cmr)
    if max(counts) - min(counts) > step:
        fail("labels %d, invoices %d, customer lines %d: more than one write-out apart" % counts)
    for at in range(0, len(lines) - PIK_LINE + 1, PIK_LINE):
        if lines[at:at + 12] != ref_lines[at:at + 12] or lines[at + 46:at + 54] != ref_lines[at + 46:at + 54]:
            fail("%s.PIK line %d is not the whole run's line" % (seller, at // PIK_LINE + 1))
    print(min(counts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
