# A new user's road through the program on generated data: every seller, a
# date range, other reports and a search string, START, the picking file page
# by page in the viewer, then leaving to the prompt. A second visit goes back
# to the main program with QUIT.
source "$QVX_E2E_LIB"
e2e_init
: "${QVX_GEN:?QVX_GEN must name the data generator}"
FIXTURES="$E2E_HERE/../fixtures/settings"
OUT="$E2E_DATA/OUTPUT.DIR"

"$QVX_GEN" --sellers 3 --from 10-01-1994 --days 8 "$E2E_DATA" >/dev/null || fail "no sample data"

row_trimmed() { qvx_row "$1" | sed 's/ *$//'; }
# Line n of the picking file as the viewer shows it (76 columns).
pik_line() {
    local l
    l="$(sed -n "${1}p" "$OUT/ACME.PIK" | tr -d '\r' | iconv -f CP437 -t UTF-8)"
    echo "${l:0:76}"
}

qvx_start
qvx_wait_menu
qvx_wait_row 2 "LOGON: JD01  NAME: JANE DOE"

# F2: the pattern entry stands for every seller; the directory offered is kept.
qvx_keys F2
qvx_wait_row 24 "Press arrow keys"
qvx_keys Enter
qvx_wait_row 24 "Designate the Directory to place Output Files."
qvx_expect_cells 6 17 "OUTPUT.DIR  "
qvx_keys Enter
qvx_wait_menu
qvx_expect_cells 5 17 "*.SLR       "
qvx_expect_cells 4 32 "┤ SELLER DATA ├"

# F1: the date range, typed over the masked fields.
qvx_set_dates 10011994 10081994
qvx_expect_cells 7 17 "10-01-1994  PATH: 1994\\ACME.A01"
qvx_expect_cells 8 17 "10-08-1994  PATH: 1994\\ACME.A08"
qvx_expect_cells 7 68 "4A10000000"
qvx_expect_cells 8 68 "4A8N595999"

# F3: labels on, orders off, and a search string for the customer analysis.
qvx_keys F3
qvx_wait_row 24 "F9=SALES"
qvx_keys F2 F3 F5
qvx_wait_row 24 "Enter Order Search String:"
qvx_literal "an"
qvx_keys Enter
qvx_wait_row 24 "F9=SALES"
qvx_keys Tab
qvx_wait_menu
qvx_expect_cells 12 2 "═► MAKE LABELS"
qvx_expect_cells 13 2 "   GENERATE ORDERS"
qvx_expect_cells 15 2 "═► CUSTOMER ANALYSIS"

# START: every seller's files in OUTPUT.DIR; the menu comes back at the end.
qvx_run_reports "$OUT/CEDAR.CMR"
for seller in ACME BAYSIDE CEDAR; do
    for ext in LBL PIK CMR; do
        [ -s "$OUT/$seller.$ext" ] || fail "START left no $seller.$ext"
    done
    [ -e "$OUT/$seller.ORD" ] && fail "orders were switched off, yet $seller.ORD was written"
done
grep -q "AN" "$OUT/ACME.CMR" || fail "the search string did not reach the customer analysis"

# F6: into OUTPUT.DIR, then the picking file page by page to its end.
qvx_keys F6
qvx_wait_row 4 "VIEW FILE"
qvx_wait_row 24 "files)    /"
qvx_literal "O"
qvx_keys Enter
qvx_wait_row 24 "OUTPUT.DIR"
qvx_literal "A"
qvx_keys Right Right Enter
qvx_wait_row 24 "Viewing: ACME.PIK   Continue? (Y/N)"
lines="$(wc -l <"$OUT/ACME.PIK")"
pages=$(((lines + 14) / 15))
[ "$pages" -ge 2 ] || fail "the picking file ($lines lines) is too short to page through"
qvx_expect_cells 5 2 "$(pik_line 1)"
for p in $(seq 2 "$pages"); do
    qvx_literal "y"
    qvx_wait_cells 5 2 "$(pik_line $((15 * (p - 1) + 1)))"
