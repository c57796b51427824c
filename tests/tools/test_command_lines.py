#!/usr/bin/env python3
"""Every program's command line: the same answers to -h, --help, --version,
an unknown option, a missing value and "--", each with its exit status and
its output, and no file touched by what only asks. Then qvxrun without dates
runs on the system's date.
Environment: QVX_BIN_DIR (the build folder with the programs), QVX_VERSION
(the project's version); QVX_PRINT_BIN empty when qvxprint is not built."""
import datetime
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BIN = os.environ["QVX_BIN_DIR"]
VERSION = os.environ["QVX_VERSION"]
PRINT = os.environ.get("QVX_PRINT_BIN", "")

# Each program with an option that needs a value (None: it has none).
TOOLS = {
    "qvxreport": None,
    "qvxrun": "--seller",
    "qvxgen": "--seed",
    "qvxprint": "-o",
    "qvxbench": "--data",
    "qvxexport": "--from",
}


def path_of(tool):
    if tool == "qvxprint":
        return PRINT
    if tool == "qvxbench":
        return os.path.join(BIN, "bench", "qvxbench")
    return os.path.join(BIN, tool)


class CommandLines(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="qvx-cmdline-")
        self.addCleanup(shutil.rmtree, self.tmp, True)

    def run_tool(self, tool, *args):
        r = subprocess.run([path_of(tool), *args], cwd=self.tmp, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=60)
        return r.returncode, r.stdout.decode("latin-1"), r.stderr.decode("latin-1")

    def tools(self):
        for tool in TOOLS:
            if tool == "qvxprint" and not PRINT:
                continue
            yield tool

    def test_help_version_and_usage_errors_alike_in_every_program(self):
        for tool in self.tools():
            hint = "Try '%s --help'.\n" % tool
            value_option = TOOLS[tool]
            cases = [
                # args, status, stdout (a prefix, or exact with "="), stderr
                (["-h"], 0, "Usage: %s " % tool, ""),
                (["--help"], 0, "Usage: %s " % tool, ""),
                (["--help", "DIR", "--no-such"], 0, "Usage: %s " % tool, ""),
                (["--version"], 0, "=%s %s\n" % (tool, VERSION), ""),
                (["--no-such-option"], 2, "=", "%s: unknown option '--no-such-option'\n" % tool + hint),
                (["-V"], 2, "=", "%s: unknown option '-V'\n" % tool + hint),
                (["--version=2"], 2, "=", "%s: option '--version' takes no value\n" % tool + hint),
            ]
            if value_option:
                cases.append(([value_option], 2, "=",
                               "%s: option '%s' needs a value\n" % (tool, value_option) + hint))
            for args, status, out, err in cases:
                with self.subTest(tool=tool, args=args):
                    got_status, got_out, got_err = self.run_tool(tool, *args)
                    self.assertEqual(got_status, status, got_err)
                    if out.startswith("="):
                        self.assertEqual(got_out, out[1:])
                    else:
                        self.assertTrue(got_out.startswith(out), got_out[:80])
                        self.assertIn("man %s" % tool if tool != "qvxbench" else "", got_out)
                    self.assertEqual(got_err, err)
                    self.assertEqual(os.listdir(self.tmp), [], "it made files")

    def test_double_dash_ends_the_options(self):
        # An operand that looks like an option, after "--".
        status, _, err = self.run_tool("qvxgen", "--sellers", "1", "--days", "2", "--", "-V")
        self.assertEqual(status, 0, err)
        self.assertTrue(os.path.isfile(os.path.join(self.tmp, "-V", "RPRTSLOG.TMP")))
        status, _, err = self.run_tool("qvxrun", "--today", "10-15-1994", "--reports", "NONE", "--", "-V")
        self.assertEqual(status, 0, err)
        status, _, err = self.run_tool("qvxreport", "--", "x")
        self.assertEqual(status, 2)
        self.assertIn("unknown argument 'x'", err)
        if PRINT:
            with open(os.path.join(self.tmp, "-X.PIK"), "wb") as f:
                f.write(b"ONE LINE\r\n")
            status, out, err = self.run_tool("qvxprint", "--", "-X.PIK")
            self.assertEqual(status, 0, err)
            self.assertTrue(os.path.isfile(os.path.join(self.tmp, "-X.PIK.pdf")))

    def test_values_in_both_forms_and_bad_values(self):
        for args, status, err in [
            (["--today=10-15-1994", "--time", "09:30:00", "--reports=NONE", "D"], 0, ""),
            (["--today", "1994-10-15", "D"], 2, "qvxrun: --today takes MM-DD-YYYY, not '1994-10-15'\n"),
            (["--time", "9:30", "D"], 2, "qvxrun: --time takes HH:MM:SS, not '9:30'\n"),
            (["--s", "D"], 2, "qvxrun: ambiguous option '--s' (--seller, --search, --screen)\n"),
            (["D", "E"], 2, "qvxrun: more than one data directory\n"),
            ([], 2, "qvxrun: no data directory given\n"),
        ]:
            with self.subTest(args=args):
                os.makedirs(os.path.join(self.tmp, "D"), exist_ok=True)
                got_status, _, got_err = self.run_tool("qvxrun", *args)
                self.assertEqual(got_status, status, got_err)
                self.assertEqual(got_err, err + ("Try 'qvxrun --help'.\n" if err else ""))
        status, _, err = self.run_tool("qvxgen", "--seed", "-1", "G")
        self.assertEqual((status, err), (2, "qvxgen: bad value for --seed: -1\nTry 'qvxgen --help'.\n"))

    def test_qvxrun_without_dates_runs_on_the_systems_date(self):
        data = os.path.join(self.tmp, "demo")
        subprocess.run([path_of("qvxgen"), "--demo", data], check=True, capture_output=True, timeout=60)
        before = datetime.date.today()
        status, _, err = self.run_tool("qvxrun", "--reports", "CUSTOMER,PICKING", data)
        after = datetime.date.today()
        self.assertEqual(status, 0, err)
        days = {d.strftime("%m-%d-%Y") for d in (before, after)}
        names = {"%s %d, %d" % (d.strftime("%B"), d.day, d.year) for d in (before, after)}
        for report in glob.glob(os.path.join(data, "*.DIR", "*.CMR")) + \
                glob.glob(os.path.join(data, "*.DIR", "*.PIK")):
            with open(report, "rb") as f:
                text = f.read().decode("latin-1")
            self.assertTrue(any("*  Created on: %s" % n in text for n in names), report)
            self.assertTrue(any("*  Orders: %s to %s  *" % (d, d) in text for d in days), report)
        self.assertTrue(glob.glob(os.path.join(data, "*.DIR", "*.CMR")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
