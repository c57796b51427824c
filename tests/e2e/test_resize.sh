# A window smaller than 80 x 25 shows a one-line request and keys do not act
# (each is dropped with the bell); growing it back brings the whole screen
# back as it was.
source "$QVX_E2E_LIB"
e2e_init
: "${QVX_GEN:?QVX_GEN must name the data generator}"
"$QVX_GEN" --sellers 1 --from 10-01-1994 --days 2 "$E2E_DATA" >/dev/null || fail "no sample data"

qvx_start
qvx_wait_for "F8=DOS"
qvx_wait_for "LOGON: JD01"
before="$(qvx_screen | sed -n '1,2p;4,25p')"  # all but the clock's row
tmux -L "$E2E_SOCK" resize-window -t qvx -x 70 -y 20
qvx_wait_for "Please make this window at least 80 x 25 (it is 70 x 20)."
qvx_screen | grep -qF "SELLER DATA" && fail "the screen is still drawn in a small window"

# One column and one row short: the dates, leaving and START must not act.
tmux -L "$E2E_SOCK" resize-window -t qvx -x 79 -y 24
qvx_wait_for "Please make this window at least 80 x 25 (it is 79 x 24)."
# Each key is sent with the bell flag cleared (a look at another window
# clears it) and must set it again: then the program has read the key too.
tmux -L "$E2E_SOCK" new-window -d -t qvx:9 "sleep 600"
bell_rung() { [ "$(qvx_pane '#{window_bell_flag}')" = 1 ]; }
refused() {
    tmux -L "$E2E_SOCK" select-window -t qvx:9 \; select-window -t qvx:0
    bell_rung && fail "the bell flag could not be cleared"
    qvx_keys "$@"
    qvx_until 5 bell_rung || fail "$* rang no bell"
}
for key in F1 0 1 0 1 Enter Tab F5 F8 x; do
    refused "$key"
done
tmux -L "$E2E_SOCK" kill-window -t qvx:9
kill -0 "$QVX_PID" 2>/dev/null || fail "a key typed in the small window ended the program"
[ -e "$E2E_DATA/RPRTSLOG.TMP" ] || fail "a key typed in the small window removed the session file"
[ -d "$E2E_DATA/OUTPUT.DIR" ] && fail "a key typed in the small window started a run"

tmux -L "$E2E_SOCK" resize-window -t qvx -x 80 -y 25
qvx_wait_for "F8=DOS"
qvx_wait_for "SELLER DATA"
qvx_screen | grep -qF "Please make" && fail "the request stays after growing the window"
after="$(qvx_screen | sed -n '1,2p;4,25p')"
[ "$after" = "$before" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the screen came back changed"; }
qvx_stop TERM
qvx_wait_exit
pass