done
# The last page: its lines, then blank rows down to row 19.
rest=$((lines - 15 * (pages - 1)))
qvx_expect_cells $((4 + rest)) 2 "$(pik_line "$lines")"
[ "$rest" -lt 15 ] && qvx_expect_cells $((5 + rest)) 2 "$(printf '%76s' '')"
qvx_wait_row 24 "Viewing: ACME.PIK   Continue? (Y/N)"
qvx_literal "y"
qvx_wait_row 24 "End of File: ACME.PIK    Press <any key> to continue."
qvx_keys Enter
qvx_wait_menu
qvx_expect_cells 5 17 "*.SLR       "
qvx_expect_cells 7 17 "10-01-1994"

# F8 X: the summary stays on the terminal's normal screen, the prompt below it.
qvx_keys F8
qvx_wait_row 24 "Run DOS SHELL or Exit Reports Module to DOS? (Dos/eXit)"
qvx_literal "x"
qvx_wait_exit
[ "$QVX_STATUS" = 0 ] || fail "F8 X ended with status $QVX_STATUS"
qvx_wait_for "shell prompt after the program"
[ "$(qvx_pane '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(row_trimmed 0)" = "JANE DOE Logging Off" ] || { qvx_screen >&2; fail "row 0: $(row_trimmed 0)"; }
[ "$(row_trimmed 1)" = "Session commenced on 10-08-1994 at 08:00:00" ] || fail "row 1: $(row_trimmed 1)"
row_trimmed 2 | grep -Eq "^Session completed on $(date +%m-%d-%Y) at [0-9]{2}:[0-9]{2}:[0-9]{2}$" ||
    fail "row 2: $(row_trimmed 2)"
[ "$(row_trimmed 3)" = "Thank you for using Quivexa(tm) by Brondell Software" ] || fail "row 3"
[ "$(row_trimmed 4)" = "shell prompt after the program" ] || fail "the cursor was not left on row 4"
[ -e "$E2E_DATA/RPRTSLOG.TMP" ] && fail "F8 X left the session file"
tmux -L "$E2E_SOCK" kill-server

# F7: "n" stays; Enter hands over to the main program, which finds the session
# file under its new name.
DATA2="$E2E_DIR/data2"
"$QVX_GEN" --sellers 2 --from 10-01-1994 --days 3 "$DATA2" >/dev/null || fail "no sample data"
cp "$FIXTURES/QVX.EXE" "$DATA2/QVX.EXE"
chmod +x "$DATA2/QVX.EXE"
qvx_start "$DATA2"
qvx_wait_menu
qvx_keys F7
qvx_wait_row 24 "Exit Reports Module? (Y/N)"
qvx_literal "n"
qvx_wait_menu
[ -e "$DATA2/RPRTSLOG.TMP" ] || fail "declining QUIT touched the session file"
qvx_keys F7
qvx_wait_row 24 "Exit Reports Module? (Y/N)"
qvx_keys Enter
qvx_wait_exit
[ "$QVX_STATUS" = 7 ] || fail "the main program did not take over (status $QVX_STATUS)"
[ "$(head -n 1 "$DATA2/QVX.LOG")" = "main program started" ] || fail "QVX.EXE did not run"
[ "$(sed -n 2p "$DATA2/QVX.LOG")" = "$(cd "$DATA2" && pwd -P)" ] || fail "QVX.EXE ran elsewhere"
grep -qx "RPRTSL0G.TMP" "$DATA2/QVX.LOG" || fail "the main program found no RPRTSL0G.TMP"
grep -qx "RPRTSLOG.TMP" "$DATA2/QVX.LOG" && fail "RPRTSLOG.TMP was still there"
[ "$(qvx_pane '#{alternate_on}')" = 0 ] || fail "QUIT left the alternate screen on"
pass
