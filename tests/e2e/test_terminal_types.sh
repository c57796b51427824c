# The main screen under several terminal types: colour ones show the PC
# colours, a terminal without colours still shows every character, no type at
# all is taken as the common one, and a type that cannot place the cursor is
# refused with a message.
source "$QVX_E2E_LIB"
e2e_init

year="$(date +%Y)"
[ "$year" -lt 1993 ] && year=1993
sed "s/YEAR/$year/" "$E2E_HERE/main_screen.txt" >"$E2E_DIR/expected.txt"

for term in screen xterm-256color linux vt100; do
    QVX_TERM="$term"
    qvx_start
    qvx_wait_for "F8=DOS"
    qvx_wait_for "Fairmont"
    if [ "$term" = vt100 ]; then
        qvx_match_screen "$E2E_DIR/expected.txt"
    else
        qvx_match_screen "$E2E_DIR/expected.txt" "$E2E_HERE/main_screen.attr"
    fi
    qvx_stop TERM
    qvx_wait_exit
    [ "$QVX_STATUS" = 143 ] || fail "$term: exit status $QVX_STATUS"
    tmux -L "$E2E_SOCK" kill-server
done

QVX_TERM=""
qvx_start
qvx_wait_for "F8=DOS"
qvx_match_screen "$E2E_DIR/expected.txt"
qvx_stop TERM
qvx_wait_exit
tmux -L "$E2E_SOCK" kill-server

QVX_TERM=dumb
qvx_start
qvx_wait_exit
[ "$QVX_STATUS" = 1 ] || fail "dumb: exit status $QVX_STATUS"
qvx_wait_for "cannot place the cursor"
tmux -L "$E2E_SOCK" kill-server
pass
