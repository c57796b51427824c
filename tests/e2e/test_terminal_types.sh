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

# A terminal that says it has direct colour gets the PC's own RGB colours
# (brown 170,85,0, not the palette's yellow), a 256-colour one the nearest of
# its fixed colours; the screen reads the same either way.
for colorterm in truecolor ""; do
    QVX_TERM=tmux-256color
    QVX_ENV="COLORTERM=$colorterm"
    qvx_start
    qvx_wait_for "F8=DOS"
    qvx_wait_for "Fairmont"
    qvx_match_screen "$E2E_DIR/expected.txt" "$E2E_HERE/main_screen.attr"
    want='38;5;130m'
    [ -n "$colorterm" ] && want='38;2;170;85;0m'
    qvx_screen_attrs | grep -q "$want" || fail "COLORTERM=$colorterm: no brown as $want"
    qvx_stop TERM
    qvx_wait_exit
    tmux -L "$E2E_SOCK" kill-server
done
QVX_ENV=

# vt100's clear carries padding: it is honoured by the terminal library and
# never shown, on the shell's banner and on the farewell screen alike.
QVX_TERM=vt100
qvx_start
qvx_wait_for "F8=DOS"
qvx_keys F8
qvx_wait_for "Dos/eXit"
qvx_keys Enter
qvx_wait_row 0 'Type "EXIT" to exit shell.'
qvx_screen | grep -q '\$<' && fail "vt100: padding shown before the shell"
qvx_literal "exit"
qvx_keys Enter
qvx_wait_for "F8=DOS"
qvx_keys F8
qvx_wait_for "Dos/eXit"
qvx_literal "x"
qvx_wait_exit
qvx_wait_row 0 "Logging Off"
[ "$(qvx_row 0)" = "Logging Off" ] || fail "vt100: farewell row 0 reads '$(qvx_row 0)'"
qvx_screen | grep -q '\$<' && fail "vt100: padding shown on the farewell screen"
tmux -L "$E2E_SOCK" kill-server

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
