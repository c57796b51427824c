#!/usr/bin/env bash
# Differential test: START through the program (qvxrun) and the independent
# model (tests/model/qvxmodel.py) on the same generated data and settings must
# leave byte-identical directory trees.
# Environment: QVX_GEN, QVX_RUN (binaries), QVX_MODEL (the model script).
set -u
here=$(cd "$(dirname "$0")" && pwd)
gen=${QVX_GEN:-$here/../build/qvxgen}
run=${QVX_RUN:-$here/../build/qvxrun}
model=${QVX_MODEL:-$here/model/qvxmodel.py}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
today=10-15-1994

"$gen" --edge --sellers 3 --from 09-28-1994 --days 12 --seed 11 "$work/edge" >/dev/null || exit 1
"$gen" --edge --sellers 3 --from 09-28-1994 --days 12 --seed 12 --odd-numbers 25 \
    "$work/odd" >/dev/null || exit 1
"$gen" --sellers 2 --from 12-28-1994 --to 01-03-1995 --orders 2-4 --items 0-12 --seed 3 \
    --day-percent 100 "$work/yearend" >/dev/null || exit 1

# Seller files as they come from other places: one whose name starts with a
# digit (listed first), one starting with "_" (listed after the empty entries,
# so no all-sellers run reaches it), one copied in lower case, and a name that
# is no DOS name at all (never listed).
mixed=$work/mixed
cp -a "$work/edge" "$mixed"
for new in 9LIVES _LAST; do
    cp "$mixed/ACME.SLR" "$mixed/$new.SLR"
    for f in "$mixed"/1994/ACME.*; do cp "$f" "$mixed/1994/$new.${f##*.}"; done
done
mv "$mixed/NORTHERN.SLR" "$mixed/northern.slr"
for f in "$mixed"/1994/NORTHERN.*; do mv "$f" "$mixed/1994/northern.${f##*.}"; done
cp "$mixed/CEDAR.SLR" "$mixed/LONGSELLERNAME.SLR"

failures=0

# Shows where two files first differ: line number and both lines.
show_difference() {
    python3 - "$1" "$2" <<'EOF'
import sys
a, b = (open(p, "rb").read().split(b"\r\n") for p in sys.argv[1:3])
for i, (x, y) in enumerate(zip(a, b)):
    if x != y:
        col = next((j for j, (p, q) in enumerate(zip(x, y)) if p != q), min(len(x), len(y)))
        print("      line %d, column %d:\n        model:  %r\n        engine: %r"
              % (i + 1, col + 1, x, y))
        break
else:
    print("      lengths differ: model %d lines, engine %d lines" % (len(a), len(b)))
EOF
}

# Runs one START through the engine and the model on their own trees; both
# must end with the status $expect (1: a failing read given up, as on a cut
# day file).
expect=0
run_both() {
    local name=$1 e=$2 m=$3 status
    shift 3
    "$run" "$e" --today "$today" --time 12:00:00 "$@" >"$work/$name.run.log" 2>&1
    status=$?
    if [ $status != $expect ]; then
        echo "FAIL $name: qvxrun ended with $status: $(cat "$work/$name.run.log")"
        return 1
    fi
    python3 "$model" "$m" --today "$today" --time 12:00:00 "$@" >"$work/$name.model.log" 2>&1
    status=$?
    if [ $status != $expect ]; then
        echo "FAIL $name: model ended with $status: $(cat "$work/$name.model.log")"
        return 1
    fi
}

