# SIGTERM, SIGINT and SIGHUP end the program with the terminal as it was
# found: normal screen, cursor shown, the same tty modes, status 128 + signal.
source "$QVX_E2E_LIB"
e2e_init

for sig in TERM INT HUP; do
    qvx_start
    qvx_wait_for "F8=DOS"
    [ "$(qvx_pane '#{alternate_on}')" = 1 ] || fail "the program runs on the alternate screen"
    qvx_stop "$sig"
    qvx_wait_exit
    want=$((128 + $(kill -l "$sig")))
    [ "$QVX_STATUS" = "$want" ] || fail "SIG$sig: exit status $QVX_STATUS, not $want"
    qvx_wait_for "shell prompt after the program"
    qvx_screen | grep -qF "Q.V.X. Report Module" && fail "SIG$sig: the program's screen is still shown"
    [ "$(qvx_pane '#{alternate_on}')" = 0 ] || fail "SIG$sig: still on the alternate screen"
    [ "$(qvx_pane '#{cursor_flag}')" = 1 ] || fail "SIG$sig: the cursor stays hidden"
    diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >&2 || fail "SIG$sig: tty modes differ"
    grep -q ' echo ' "$E2E_DIR/stty.after" || fail "SIG$sig: echo is off"
    tmux -L "$E2E_SOCK" kill-server
done
pass
