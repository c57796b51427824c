#!/usr/bin/env python3
"""The include graph between the source folders of src/.

Prints the distinct folder -> folder include edges, those that run up (from a
lower floor to a higher one) and the pairs of folders that include each
other, every include counted.

With --check it prints only what breaks the layering and exits 1 if anything
does: an include that runs up, two folders that include each other, or a file
below the frame that names the app context (struct App), which only the frame
builds and takes apart.
"""
import os
import re
import sys

# The floors from the ground up; main.cpp (the top) is "main".
FLOORS = ["platform", "core", "screen", "settings", "reports", "engine", "frame", "main"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# The app context named as a type: declared, defined or taken by reference.
APP = re.compile(r"\bstruct\s+App\b|\bApp\s*[&*]")


def folder(path):
    parts = path.split("/")
    return "main" if len(parts) == 1 else parts[0]


def read_sources(src):
    """(including file, included path) for every quoted include under src,
    and the files below the frame that name the app context."""
    found, naming = [], []
    for d, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(d, f), src)
            with open(os.path.join(d, f), encoding="latin-1") as fh:
                text = fh.read()
            found += [(rel, inc) for inc in INCLUDE.findall(text)]
            a = folder(rel)
            if a in FLOORS and FLOORS.index(a) < FLOORS.index("frame"):
                code = re.sub(r"//[^\n]*", "", text)  # comments may speak of it
                if APP.search(code):
                    naming.append(rel)
    return found, naming


def edges(includes):
    e = {}
    for rel, inc in includes:
        a, b = folder(rel), folder(inc)
        if a != b and a in FLOORS and b in FLOORS:
            e.setdefault((a, b), []).append((rel, inc))
    return e


def runs_up(a, b):
    return FLOORS.index(b) > FLOORS.index(a)


def mutual_pairs(e):
    return sorted({tuple(sorted(k, key=FLOORS.index)) for k in e if (k[1], k[0]) in e})


def summary(e):
    up = sorted((k for k in e if runs_up(*k)), key=lambda k: (FLOORS.index(k[0]), FLOORS.index(k[1])))
    mutual = mutual_pairs(e)
    print(f"every include: {len(e)} folder edges, {len(up)} running up, {len(mutual)} pairs including each other")
    for k in sorted(e, key=lambda k: (FLOORS.index(k[0]), FLOORS.index(k[1]))):
        print(f"  edge    {k[0]} -> {k[1]}: {len(e[k])} includes")
    for k in up:
        print(f"  up      {k[0]} -> {k[1]}: " + ", ".join(f"{s} -> {t}" for s, t in e[k]))
    for a, b in mutual:
        print(f"  mutual  {a} <-> {b}")


def check(includes, naming):
    e = edges(includes)
    bad = []
    for (a, b), incs in sorted(e.items()):
        if runs_up(a, b):
            bad += [f"{rel} includes {inc}: {a}/ is below {b}/" for rel, inc in incs]
    bad += [f"{a}/ and {b}/ include each other" for a, b in mutual_pairs(e)]
    bad += [f"{rel} names the app context: only frame/ knows it" for rel in naming]
    for line in bad:
        print(line)
    return 1 if bad else 0


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    src = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    includes, naming = read_sources(src)
    if "--check" in argv:
        return check(includes, naming)
    summary(edges(includes))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
