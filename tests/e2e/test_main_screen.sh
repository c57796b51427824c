# The real program at 80 x 25: the main screen cell for cell, the running
# clock, F4 and other unbound keys touching nothing but row 24, idle CPU.
source "$QVX_E2E_LIB"
e2e_init

year="$(date +%Y)"
[ "$year" -lt 1993 ] && year=1993
sed "s/YEAR/$year/" "$E2E_HERE/main_screen.txt" >"$E2E_DIR/expected.txt"

qvx_start
qvx_wait_for "F8=DOS"
qvx_wait_for "1420 Elm St., Fairmont, MN 56031"
qvx_match_screen "$E2E_DIR/expected.txt" "$E2E_HERE/main_screen.attr"

# The clock: the long date and a 12-hour time, whose seconds advance.
clock="$(qvx_cells 2 47 31)"
echo "$clock" | grep -Eq '^ *[A-Z][a-z]+ [0-9]{2}, [0-9]{4}  [ 1][0-9]:[0-5][0-9]:[0-5][0-9] [AP]M$' ||
    fail "clock text: '$clock'"
qvx_wait_row_change 2 "$(qvx_row 2)" 3

# Unbound keys: everything but the clock stays as it was.
without_clock() { qvx_screen | sed '3d'; }
before="$(without_clock)"
for key in F4 F9 Up PageDown M-x; do
    row2="$(qvx_row 2)"
    qvx_keys "$key"
    qvx_literal "a1 "
    qvx_wait_row_change 2 "$row2" 3  # a clock tick later, the keys have been read
    [ "$(without_clock)" = "$before" ] || { qvx_screen >&2; fail "$key changed the screen"; }
done
qvx_match_screen "$E2E_DIR/expected.txt" "$E2E_HERE/main_screen.attr"

# Idle at the main menu the program sleeps: under 1 % of a core over 5 s.
t0="$(qvx_cpu_ticks)"
sleep 5
t1="$(qvx_cpu_ticks)"
hz="$(getconf CLK_TCK)"
used=$((t1 - t0))
echo "idle CPU: $used ticks of $((5 * hz)) in 5 s"
[ "$used" -lt $((5 * hz / 100)) ] || fail "idle CPU $used ticks in 5 s"

qvx_stop TERM
qvx_wait_exit
pass
