# A day file that stops inside its last item line (a copy cut short) is a
# failed read the clerk sees: "Waiting for Access..." until TAB gives it up,
# then the run ends as usual. The cut line gives no item; the orders before
# it are in the reports, as the headless run writes them.
source "$QVX_E2E_LIB"
e2e_init
: "${QVX_GEN:?QVX_GEN must name the data generator}"
RUN="$(dirname "$QVX_GEN")/qvxrun"
OUT="$E2E_DATA/ACME.DIR"
REF="$E2E_DIR/reference"

"$QVX_GEN" --sellers 1 --from 01-03-1994 --days 1 --orders 3 --items 4 --day-percent 100 \
    --sprinkle 0 "$E2E_DATA" >/dev/null || fail "no sample data"
python3 - "$E2E_DATA/1994/ACME.103" <<'PY' || fail "the day file could not be cut"
import sys
b = open(sys.argv[1], "rb").read()
open(sys.argv[1], "wb").write(b[:b.rindex(b"<< END >>") - 40])
PY
cp -a "$E2E_DATA" "$E2E_DIR/copy"
"$RUN" "$E2E_DIR/copy" --seller ACME.SLR --from 01-03-1994 --to 01-03-1994 \
    --today "$(date +%m-%d-%Y)" >"$E2E_DIR/run.log" 2>&1
[ $? = 1 ] || fail "the headless run did not report the failure: $(cat "$E2E_DIR/run.log")"
mv "$E2E_DIR/copy/ACME.DIR" "$REF"

qvx_start
qvx_wait_row 24 "F1=DATES  F2=SELLER"
qvx_set_dates 01031994 01031994
qvx_keys F5
qvx_wait_row 24 "Waiting for Access..."
sleep 0.5  # retried meanwhile: still waiting
row=$(qvx_row 24)
[ "${row:68:11}" = "[TAB]=Exit." ] || fail "the failure did not stay on row 24"
# Each key answers the row it was read with; the alert's own text, since a
# failure met after a cancel begins the same way and waits for TAB instead.
qvx_answer 24 "$row" Tab
qvx_wait_row 24 "Function Canceled. Data Not Saved. Press <any key>"
qvx_answer 24 "$(qvx_row 24)" x
qvx_wait_menu
for f in ACME.ORD ACME.PIK ACME.CMR; do
    cmp -s "$OUT/$f" "$REF/$f" || fail "$f differs from the headless run's"
done
grep -aq "Number of Item Lines:        11" "$OUT/ACME.PIK" || fail "the picking file does not count 11 item lines"
qvx_stop TERM
qvx_wait_exit
pass