# check NAME DATA PLANT ARGS...: PLANT is a list of files placed before the
# run; "::" in ARGS separates the settings of consecutive runs on one tree.
check() {
    local name=$1 data=$2 plant=$3
    shift 3
    local e="$work/$name.engine" m="$work/$name.model"
    cp -a "$work/$data" "$e"
    for f in $plant; do
        mkdir -p "$e/$(dirname "$f")"
        printf 'old report\r\n' >"$e/$f"
    done
    cp -a "$e" "$m"
    local args=()
    for a in "$@" ::; do
        if [ "$a" = :: ]; then
            run_both "$name" "$e" "$m" "${args[@]}" || { failures=$((failures + 1)); return; }
            args=()
        else
            args+=("$a")
        fi
    done
    local bad=0
    if ! diff <(cd "$e" && find . -type d | sort) <(cd "$m" && find . -type d | sort) >/dev/null
    then
        echo "  $name: the directories made differ (engine < > model):"
        diff <(cd "$e" && find . -type d | sort) <(cd "$m" && find . -type d | sort) | grep '^[<>]'
        bad=1
    fi
    while IFS= read -r rel; do
        if [ ! -f "$e/$rel" ]; then
            echo "  $name: $rel written by the model, not by the engine"
            bad=1
        elif [ ! -f "$m/$rel" ]; then
            echo "  $name: $rel written by the engine, not by the model"
            bad=1
        elif ! cmp -s "$e/$rel" "$m/$rel"; then
            echo "  $name: $rel differs ($(cmp "$m/$rel" "$e/$rel" 2>&1 | head -1))"
            show_difference "$m/$rel" "$e/$rel"
            bad=1
        fi
    done < <( (cd "$e" && find . -type f; cd "$m" && find . -type f) | sort -u)
    if [ $bad = 0 ]; then
        echo "ok   $name ($(cd "$e" && find . -path '*.DIR/*' -type f | wc -l) report files)"
    else
        echo "FAIL $name"
        failures=$((failures + 1))
    fi
}

range=(--from 09-28-1994 --to 10-09-1994)
check single-seller-dir edge "" --seller ACME.SLR --out-mode seller --reports ALL \
    --search SMITH "${range[@]}"
check single-designated edge "REPORTS.DIR/OLD.PIK REPORTS.DIR/NOTES.TXT REPORTS.DIR/ACME.CMR" \
    --seller NORTHERN.SLR --out-mode designated --out-dir reports.xyz --reports ALL "${range[@]}"
check single-returns edge "" --seller CEDAR.SLR --reports LABELS,ORDERS,PICKING,CUSTOMER,TAX \
    --search "ST. PAUL" "${range[@]}"
check all-designated edge "OUTPUT.DIR/OLD.LBL OUTPUT.DIR/KEEP.TXT" --all --out-mode designated \
    --reports ALL --search $'M\x9aLLER' "${range[@]}"
check all-per-seller edge "" --all --out-mode per-seller --reports ALL "${range[@]}"
check all-subset edge "" --all --out-mode designated --out-dir PICKS \
    --reports PICKING,SOURCE,STATUS --from 09-30-1994 --to 10-05-1994
check start-after-end edge "" --seller ACME.SLR --reports ALL --from 09-28-1994 --to 09-20-1994
check second-run edge "" --all --out-mode per-seller --reports ALL "${range[@]}" :: \
    --all --out-mode per-seller --reports LABELS,ZIP --from 10-02-1994 --to 10-03-1994
check second-run-single edge "" --seller ACME.SLR --reports ALL "${range[@]}" :: \
    --seller ACME.SLR --reports PICKING --search NOBODY "${range[@]}"
check mixed-names mixed "" --all --out-mode designated --reports ALL "${range[@]}"
check mixed-per-seller mixed "" --all --out-mode per-seller --reports LABELS,CUSTOMER \
    --search "ST. PAUL" "${range[@]}"
check nothing-selected edge "" --all --out-mode per-seller --reports NONE "${range[@]}"
check odd-numbers odd "" --all --out-mode designated --reports ALL "${range[@]}"
check odd-numbers-single odd "" --seller CEDAR.SLR --reports ALL "${range[@]}"
check year-end yearend "" --all --out-mode designated --out-dir YEAREND --reports ALL \
    --from 12-30-1994 --to 01-02-1995

