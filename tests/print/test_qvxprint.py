#!/usr/bin/env python3
"""qvxprint against the report files the engine writes: page counts and
sizes, every word of the text at its line and column on the 10-per-inch,
6-per-inch grid, the text as pdftotext -layout gives it back, and the ways a
print can be refused or fail."""

import html
import math
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

QVXPRINT = os.path.abspath(os.environ.get("QVX_PRINT", "build/qvxprint"))
FIXTURES = os.path.abspath(os.environ.get("QVX_FIXTURES", "tests/fixtures"))
ENGINE = os.path.join(FIXTURES, "engine")
SMALL = os.path.join(ENGINE, "small", "expected", "OUTPUT.DIR")
EDGE = os.path.join(ENGINE, "edge", "expected-designated", "OUTPUT.DIR")

# The grid of the print, in points.
PITCH, LINE = 7.2, 12.0
PAPERS = {"letter": (612.0, 792.0), "a4": (595.3, 841.9)}
TEXT_LEFT = {"letter": 16.2, "a4": 9.0}  # the 80-column area of full pages
TOP = 36.0                               # half an inch
LIST_BODY = {"letter": 58, "a4": 62}     # list lines per page below the header
LABEL_W, LABEL_H, LABEL_GAP, LABEL_INSET = 189.0, 72.0, 9.0, 4.5
LABEL_TOP, LABEL_LINE = 2.9, 11.0        # six lines in 11/12 in, off the label's edges
MM = 72 / 25.4
LABEL_ORIGIN = {"letter": (13.5, 36.0), "a4": ((595.276 - 585) / 2, (841.89 - 720) / 2)}


def report_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return [line.decode("cp437") for line in lines]


def run(args, **kw):
    return subprocess.run([QVXPRINT] + args, capture_output=True, text=True, **kw)


