# A window smaller than 80 x 25 shows a one-line request; growing it back
# brings the whole screen back.
source "$QVX_E2E_LIB"
e2e_init

qvx_start
qvx_wait_for "F8=DOS"
tmux -L "$E2E_SOCK" resize-window -t qvx -x 70 -y 20
qvx_wait_for "Please make this window at least 80 x 25 (it is 70 x 20)."
qvx_screen | grep -qF "SELLER DATA" && fail "the screen is still drawn in a small window"
tmux -L "$E2E_SOCK" resize-window -t qvx -x 80 -y 25
qvx_wait_for "F8=DOS"
qvx_wait_for "SELLER DATA"
qvx_screen | grep -qF "Please make" && fail "the request stays after growing the window"
qvx_row 10 | grep -qF "REPORTS" || fail "the screen is not redrawn in full"
qvx_stop TERM
qvx_wait_exit
pass
