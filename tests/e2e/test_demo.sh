# make demo, started twice: the first start finds a demo made ten days ago
# and adds orders up to today; leaving with F8 X deletes the session file,
# and the second start puts it back. Each time the default dates find orders
# and the demo's replacement table works in the order search string. The
# demo target's own recipe runs (demo-run: what `make demo` runs once built).
source "$QVX_E2E_LIB"
e2e_init
: "${QVX_GEN:?QVX_GEN must name the data generator}"
SRC="$(cd "$E2E_HERE/../.." && pwd)"
BUILD="$(cd "$(dirname "$QVX_GEN")" && pwd)"
DEMO="$E2E_DIR/demo"
today="$(date +%m-%d-%Y)"
year="${today:6:4}"

"$QVX_GEN" --demo "$DEMO" --today "$(date -d '10 days ago' +%m-%d-%Y)" >/dev/null || fail "no old demo"
# Today's day file of the first seller: the month as one base-36 digit.
month="$(date +%m | sed 's/^0//; s/^10$/A/; s/^11$/B/; s/^12$/C/')"
today_file="$DEMO/$year/ACME.$month$(date +%d)"
[ -e "$today_file" ] && fail "the old demo already has orders of today"

QVX_CMD="make -s -C \"$SRC\" demo-run BUILD=\"$BUILD\" DEMO_DIR=\"$DEMO\""
for round in 1 2; do
    qvx_start "$E2E_DIR"
    qvx_wait_menu
    qvx_wait_row 2 "LOGON: DEMO  NAME: DEMO USER"
    qvx_expect_cells 5 17 "ACME.SLR       SELLER: Acme Garden Supply"
    qvx_expect_cells 7 17 "$today"
    # F5 in the search field: MPLS becomes Minneapolis.
    qvx_keys F3
    qvx_wait_row 24 "F9=SALES"
    qvx_keys F5
    qvx_wait_row 24 "Enter Order Search String:"
    qvx_keys C-End
    qvx_literal "mpls"
    qvx_keys F5
    qvx_wait_row 24 "Minneapolis"
    qvx_keys Tab
    qvx_wait_row 24 "F9=SALES"
    qvx_keys Tab
    qvx_wait_menu
    rm -rf "$DEMO/ACME.DIR"
    qvx_run_reports "$DEMO/ACME.DIR/ACME.PIK"
    [ -s "$DEMO/ACME.DIR/ACME.ORD" ] || fail "round $round: the default dates found no orders"
    qvx_keys F8
    qvx_wait_row 24 "Run DOS SHELL or Exit Reports Module to DOS? (Dos/eXit)"
    qvx_literal "x"
    qvx_wait_exit
    [ "$QVX_STATUS" = 0 ] || fail "round $round: make demo ended with status $QVX_STATUS"
    qvx_wait_for "DEMO USER Logging Off"
    [ -e "$DEMO/RPRTSLOG.TMP" ] && fail "round $round: F8 X left the session file"
    [ -s "$today_file" ] || fail "round $round: no orders of today"
    tmux -L "$E2E_SOCK" kill-server
done
pass