# Damaged day files. Lone CR and LF bytes inside fields (a ship-to line, an
# item description) are characters of them; the line ends stay CR LF.
cp -a "$work/yearend" "$work/bytes"
python3 - "$work/bytes" <<'EOF'
import glob, sys
for n, path in enumerate(sorted(glob.glob(sys.argv[1] + "/199[45]/*"))):
    b = bytearray(open(path, "rb").read())
    at = 3644
    while at < len(b) and not b[at:at + 9] == b"<< END >>":
        if b[at] == 0xDD:
            b[at + 5 + 14 + 3] = 13 if n % 2 else 10   # inside the description
            at += 91
        else:
            b[at + 140 + 5] = 10 if n % 2 else 13      # inside ship-to line 3
            at += 706
    open(path, "wb").write(bytes(b))
EOF
check lone-cr-lf bytes "" --all --out-mode designated --reports ALL --from 12-28-1994 --to 01-03-1995

# Copies cut short: inside the last item line, after it, and an order area
# with LF line ends. Each is a failing read, given up; the run goes on.
cp -a "$work/yearend" "$work/cut"
python3 - "$work/cut" <<'EOF'
import glob, sys
days = sorted(glob.glob(sys.argv[1] + "/199[45]/*"))
for path, how in zip(days, ["inside", "after", "lf"]):
    b = open(path, "rb").read()
    end = b.rindex(b"<< END >>")
    if how == "inside":
        b = b[:end - 40]
    elif how == "after":
        b = b[:end]
    else:
        b = b[:3644] + b[3644:].replace(b"\r\n", b"\n")
    open(path, "wb").write(b)
EOF
expect=1
check cut-day-files cut "" --all --out-mode designated --reports ALL --from 12-28-1994 --to 01-03-1995
expect=0

# Figures beyond single precision and beyond their fields: one item at
# 999 999.90 (and now and then its return) in many orders merges into a
# picking line that overflows and shrinks back, the subtotals pass
# 262 144.00 and 10 000 000.00, shipping and quantities overflow too.
cp -a "$work/yearend" "$work/big"
python3 - "$work/big" <<'EOF'
import glob, sys
n = 0
for path in sorted(glob.glob(sys.argv[1] + "/199[45]/*")):
    b = bytearray(open(path, "rb").read())
    at = 3644
    while at < len(b) and not b[at:at + 9] == b"<< END >>":
        if b[at] == 0xDD:
            n += 1
            if n % 3 == 0:
                b[at + 5:at + 17] = b"BIG".ljust(12)
                b[at + 48:at + 56] = b"99999.99"
                b[at + 43:at + 46] = b"-99" if n % 7 == 0 else b"999"
                b[at + 58:at + 67] = b"-999999.9" if n % 7 == 0 else b"999999.90"
            at += 91
        else:
            b[at + 666:at + 675] = b"999999.99"
            at += 706
    open(path, "wb").write(bytes(b))
EOF
check big-figures big "" --all --out-mode designated --reports ALL --from 12-28-1994 --to 01-03-1995
check big-figures-fitting big "" --all --out-mode per-seller --reports PICKING,CUSTOMER,STATUS \
    --from 12-28-1994 --to 12-28-1994

# A failure nobody can mend (a plain file where the output directory belongs)
# is given up, and the run still comes to its end with the failure reported.
cp -a "$work/edge" "$work/blocked"
printf 'x' >"$work/blocked/OUTPUT.DIR"
if timeout 60 "$run" "$work/blocked" --all --out-mode designated --reports ALL "${range[@]}" \
    >"$work/blocked.log" 2>&1; then
    echo "FAIL blocked-output: the run reported success"
    failures=$((failures + 1))
elif [ $? = 124 ]; then
    echo "FAIL blocked-output: the run did not end"
    failures=$((failures + 1))
else
    echo "ok   blocked-output (given up and reported)"
fi

if [ $failures -gt 0 ]; then
    echo "$failures case(s) differ"
    exit 1
fi
echo "all cases identical"
