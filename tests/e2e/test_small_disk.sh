# Disks with little room, as small tmpfs mounts (root only; the test is
# skipped where mounting is not permitted). A 64 KiB disk keeps whole orders
# in every file, half of what fits or more. A disk that refuses through
# three TABs and then has room: the files catch up with what they kept, end
# at order boundaries, and close with blocks that count what they hold.
source "$QVX_E2E_LIB"
e2e_init
: "${QVX_GEN:?QVX_GEN must name the data generator}"
RUN="$(dirname "$QVX_GEN")/qvxrun"
CHECK="$E2E_HERE/kill_check.py"
OUT="$E2E_DATA/ACME.DIR"
REF="$E2E_DIR/reference"
MOUNTED=""
unmount() { [ -n "$MOUNTED" ] && umount "$MOUNTED" 2>/dev/null; MOUNTED=""; }
trap 'unmount; e2e_cleanup' EXIT
small_disk() {  # DIR SIZE
    mkdir -p "$1"
    if ! mount -t tmpfs -o "size=$2" tmpfs "$1" 2>/dev/null; then
        echo "SKIP: mounting a tmpfs is not permitted here"
        exit 77
    fi
    MOUNTED="$1"
}

"$QVX_GEN" --sellers 1 --from 01-01-1994 --days 10 --orders 300-400 --items 1-8 --distinct 500 \
    --day-percent 100 --sprinkle 0 "$E2E_DATA" >/dev/null || fail "no sample data"
ONE=(--seller ACME.SLR --from 01-01-1994 --to 01-10-1994 --reports LABELS,ORDERS,PICKING,CUSTOMER)
"$RUN" "$E2E_DATA" "${ONE[@]}" >/dev/null || fail "the run on a healthy disk failed"
mv "$OUT" "$REF"

# 64 KiB: every file keeps whole orders, at least one.
small_disk "$OUT" 64k
"$RUN" "$E2E_DATA" "${ONE[@]}" >/dev/null 2>&1
[ $? = 1 ] || fail "the full disk was not reported"
n=$(python3 "$CHECK" each "$OUT" "$REF" "$E2E_DATA" ACME) || fail "on 64 KiB: $n"
read -r labels invoices customers <<<"$n"
[ "$labels" -ge 1 ] && [ "$invoices" -ge 1 ] && [ "$customers" -ge 1 ] ||
    fail "a 64 KiB disk kept no order in a file: labels $labels, invoices $invoices, customers $customers"
kept=$(cat "$OUT"/ACME.* | wc -c)
[ "$kept" -ge $((32 << 10)) ] || fail "a 64 KiB disk kept only $kept bytes"
unmount

# A disk that refuses through three TABs and has room at the fourth prompt.
rm -rf "$E2E_DATA"/1994 "$OUT" "$REF"
"$QVX_GEN" --sellers 1 --from 01-01-1994 --days 40 --orders 400-450 --items 1-8 --distinct 2000 \
    --day-percent 100 --sprinkle 0 "$E2E_DATA" >/dev/null || fail "no sample data"
"$RUN" "$E2E_DATA" --seller ACME.SLR --from 01-01-1994 --to 02-09-1994 \
    --reports LABELS,ORDERS,PICKING,CUSTOMER >/dev/null || fail "the run on a healthy disk failed"
mv "$OUT" "$REF"
small_disk "$OUT" 256k
qvx_start
qvx_wait_menu
qvx_set_dates 01011994 02091994
qvx_keys F3
qvx_wait_row 24 "F9=SALES"
qvx_keys F2 Tab  # labels too
qvx_wait_menu
menu=$(qvx_row 24)
qvx_keys F5
qvx_wait_row_change 24 "$menu" 10
# Each key answers the row 24 it was read with, and the next look waits for
# the row to change, so no prompt gets a second TAB. Once the disk has room
# the program's own retry ends the prompt, within a tenth of a second or so.
prompts=0
deadline=$((SECONDS + 240))
until qvx_row 24 | grep -qF "F1=DATES  F2=SELLER"; do
    [ "$SECONDS" -lt "$deadline" ] || { qvx_screen >&2; fail "the run never came back to the menu"; }
    row=$(qvx_row 24)
    # The cells from the same capture as the row: the prompt may end between two.
    if [ "${row:68:11}" = "[TAB]=Exit." ]; then
        case "$row" in
            " Waiting for Access..."* | " Function Canceled. Data Not Saved."*) ;;
            *) fail "row 24 does not say what the run waits for: $row" ;;
        esac
        prompts=$((prompts + 1))
        if [ "$prompts" = 4 ]; then
            mount -o remount,size=512m "$OUT" || fail "no room could be made"
            qvx_wait_row_change 24 "$row" 60
        else
            qvx_answer 24 "$row" Tab  # after the fourth, the day file the cancels closed
        fi
    elif [[ "$row" == *"Press <any key>"* ]]; then
        qvx_answer 24 "$row" x
    else
        sleep 0.05
    fi
done
qvx_wait_row 24 "F1=DATES  F2=SELLER" 60
n=$(python3 "$CHECK" each "$OUT" "$REF" "$E2E_DATA" ACME) || fail "after the disk had room: $n"
total=$(python3 "$CHECK" term "$REF" "$REF" "$E2E_DATA" ACME)
echo "kept of $total orders (labels, invoices, customer lines): $n, after $prompts prompts"
[ "$prompts" -ge 4 ] || fail "the disk was given up only $prompts times"
read -r labels invoices customers <<<"$n"
grep -qa "<< END >>" "$OUT/ACME.PIK" || fail "the picking report has no statistics block"
[ "$labels" -gt 1000 ] || fail "the labels kept only $labels orders"
qvx_stop TERM
qvx_wait_exit
pass
