# A long run stopped at random moments, 20 times: ten times the program in
# the terminal gets SIGTERM, ten times a run is killed outright (SIGKILL).
# After SIGTERM every report file ends at an order boundary and the files
# cover the same orders; after SIGKILL that holds for everything but the
# write-out in flight. The run after them all writes the same files as an
# undisturbed one.
source "$QVX_E2E_LIB"
e2e_init
: "${QVX_GEN:?QVX_GEN must name the data generator}"
RUN="$(dirname "$QVX_GEN")/qvxrun"
CHECK="$E2E_HERE/kill_check.py"
OUT="$E2E_DATA/ACME.DIR"
REF="$E2E_DIR/reference"
ARGS=(--today 03-15-1994 --time 12:00:00 --seller ACME.SLR --from 01-01-1994 --to 03-01-1994 --reports LABELS,ORDERS,PICKING,CUSTOMER)

"$QVX_GEN" --sellers 1 --from 01-01-1994 --days 60 --orders 500-600 --items 1-8 --distinct 2000 \
    --day-percent 100 --sprinkle 0 "$E2E_DATA" >/dev/null || fail "no sample data"

# The whole run, and how long it takes: the shorter of two runs, since the
# first reads the day files from the disk and the stopped runs find them cached.
run_ms=0
for i in 1 2; do
    rm -rf "$OUT"
    start=$(date +%s%N)
    "$RUN" "$E2E_DATA" "${ARGS[@]}" >/dev/null || fail "the undisturbed run failed"
    ms=$((($(date +%s%N) - start) / 1000000))
    [ "$run_ms" -eq 0 ] || [ "$ms" -lt "$run_ms" ] && run_ms=$ms
done
mv "$OUT" "$REF"
total=$(python3 "$CHECK" term "$REF" "$REF" "$E2E_DATA" ACME) || fail "the undisturbed run: $total"

seed=${QVX_KILL_SEED:-$RANDOM}
echo "random moments from seed $seed, a whole run takes $run_ms ms"
RANDOM=$seed
# A moment inside the run: 20 ms to the run's length, in seconds.
moment() {
    local ms=$((20 + (RANDOM * 32768 + RANDOM) % (run_ms > 40 ? run_ms - 20 : 20)))
    printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}

midway=0
note() {  # how many orders a stopped run left
    [ "$1" -lt "$total" ] && midway=$((midway + 1))
    echo "$2 after $3 s: $1 of $total orders"
}

for i in $(seq 10); do
    qvx_start
    qvx_wait_menu
    qvx_set_dates 01011994 03011994
    qvx_keys F3
    qvx_wait_for "F9=SALES"
    qvx_keys F2 Tab  # labels too
    qvx_wait_menu
    at=$(moment)
    qvx_keys F5
    sleep "$at"
    qvx_stop TERM
    qvx_wait_exit 10
    [ "$QVX_STATUS" = 143 ] || fail "SIGTERM ended the program with status $QVX_STATUS, not 143"
    n=$(python3 "$CHECK" term "$OUT" "$REF" "$E2E_DATA" ACME) || fail "after SIGTERM at $at s: $n"
    note "$n" SIGTERM "$at"
    tmux -L "$E2E_SOCK" kill-server 2>/dev/null
done

# Each from no report files: a kill before the run has cleared the old ones
# would find the last run's files beside the new, empty ones.
for i in $(seq 10); do
    at=$(moment)
    rm -rf "$OUT"
    "$RUN" "$E2E_DATA" "${ARGS[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "$at"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    n=$(python3 "$CHECK" kill "$OUT" "$REF" "$E2E_DATA" ACME) || fail "after SIGKILL at $at s: $n"
    note "$n" SIGKILL "$at"
done

[ "$midway" -ge 5 ] || fail "only $midway of 20 stops came while the run was working"

"$RUN" "$E2E_DATA" "${ARGS[@]}" >/dev/null || fail "the run after the stops failed"
diff -r "$REF" "$OUT" >/dev/null || fail "the run after the stops wrote other files than an undisturbed one"
pass
