# -h/--help and --version answer on standard output and end with status 0
# without a terminal and without touching one; any other argument is an
# error with status 2.
source "$QVX_E2E_LIB"
e2e_init

# No terminal at all: a new session without a controlling terminal.
run() { setsid "$QVX_BIN" "$@" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"; }

run --help || fail "--help ended with status $?"
[ -s "$E2E_DIR/err" ] && fail "--help wrote to standard error: $(cat "$E2E_DIR/err")"
head -n 1 "$E2E_DIR/out" | grep -qx "Usage: qvxreport \[-h | --help | --version\]" || fail "no usage line"
grep -q "report module" "$E2E_DIR/out" || fail "--help does not say what the program is"
grep -q "current directory" "$E2E_DIR/out" || fail "--help does not say where the data is"
grep -q "QVX_DRIVE_ROOT" "$E2E_DIR/out" || fail "--help does not name the drive root setting"
grep -qxF "    man qvxreport" "$E2E_DIR/out" || fail "--help does not point to the manual page"
grep -qF "$(cd "$E2E_HERE/../.." && pwd)" "$E2E_DIR/out" && fail "--help names the source tree"

run --version || fail "--version ended with status $?"
grep -Eqx "qvxreport [0-9]+\.[0-9]+\.[0-9]+" "$E2E_DIR/out" || fail "--version: $(cat "$E2E_DIR/out")"

for args in "x" "-- x" "--HELP" "-x" ""; do
    if [ -z "$args" ]; then run ""; else run $args; fi
    status=$?
    [ "$status" = 2 ] || fail "'$args' ended with status $status"
    [ -s "$E2E_DIR/out" ] && fail "'$args' wrote to standard output"
    grep -q "^qvxreport: unknown" "$E2E_DIR/err" || fail "'$args': $(cat "$E2E_DIR/err")"
    grep -qx "Try 'qvxreport --help'." "$E2E_DIR/err" || fail "'$args': no hint"
done

# In a terminal: the text on the normal screen, the terminal modes unchanged.
QVX_CMD="\"$QVX_BIN\" --help"
qvx_start
qvx_wait_exit
[ "$QVX_STATUS" = 0 ] || fail "--help in a terminal ended with status $QVX_STATUS"
qvx_wait_for "shell prompt after the program"
[ "$(qvx_row 0)" = "Usage: qvxreport [-h | --help | --version]" ] || { qvx_screen >&2; fail "row 0"; }
[ "$(qvx_pane '#{alternate_on}')" = 0 ] || fail "--help switched to the alternate screen"
cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" || fail "--help changed the terminal modes"
pass
