# A file-size limit (ulimit -f) is a disk that is full for the file: the
# program reports it and waits, TAB gives the file up, the run goes on and
# comes back to the menu. The invoices stop at the limit in whole orders; the
# other files, which the limit does not reach, go on without them; every
# file ends at an order boundary wherever the run stands still.
source "$QVX_E2E_LIB"
e2e_init
: "${QVX_GEN:?QVX_GEN must name the data generator}"
RUN="$(dirname "$QVX_GEN")/qvxrun"
CHECK="$E2E_HERE/kill_check.py"
OUT="$E2E_DATA/ACME.DIR"
REF="$E2E_DIR/reference"

"$QVX_GEN" --sellers 1 --from 01-01-1994 --days 10 --orders 300-400 --items 1-8 --distinct 500 \
    --day-percent 100 --sprinkle 0 "$E2E_DATA" >/dev/null || fail "no sample data"
"$RUN" "$E2E_DATA" --seller ACME.SLR --from 01-01-1994 --to 01-10-1994 \
    --reports LABELS,ORDERS,PICKING,CUSTOMER >/dev/null || fail "the run without a limit failed"
mv "$OUT" "$REF"
[ "$(stat -c %s "$REF/ACME.ORD")" -gt 11000000 ] || fail "the invoices are too short to meet the limit"

# The program with a limit of 10 MB a file.
limited="$E2E_DIR/limited.sh"
printf '#!/bin/sh\nulimit -f 20000\nexec "%s"\n' "$QVX_BIN" >"$limited"
chmod +x "$limited"
QVX_BIN="$limited"
qvx_start

consistent() {
    n=$(python3 "$CHECK" each "$OUT" "$REF" "$E2E_DATA" ACME) || fail "$1: $n"
    read -r labels invoices customers <<<"$n"
}

# Each key answers what row 24 shows, as read, and the next look waits until
# the row has changed from that (qvx_answer). While a failure is reported the
# program retries the write every tenth of a second, so the files are checked
# where it stands still: at the cancel's alert, which waits for a key.
press() { qvx_answer 24 "$2" "$1"; }

qvx_wait_row 24 "F1=DATES  F2=SELLER"
qvx_set_dates 01011994 01101994
qvx_keys F3
qvx_wait_row 24 "F9=SALES"
qvx_keys F2 Tab
qvx_wait_row 24 "F1=DATES  F2=SELLER"
qvx_keys F5

qvx_wait_row 24 "Waiting for Access..." 120
[ "$(qvx_cells 24 68 11)" = "[TAB]=Exit." ] || fail "the tab-exit text is not at column 68"
press Tab "$(qvx_row 24)"
qvx_wait_row 24 "Function Canceled. Data Not Saved. Press <any key>"
consistent "when the limit is given up"
[ "$invoices" -gt 0 ] || fail "nothing was written before the limit"
first=$invoices
press x "$(qvx_row 24)"

# The invoices gathered since stay kept and are tried again while the other
# files go on (and the day file, closed by the cancel, fails to be read);
# when the invoices kept fill the hold the limit is reported again. Each
# time the run stands still with one whole message and the tab-exit text on
# row 24 until TAB. The cancel's alert waits for any key with column 68 blank.
deadline=$((SECONDS + 240))
until qvx_row 24 | grep -qF "F1=DATES  F2=SELLER"; do
    [ "$SECONDS" -lt "$deadline" ] || { qvx_screen >&2; fail "the run never came back to the menu"; }
    row=$(qvx_row 24)
    if [ "${row:68:11}" = "[TAB]=Exit." ]; then
        case "$row" in
            " Waiting for Access..."* | " Function Canceled. Data Not Saved."*) ;;
            *) fail "row 24 does not say what the run waits for: $row" ;;
        esac
        press Tab "$row"
    elif [[ "$row" == *"Press <any key>"* ]]; then
        consistent "while a failure waits after a cancel"
        press x "$row"
    else
        sleep 0.05
    fi
done
qvx_wait_row 24 "F1=DATES  F2=SELLER"
kill -0 "$QVX_PID" 2>/dev/null || fail "the program ended"
consistent "after the run"
[ "$invoices" -ge "$first" ] || fail "the run lost invoices that were on disk ($invoices, before $first)"
[ "$labels" -gt "$invoices" ] || fail "the labels were held back with the invoices ($labels, $invoices)"
[ "$labels" = "$customers" ] || fail "labels $labels and customer lines $customers cover other orders"
[ "$(stat -c %s "$OUT/ACME.ORD")" -le 10240000 ] || fail "the invoices went past the limit"
qvx_stop TERM
qvx_wait_exit
[ "$QVX_STATUS" = 143 ] || fail "the program ended with status $QVX_STATUS"
pass