def pdfinfo(pdf):
    out = subprocess.run(["pdfinfo", "-f", "1", "-l", "100000", pdf], capture_output=True,
                         text=True, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", out, re.M).group(1))
    sizes = {(round(float(w), 1), round(float(h), 1))
             for w, h in re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)", out, re.M)}
    return pages, sizes


def words_by_page(pdf):
    """Each page's words as (xmin, ymin, xmax, ymax, text), from pdftotext -bbox."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                         check=True).stdout
    pages = []
    for page in out.split("<page ")[1:]:
        pages.append([(float(a), float(b), float(c), float(d), html.unescape(t)) for a, b, c, d, t in
                      re.findall(r'<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" '
                                 r'yMax="(-?[\d.]+)">(.*?)</word>', page)])
    return pages


def layout_pages(pdf):
    """pdftotext -layout with the pitch of the print, page by page."""
    out = subprocess.run(["pdftotext", "-layout", "-fixed", str(PITCH), pdf, "-"],
                         capture_output=True, text=True, check=True).stdout
    pages = out.split("\f")[:-1]
    return [[line.rstrip() for line in page.split("\n")][:-1] for page in pages]


def as_layout(lines, left):
    """A page's lines as pdftotext -layout writes them: the paper's margin as
    leading blanks, no trailing blanks, no blank lines before the first or
    after the last text, and at most four blank lines in a row (pdftotext
    never writes more for any gap)."""
    indent = " " * int(left / PITCH + 0.5)
    out, blanks = [], 0
    for line in lines:
        line = line.rstrip()
        if not line:
            blanks += 1
            continue
        if out:
            out += [""] * min(blanks, 4)
        blanks = 0
        out.append(indent + line)
    return out


def rebuild(test, words, left, top, pitch, rows, line_pitch=LINE):
    """The lines of a text block from the positions of its words. Every word
    must stand on the grid: its left edge on a column, its width its length
    in columns, and its box at the same height in its line's cell as every
    other word's."""
    placed = [[] for _ in range(rows)]
    heights = []
    for xmin, ymin, xmax, ymax, text in words:
        col = (xmin - left) / pitch
        row = int(((ymin + ymax) / 2 - top) // line_pitch)
        heights.append(((ymin + ymax) / 2 - top) % line_pitch)
        test.assertAlmostEqual(col, round(col), delta=0.02, msg=text)
        test.assertAlmostEqual(xmax - xmin, len(text) * pitch, delta=0.05, msg=text)
        test.assertTrue(0 <= row < rows, text)
        placed[row].append((round(col), text))
    lines = []
    for row in placed:
        line = ""
        for col, text in sorted(row):
            test.assertLess(len(line), col + (not line), "overlapping words: " + text)
            line = line.ljust(col) + text
        lines.append(line)
    test.assertLess(max(heights, default=0) - min(heights, default=0), 0.05)
    return lines


def label_pitch(lines):
    widest = max([len(line.rstrip()) for line in lines] + [0])
    return PITCH if widest <= 25 else (LABEL_W - 2 * LABEL_INSET) / widest


class PrintTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="qvxprint-test-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def make_pdf(self, report, *options, name=None):
        pdf = os.path.join(self.tmp, name or os.path.basename(report) + "".join(options) + ".pdf")
        r = run([report, "-o", pdf] + list(options))
        self.assertEqual(r.returncode, 0, r.stderr)
        return pdf

    def write_report(self, name, data):
        path = os.path.join(self.tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        return path


class Invoices(PrintTest):
    def test_one_invoice_page_per_pdf_page_with_its_text_in_place(self):
        for report, paper in [(os.path.join(SMALL, "SHOP.ORD"), "letter"),
                              (os.path.join(SMALL, "SHOP.ORD"), "a4"),
                              (os.path.join(EDGE, "OUTPUT.ORD"), "letter")]:
            with self.subTest(report=report, paper=paper):
                lines = report_lines(report)
                self.assertEqual(len(lines) % 42, 0)
                pdf = self.make_pdf(report, "--paper", paper)
                self.assertEqual(pdfinfo(pdf), (len(lines) // 42, {PAPERS[paper]}))
                pages = [lines[i:i + 42] for i in range(0, len(lines), 42)]
                for n, (page, words) in enumerate(zip(pages, words_by_page(pdf))):
                    self.assertEqual(rebuild(self, words, TEXT_LEFT[paper], TOP, PITCH, 42),
                                     [line.rstrip() for line in page], "page %d" % (n + 1))
                self.assertEqual(layout_pages(pdf), [as_layout(p, TEXT_LEFT[paper]) for p in pages])

    def test_a_cut_short_file_prints_its_last_lines_and_says_so(self):
        lines = open(os.path.join(SMALL, "SHOP.ORD"), "rb").read().split(b"\r\n")
        report = self.write_report("CUT.ORD", b"\r\n".join(lines[:50]) + b"\r\n")
        r = run([report, "-o", os.path.join(self.tmp, "cut.pdf")])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("the last invoice page has only 8 of 42 lines", r.stderr)
        self.assertEqual(pdfinfo(os.path.join(self.tmp, "cut.pdf"))[0], 2)


class Labels(PrintTest):
    def words_by_place(self, pdf, paper):
        """Per sheet, the words of each place (0-29) on it; no word between."""
        x0, y0 = LABEL_ORIGIN[paper]
        sheets = []
        for words in words_by_page(pdf):
            places = {}
            for w in words:
                cx, cy = (w[0] + w[2]) / 2, (w[1] + w[3]) / 2
                col, row = int((cx - x0) // (LABEL_W + LABEL_GAP)), int((cy - y0) // LABEL_H)
                self.assertTrue(0 <= col < 3 and 0 <= row < 10, w)
                self.assertLess(cx - x0 - col * (LABEL_W + LABEL_GAP), LABEL_W, w)
                places.setdefault(row * 3 + col, []).append(w)
            sheets.append(places)
        return sheets

    def test_labels_fill_the_sheet_across_then_down(self):
        for report, paper, first in [(os.path.join(EDGE, "ACME.LBL"), "letter", 1),
                                     (os.path.join(EDGE, "ACME.LBL"), "a4", 1),
                                     (os.path.join(SMALL, "SHOP.LBL"), "letter", 29)]:
            with self.subTest(report=report, paper=paper, first=first):
                lines = report_lines(report)
                labels = [lines[i:i + 6] for i in range(0, len(lines), 6)]
                pdf = self.make_pdf(report, "--paper", paper, "--start-label", str(first))
                sheets = math.ceil((len(labels) + first - 1) / 30)
                self.assertEqual(pdfinfo(pdf), (sheets, {PAPERS[paper]}))
                x0, y0 = LABEL_ORIGIN[paper]
                placed = self.words_by_place(pdf, paper)
                for n, label in enumerate(labels):
                    slot = n + first - 1
                    sheet, place = divmod(slot, 30)
                    row, col = divmod(place, 3)
                    left = x0 + col * (LABEL_W + LABEL_GAP) + LABEL_INSET
                    words = placed[sheet].pop(place, [])
                    self.assertEqual(
                        rebuild(self, words, left, y0 + row * LABEL_H + LABEL_TOP, label_pitch(label), 6,
                                LABEL_LINE),
                        [line.rstrip() for line in label], "label %d" % (n + 1))
                self.assertEqual([p for p in placed if p], [], "words where no label is")

    def test_one_label_per_page(self):
        report = os.path.join(EDGE, "ACME.LBL")
        lines = report_lines(report)
        labels = [lines[i:i + 6] for i in range(0, len(lines), 6)]
        pdf = self.make_pdf(report, "--one-per-page")
        self.assertEqual(pdfinfo(pdf), (len(labels), {(LABEL_W, LABEL_H)}))
        for n, (label, words) in enumerate(zip(labels, words_by_page(pdf))):
            self.assertEqual(rebuild(self, words, LABEL_INSET, LABEL_TOP, label_pitch(label), 6, LABEL_LINE),
                             [line.rstrip() for line in label], "label %d" % (n + 1))
        self.assertTrue(any(label_pitch(label) < PITCH for label in labels))
        for label, page in zip(labels, layout_pages(pdf)):
            if label_pitch(label) == PITCH:
                self.assertEqual(page, as_layout(label, LABEL_INSET))

    def test_a_millimetre_of_paper_feed_keeps_every_line_on_its_label(self):
        # Capitals on line 1, descenders on line 6: no ink within 1 mm of a
        # label's top or bottom edge, on either paper, and the text of the
        # whole sheet comes back side by side.
        label = ["\u00c7ABCDEFGHIJKLMNOPQRSTUVW", "12 ELM STREET", "care of", "", "APT 5",
                 "gjpqy, Springfield; IL"]
        report = self.write_report("FEED.LBL", ("\r\n".join(label * 30) + "\r\n").encode("cp437"))
        dpi = 288
        for paper in ("letter", "a4"):
            with self.subTest(paper=paper):
                pdf = self.make_pdf(report, "--paper", paper)
                prefix = os.path.join(self.tmp, "feed-" + paper)
                subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-singlefile", pdf, prefix],
                               check=True, timeout=60)
                with open(prefix + ".pgm", "rb") as f:
                    magic, size, depth, pixels = f.read().split(b"\n", 3)
                width, height = map(int, size.split())
                inked = [min(pixels[y * width:(y + 1) * width]) < 160 for y in range(height)]
                top = LABEL_ORIGIN[paper][1]
                for row in range(10):
                    edge = top + row * LABEL_H
                    for at in (edge, edge + LABEL_H):
                        band = range(int((at - MM) * dpi / 72), int((at + MM) * dpi / 72) + 1)
                        self.assertFalse(any(inked[y] for y in band), "ink within 1 mm of %.1f pt" % at)
                    inside = range(int(edge * dpi / 72), int((edge + LABEL_H) * dpi / 72))
                    self.assertTrue(any(inked[y] for y in inside), "row %d is empty" % row)
                page = layout_pages(pdf)[0]
                left = 2 if paper == "letter" else 1
                self.assertEqual([p.split() for p in page[:6]], [line.split() * 3 for line in label])
                self.assertEqual({len(p) - len(p.lstrip()) for p in page if p}, {left})
                self.assertEqual(page[6:12], page[:6])

    def test_a_line_wider_than_a_label_is_condensed_and_one_past_any_label_cut(self):
        name = b"A" * 30
        long = b"B" * 60
        report = self.write_report("WIDE.LBL", b"\r\n".join([name, long, b"", b"", b"", b"X"]) + b"\r\n")
        pdf = os.path.join(self.tmp, "wide.pdf")
        r = run([report, "-o", pdf, "--one-per-page"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("1 label has a line too long for the label (54 characters) and cut", r.stderr)
        words = words_by_page(pdf)[0]
        self.assertEqual(rebuild(self, words, LABEL_INSET, LABEL_TOP, 180 / 54, 6, LABEL_LINE),
                         ["A" * 30, "B" * 54, "", "", "", "X"])
        self.assertLessEqual(max(w[2] for w in words), LABEL_W - LABEL_INSET + 0.05)


class Lists(PrintTest):
    def check_list(self, report, paper):
        lines = report_lines(report)
        body = LIST_BODY[paper]
        pages = [lines[i:i + body] for i in range(0, len(lines), body)]
        pdf = self.make_pdf(report, "--paper", paper)
        self.assertEqual(pdfinfo(pdf), (len(pages), {PAPERS[paper]}))
        name = os.path.basename(report)
        printed = []  # the header, a blank line, the page's lines
        for n, page in enumerate(pages):
            tail = "page %d of %d" % (n + 1, len(pages))
            printed.append([name + " " * (80 - len(name) - len(tail)) + tail, ""] + page)
        for n, (page, words) in enumerate(zip(printed, words_by_page(pdf))):
            self.assertEqual(rebuild(self, words, TEXT_LEFT[paper], TOP, PITCH, len(page)),
                             [line.rstrip() for line in page], "page %d" % (n + 1))
        self.assertEqual(layout_pages(pdf), [as_layout(p, TEXT_LEFT[paper]) for p in printed])

    def test_picking_and_customer_files(self):
        for report in [os.path.join(EDGE, "ACME.PIK"), os.path.join(SMALL, "SHOP.CMR")]:
            with self.subTest(report=report):
                self.check_list(report, "letter")

    def test_long_list_breaks_between_lines_on_either_paper(self):
        rows = [("LINE %04d" % i).ljust(66) + ("<< END >>" if i == 129 else "") for i in range(130)]
        report = self.write_report("LONG.PIK", "".join(r + "\r\n" for r in rows).encode("cp437"))
        for paper in PAPERS:
            with self.subTest(paper=paper):
                self.check_list(report, paper)

    def test_every_code_page_437_glyph_comes_back_as_its_character(self):
        codes = [c for c in range(1, 256) if c not in (10, 13)]  # 10 and 13 end lines
        data = b"".join(bytes(codes[i:i + 40]) + b"\r\n" for i in range(0, len(codes), 40))
        pdf = self.make_pdf(self.write_report("GLYPHS.CMR", data))
        text = "".join("".join(page[2:]) for page in layout_pages(pdf)).replace(" ", "")
        shown = [c for c in codes if c not in (32, 255)]  # the blanks
        self.assertEqual(len(text), len(shown), text)
        # The standard table from 32 on; below it the PC glyphs, none of them
        # a control character.
        pc_glyphs = {1: "☺", 3: "♥", 16: "►", 30: "▲", 127: "⌂"}
        for code, char in zip(shown, text):
            with self.subTest(code=code):
                if code in pc_glyphs:
                    self.assertEqual(char, pc_glyphs[code])
                elif code >= 32:
                    self.assertEqual(char, bytes([code]).decode("cp437"))
                else:
                    self.assertGreater(ord(char), 127)


class Refusals(PrintTest):
    def test_reports_that_make_no_pdf(self):
        empty = self.write_report("SHOP.TAX", b"")
        notes = self.write_report("NOTES.TXT", b"hello\r\n")
        fifo = os.path.join(self.tmp, "FIFO.ORD")
        os.mkfifo(fifo)
        device = os.path.join(self.tmp, "ZERO.LBL")
        os.symlink("/dev/zero", device)
        cases = [
            ([empty], 1, "SHOP.TAX is empty: there is nothing to print"),
            ([notes], 2, "invoices (.ORD), labels (.LBL) or a list (.PIK, .CMR, .TAX, .ZPC, .SRC, .PER)"),
            ([os.path.join(self.tmp, "MISSING.ORD")], 1, "cannot read"),
            ([fifo], 1, "it is not a regular file"),
            ([device], 1, "it is not a regular file"),
            ([self.tmp + "/"], 2, "is not a report file"),
            ([os.path.join(SMALL, "SHOP.PIK"), "--one-per-page"], 2, "--one-per-page is for labels"),
            ([os.path.join(SMALL, "SHOP.LBL"), "--start-label", "31"], 2, "1 to 30"),
            ([os.path.join(SMALL, "SHOP.LBL"), "--paper", "legal"], 2, "letter or a4"),
            ([os.path.join(SMALL, "SHOP.LBL"), os.path.join(SMALL, "SHOP.ORD")], 2, "one report file"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                out = tempfile.mkdtemp(dir=self.tmp)
                r = run(args, cwd=out, timeout=20)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertIn(message, r.stderr)
                self.assertEqual(os.listdir(out), [])

    def test_the_report_is_never_replaced_by_its_pdf(self):
        report = self.write_report("KEEP.PIK", open(os.path.join(SMALL, "SHOP.PIK"), "rb").read())
        before = open(report, "rb").read()
        r = run([report, "-o", report])
        self.assertEqual(r.returncode, 2)
        self.assertIn("cannot replace the report itself", r.stderr)
        self.assertEqual(open(report, "rb").read(), before)

    def test_a_pdf_that_cannot_be_written_leaves_nothing_behind(self):
        r = run([os.path.join(SMALL, "SHOP.ORD"), "-o", os.path.join(self.tmp, "no", "such", "x.pdf")])
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot write", r.stderr)
        taken = os.path.join(self.tmp, "taken")
        os.mkdir(taken)
        r = run([os.path.join(SMALL, "SHOP.ORD"), "-o", taken])
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot write", r.stderr)
        self.assertIn("is a directory", r.stderr)
        self.assertEqual([n for n in os.listdir(self.tmp) if n.startswith(".taken")], [])

    def test_standard_output_and_special_files_are_written_into_not_replaced(self):
        report = os.path.join(SMALL, "SHOP.PIK")
        pages = pdfinfo(self.make_pdf(report))
        # -o -: the PDF on standard output, the note on the error stream.
        piped = os.path.join(self.tmp, "piped.pdf")
        with open(piped, "wb") as out:
            r = subprocess.run([QVXPRINT, report, "-o", "-"], stdout=out, stderr=subprocess.PIPE, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("written to standard output", r.stderr)
        self.assertEqual(pdfinfo(piped), pages)
        r = run([report, "-o", "-", "--printer"])
        self.assertEqual(r.returncode, 2)
        # A FIFO stays a FIFO and its reader gets the PDF.
        fifo = os.path.join(self.tmp, "reader.pdf")
        os.mkfifo(fifo)
        got = os.path.join(self.tmp, "from-fifo.pdf")
        reader = subprocess.Popen(["sh", "-c", 'cat "$1" > "$2"', "sh", fifo, got])
        r = run([report, "-o", fifo], timeout=30)
        reader.wait(timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
        self.assertEqual(pdfinfo(got), pages)
        # A device is written into: /dev/null stays the device.
        r = run([report, "-o", "/dev/null"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))
        self.assertEqual([n for n in os.listdir(self.tmp) if n.startswith(".reader")], [])


class Printer(PrintTest):
    def spooler(self, script, lpoptions=None):
        bin_dir = tempfile.mkdtemp(dir=self.tmp)
        tools = {"lp": script}
        # The spooler's answer to "lpoptions [-p NAME]" and "lpoptions [-p NAME] -l".
        tools["lpoptions"] = lpoptions or 'echo "lpoptions: No printers." >&2\n'
        for name, text in tools.items():
            with open(os.path.join(bin_dir, name), "w") as f:
                f.write("#!/bin/sh\n" + text)
            os.chmod(os.path.join(bin_dir, name), 0o755)
        return dict(os.environ, PATH=bin_dir + ":/usr/bin:/bin", TMPDIR=bin_dir)

    def test_the_pdf_goes_to_lp_with_its_paper_and_no_scaling(self):
        log = os.path.join(self.tmp, "lp.log")
        # The fake spooler notes its arguments and keeps a copy of the PDF.
        script = ('for a; do echo "$a"; done > %s\n'
                  'for a; do f="$a"; done; cp "$f" %s.pdf\n'
                  'echo "request id is office-7 (1 file(s))"\n' % (log, log))
        a4_queue = ('case "$*" in *-l) echo "PageSize/Media Size: Letter Legal *A4 A5"\n'
                    '  echo "Resolution/Resolution: *300dpi";;\n'
                    '  *) echo "copies=1 device-uri=cups-pdf:/ printer-info=OFFICE";; esac\n')
        user_letter = 'case "$*" in *-l) echo "PageSize/Media Size: *A4 Letter";; *) echo "media=na_letter_8.5x11in";; esac\n'
        report, labels = os.path.join(SMALL, "SHOP.ORD"), os.path.join(SMALL, "SHOP.LBL")
        scaling = ["-o", "print-scaling=none"]
        for args, queue, lp_args, size in [
                (["--printer", "OFFICE", report], None,
                 ["-d", "OFFICE", "-o", "media=letter"] + scaling + ["-t", "SHOP.ORD", "--"], "letter"),
                (["--printer", report], a4_queue, ["-o", "media=a4"] + scaling + ["-t", "SHOP.ORD", "--"], "a4"),
                ([report, "--printer=-odd name", "--paper", "letter"], a4_queue,
                 ["-d", "-odd name", "-o", "media=letter"] + scaling + ["-t", "SHOP.ORD", "--"], "letter"),
                (["--printer", labels], user_letter, ["-o", "media=letter"] + scaling + ["-t", "SHOP.LBL", "--"],
                 "letter"),
                (["--printer", "LABELS", labels, "--one-per-page"], a4_queue,
                 ["-d", "LABELS", "-o", "media=Custom.2.625x1in"] + scaling + ["-t", "SHOP.LBL", "--"], None)]:
            with self.subTest(args=args, queue=bool(queue)):
                env = self.spooler(script, queue)
                r = run(args, env=env, cwd=self.tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn("request id is office-7", r.stdout)
                said = open(log).read().split("\n")
                self.assertEqual(said[:len(lp_args)], lp_args)
                _, sizes = pdfinfo(log + ".pdf")
                self.assertEqual(sizes, {PAPERS[size] if size else (LABEL_W, LABEL_H)})
                # Without -o the PDF is not kept.
                self.assertFalse(os.path.exists(said[len(lp_args)]))
                self.assertFalse(os.path.exists(os.path.join(self.tmp, os.path.basename(args[-1]) + ".pdf")))

    def test_the_spoolers_refusal_is_told_and_a_missing_spooler_named(self):
        env = self.spooler('echo "lp: Error - No default destination." >&2\nexit 1\n')
        out = os.path.join(self.tmp, "kept.pdf")
        r = run([os.path.join(SMALL, "SHOP.ORD"), "--printer", "-o", out], env=env)
        self.assertEqual(r.returncode, 1)
        self.assertIn("the print spooler did not take SHOP.ORD: lp: Error - No default destination.",
                      r.stderr)
        self.assertTrue(os.path.exists(out), "a PDF asked for with -o is kept")
        no_lp = dict(os.environ, PATH=tempfile.mkdtemp(dir=self.tmp))
        r = run([os.path.join(SMALL, "SHOP.ORD"), "--printer", "-o", os.path.join(self.tmp, "none.pdf")],
                env=no_lp)
        self.assertEqual(r.returncode, 1)
        self.assertIn("no print spooler", r.stderr)
        self.assertIn("cups-client", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "none.pdf")))


if __name__ == "__main__":
    for tool in ("pdfinfo", "pdftotext"):
        if not shutil.which(tool):
            sys.exit("%s is missing: install the Debian package poppler-utils" % tool)
    unittest.main(verbosity=2)
