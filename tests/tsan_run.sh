#!/usr/bin/env bash
# START on generated data with a thread-checked build: one seller over a
# season and three sellers each into its own directory, every report made.
#   tests/tsan_run.sh BUILD_DIR
set -euo pipefail
build=$1
data=$build/tsan-data
rm -rf "$data"
"$build/qvxgen" --sellers 3 --from 01-01-1995 --days 90 --orders 10-30 --edge "$data" >/dev/null
run() { "$build/qvxrun" --today 04-15-1995 --time 10:00:00 --from 01-01-1995 --to 04-05-1995 --reports ALL "$@" "$data" >/dev/null; }
run
run --all --out-mode per-seller
run --all
echo "tsan run: ok"
