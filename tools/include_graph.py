#!/usr/bin/env python3
"""The include graph between the source folders of src/.

Prints the distinct folder -> folder include edges, those that run up (from a
lower floor to a higher one) and the pairs of folders that include each other,
once with every include and once without the app context (the header that
defines struct App, and what it includes itself).

With --check it prints only what breaks the layering and exits 1 if anything
does: an include that runs up other than a .cpp file including the app
context, or a header below the frame that includes the app context.
"""
import os
import re
import sys

# The floors from the ground up; main.cpp (the top) is "main".
FLOORS = ["platform", "core", "screen", "settings", "reports", "engine", "frame", "main"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder(path):
    parts = path.split("/")
    return "main" if len(parts) == 1 else parts[0]


def read_includes(src):
    """(including file, included path) for every quoted include under src."""
    found, app = [], None
    for d, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(d, f), src)
            with open(os.path.join(d, f), encoding="latin-1") as fh:
                text = fh.read()
            if f.endswith(".h") and re.search(r"^struct App\b[^;]*\{", text, re.M):
                app = rel
            found += [(rel, inc) for inc in INCLUDE.findall(text)]
    return found, app


def edges(includes):
    e = {}
    for rel, inc in includes:
        a, b = folder(rel), folder(inc)
        if a != b and a in FLOORS and b in FLOORS:
            e.setdefault((a, b), []).append((rel, inc))
    return e


def runs_up(a, b):
    return FLOORS.index(b) > FLOORS.index(a)


def summary(label, e):
    up = sorted((k for k in e if runs_up(*k)), key=lambda k: (FLOORS.index(k[0]), FLOORS.index(k[1])))
    mutual = sorted({tuple(sorted(k, key=FLOORS.index)) for k in e if (k[1], k[0]) in e})
    print(f"{label}: {len(e)} folder edges, {len(up)} running up, {len(mutual)} pairs including each other")
    for k in up:
        print(f"  up      {k[0]} -> {k[1]}: " + ", ".join(f"{s} -> {t}" for s, t in e[k]))
    for a, b in mutual:
        print(f"  mutual  {a} <-> {b}")


def check(includes, app):
    bad = []
    for rel, inc in includes:
        a, b = folder(rel), folder(inc)
        if a not in FLOORS or b not in FLOORS or not runs_up(a, b):
            continue
        if inc == app and rel.endswith(".cpp"):
            continue  # a lower folder's code using the app context
        bad.append(f"{rel} includes {inc}: {a}/ is below {b}/")
    for line in bad:
        print(line)
    return 1 if bad else 0


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    src = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    includes, app = read_includes(src)
    if "--check" in argv:
        return check(includes, app)
    summary("every include", edges(includes))
    if app:
        rest = [(r, i) for r, i in includes if i != app and r != app]
        summary(f"without the app context ({app})", edges(rest))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
