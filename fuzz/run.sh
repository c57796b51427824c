#!/usr/bin/env bash
# Runs every fuzz target of a QVX_FUZZ build for a bounded time, several at
# once, each on a working copy of its seed corpus, and prints what each did.
#   fuzz/run.sh BUILD_DIR SECONDS [JOBS]
# A finding (crash, sanitizer report, broken check, slow input) fails the
# run; its input is left in BUILD_DIR/fuzz-findings/NAME/ to be fixed and
# then added to fuzz/corpus/NAME/. New inputs that reach further are kept in
# BUILD_DIR/fuzz-corpus/NAME/ for the next run.
set -u
build=$(cd "$1" && pwd)
seconds=${2:-60}
jobs=${3:-2}
here=$(cd "$(dirname "$0")" && pwd)
# Every target the build made (fuzz/CMakeLists.txt lists them).
targets=()
for t in "$build"/fuzz/fuzz_*; do
    [ -x "$t" ] && [ -f "$t" ] && targets+=("${t##*/fuzz_}")
done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }

# The targets work in temporary directories: in memory where there is room.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=$(mktemp -d /dev/shm/qvx-fuzz.XXXXXX)
    trap 'rm -rf "$TMPDIR"' EXIT
fi
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"

run_one() {
    local name=$1 work=$build/fuzz-corpus/$1 found=$build/fuzz-findings/$1
    rm -rf "$found"
    mkdir -p "$work" "$found"
    "$build/fuzz/fuzz_$name" "$work" "$here/corpus/$name" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$found/" -print_final_stats=1 >"$build/fuzz-$name.log" 2>&1
    echo $? >"$build/fuzz-$name.status"
}

echo "fuzzing ${#targets[@]} targets for ${seconds} s each, $jobs at a time"
for name in "${targets[@]}"; do
    rm -f "$build/fuzz-$name.status"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    run_one "$name" &
done
wait

status=0
printf '%-18s %10s %8s %8s %8s  %s\n' target runs exec/s cov corpus result
for name in "${targets[@]}"; do
    log=$build/fuzz-$name.log
    result=ok
    [ "$(cat "$build/fuzz-$name.status" 2>/dev/null)" = 0 ] || { result=FINDING; status=1; }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    printf '%-18s %10s %8s %8s %8s  %s\n' "$name" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${corpus:-?}" "$result"
done

for name in "${targets[@]}"; do
    if [ "$(cat "$build/fuzz-$name.status" 2>/dev/null)" != 0 ] || ls "$build/fuzz-findings/$name"/* >/dev/null 2>&1; then
        echo "==== $name: $(ls "$build/fuzz-findings/$name")"
        grep -m1 -B2 -A30 'ERROR\|fuzz target:\|Test unit written\|timeout' "$build/fuzz-$name.log" | head -60
        echo "(log: $build/fuzz-$name.log)"
    fi
done
exit $status
