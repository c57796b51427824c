#!/usr/bin/env bash
# Runs a command in an instrumented build folder with every sanitizer report
# fatal, and fails when any process of it left a report, including programs
# whose exit status nobody reads (the program in a tmux pane, say).
#   tests/sanitized.sh BUILD_DIR COMMAND...
set -u
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
logs=$build/sanitizer-logs
rm -rf "$logs"
mkdir -p "$logs"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:log_path=$logs/tsan"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"

(cd "$build" && "$@")
status=$?

reports=("$logs"/*)
if [ -e "${reports[0]}" ]; then
    for r in "${reports[@]}"; do
        echo "==== $(basename "$r")"
        cat "$r"
    done
    echo "sanitizer reports: ${#reports[@]} (in $logs)" >&2
    exit 1
fi
exit "$status"
