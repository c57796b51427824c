# A file that can never be written holds back no other: with a directory
# where one seller's picking report belongs, in an all-sellers run into
# per-seller directories, every other file of every seller comes out as in
# a healthy run. Two termination signals 2 ms apart end a run with the first
# one's status after its final write-out, every file at the same order.
source "$QVX_E2E_LIB"
e2e_init
: "${QVX_GEN:?QVX_GEN must name the data generator}"
RUN="$(dirname "$QVX_GEN")/qvxrun"
CHECK="$E2E_HERE/kill_check.py"

"$QVX_GEN" --sellers 3 --from 01-01-1994 --days 20 --orders 20-60 --seed 11 "$E2E_DATA" >/dev/null ||
    fail "no sample data"
cp -r "$E2E_DATA" "$E2E_DIR/healthy"
ARGS=(--all --out-mode per-seller --from 01-01-1994 --to 01-20-1994 --reports ALL)
"$RUN" "$E2E_DIR/healthy" "${ARGS[@]}" >/dev/null || fail "the healthy run failed"

mkdir -p "$E2E_DATA/ACME.DIR/ACME.PIK"
"$RUN" "$E2E_DATA" "${ARGS[@]}" >"$E2E_DIR/run.out" 2>&1
[ $? = 1 ] || fail "the failure was not reported: $(cat "$E2E_DIR/run.out")"
[ -d "$E2E_DATA/ACME.DIR/ACME.PIK" ] || fail "the directory in the picking report's place is gone"
rmdir "$E2E_DATA/ACME.DIR/ACME.PIK"
cp "$E2E_DIR/healthy/ACME.DIR/ACME.PIK" "$E2E_DATA/ACME.DIR/ACME.PIK"
diff -r "$E2E_DIR/healthy" "$E2E_DATA" >/dev/null ||
    fail "files besides ACME.PIK differ from a healthy run: $(diff -rq "$E2E_DIR/healthy" "$E2E_DATA" | head -3)"

# Two SIGTERMs 2 ms apart, at moments all through a longer run.
rm -rf "$E2E_DATA"
mkdir -p "$E2E_DATA"
"$QVX_GEN" --sellers 1 --from 01-01-1994 --days 60 --orders 500-600 --items 1-8 --distinct 2000 \
    --day-percent 100 --sprinkle 0 "$E2E_DATA" >/dev/null || fail "no sample data"
OUT="$E2E_DATA/ACME.DIR"
REF="$E2E_DIR/reference"
ONE=(--seller ACME.SLR --from 01-01-1994 --to 03-01-1994 --reports LABELS,ORDERS,PICKING,CUSTOMER)
"$RUN" "$E2E_DATA" "${ONE[@]}" >/dev/null || fail "the undisturbed run failed"
mv "$OUT" "$REF"
# Timed once the day files are in the cache, as the stopped runs find them:
# the shorter of two runs.
run_ms=
for i in 1 2; do
    start=$(date +%s%N)
    "$RUN" "$E2E_DATA" "${ONE[@]}" >/dev/null || fail "the undisturbed run failed"
    ms=$((($(date +%s%N) - start) / 1000000))
    [ -z "$run_ms" ] || [ "$ms" -lt "$run_ms" ] && run_ms=$ms
done
RANDOM=${QVX_KILL_SEED:-$RANDOM}
midway=0
for i in $(seq 10); do
    ms=$((20 + RANDOM % (run_ms > 40 ? run_ms - 20 : 20)))
    rm -rf "$OUT"
    "$RUN" "$E2E_DATA" "${ONE[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    kill -TERM "$pid" 2>/dev/null
    sleep 0.002
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    n=$(python3 "$CHECK" term "$OUT" "$REF" "$E2E_DATA" ACME) || fail "after two SIGTERMs at $ms ms: $n"
    total=$(python3 "$CHECK" term "$REF" "$REF" "$E2E_DATA" ACME)
    if [ "$n" -lt "$total" ]; then
        midway=$((midway + 1))
        [ "$status" = 143 ] || fail "two SIGTERMs ended the run with status $status, not 143"
    fi
done
echo "$midway of 10 stops came while the run was working (a whole run takes about $run_ms ms)"
[ "$midway" -ge 2 ] || fail "only $midway of 10 stops came while the run was working"
pass
