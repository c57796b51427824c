# The seller chosen on the SELLER screen stands after VIEW and after the
# shell (left with EXIT, in sh and in bash): START then writes that seller's
# reports, or every seller's, where the user said.
source "$QVX_E2E_LIB"
e2e_init
: "${QVX_GEN:?QVX_GEN must name the data generator}"
"$QVX_GEN" --sellers 3 --from 10-01-1994 --days 8 "$E2E_DATA" >/dev/null || fail "no sample data"
cp -r "$E2E_DATA" "$E2E_DIR/fresh"


dates() { qvx_set_dates 10011994 10081994; }

# F8 D, then EXIT typed at the shell's prompt; the prompt text shows which
# start-up file the shell read.
shell_and_exit() {
    qvx_keys F8
    qvx_wait_row 24 "Run DOS SHELL or Exit Reports Module to DOS? (Dos/eXit)"
    qvx_keys Enter
    qvx_wait_for 'Type "EXIT" to exit shell.'
    qvx_wait_for "$1"
    qvx_literal "EXIT"
    qvx_keys Enter
    qvx_wait_menu
}

# The seller's invoices name only that seller.
only_seller() {  # file, seller name
    [ -s "$1" ] || fail "START left no $1"
    grep -q "$2" "$1" || fail "$1 does not name $2"
    for name in "Acme Garden Supply" "Bayside Kitchenware" "Cedar Hill Crafts"; do
        [ "$name" = "$2" ] && continue
        grep -q "$name" "$1" && fail "$1 holds orders of $name"
    done
    return 0
}

# One seller: CEDAR into CEDAR.DIR; VIEW left with TAB, then the shell (sh,
# which reads the file ENV names).
echo "PS1='shrc read> '" >"$E2E_DIR/home/.shrc"
QVX_ENV="ENV=$E2E_DIR/home/.shrc"
qvx_start
qvx_wait_menu
qvx_keys F2
qvx_wait_row 24 "Press arrow keys"
qvx_literal "C"
qvx_keys Enter
qvx_wait_row 24 "Designate the Directory to place Output Files."
qvx_expect_cells 6 17 "CEDAR.DIR   "
qvx_keys Enter
qvx_wait_menu
dates
qvx_keys F6
qvx_wait_row 4 "VIEW FILE"
qvx_keys Tab
qvx_wait_menu
qvx_expect_cells 5 17 "CEDAR.SLR      SELLER: Cedar Hill Crafts"
qvx_expect_cells 6 17 "CEDAR.DIR   "
shell_and_exit 'shrc read> '
qvx_expect_cells 5 17 "CEDAR.SLR      SELLER: Cedar Hill Crafts"
qvx_expect_cells 6 17 "CEDAR.DIR   "
qvx_run_reports "$E2E_DATA/CEDAR.DIR/CEDAR.CMR"
only_seller "$E2E_DATA/CEDAR.DIR/CEDAR.ORD" "Cedar Hill Crafts"
ls -d "$E2E_DATA"/*.DIR | grep -qv "/CEDAR.DIR$" && fail "reports went elsewhere: $(ls -d "$E2E_DATA"/*.DIR)"
qvx_stop TERM
qvx_wait_exit
tmux -L "$E2E_SOCK" kill-server

# All sellers into OUTPUT.DIR; VIEW of a file, then the shell (bash, which
# reads the user's ~/.bashrc).
rm -rf "$E2E_DATA"
cp -r "$E2E_DIR/fresh" "$E2E_DATA"
echo "PS1='bashrc read> '" >"$E2E_DIR/home/.bashrc"
QVX_SHELL=/bin/bash
QVX_ENV=
qvx_start
qvx_wait_menu
qvx_keys F2
qvx_wait_row 24 "Press arrow keys"
qvx_keys Enter
qvx_wait_row 24 "Designate the Directory to place Output Files."
qvx_keys Enter
qvx_wait_menu
dates
qvx_keys F6
qvx_wait_row 24 "files)    /"
qvx_literal "B"
qvx_keys Enter
qvx_wait_row 24 "Viewing: BAYSIDE.SLR   Continue? (Y/N)"
qvx_literal "n"
qvx_wait_menu
qvx_expect_cells 5 17 "*.SLR       "
qvx_expect_cells 6 17 "OUTPUT.DIR  "
shell_and_exit "bashrc read> "
qvx_expect_cells 5 17 "*.SLR       "
qvx_expect_cells 6 17 "OUTPUT.DIR  "
qvx_run_reports "$E2E_DATA/OUTPUT.DIR/CEDAR.CMR"
only_seller "$E2E_DATA/OUTPUT.DIR/ACME.ORD" "Acme Garden Supply"
only_seller "$E2E_DATA/OUTPUT.DIR/BAYSIDE.ORD" "Bayside Kitchenware"
only_seller "$E2E_DATA/OUTPUT.DIR/CEDAR.ORD" "Cedar Hill Crafts"
qvx_stop TERM
qvx_wait_exit
tmux -L "$E2E_SOCK" kill-server

# A session seller with a directory part: VIEW and the shell find it missing
# quietly (no failure on row 24) and take the first seller.
QVX_SHELL=/bin/sh
rm -rf "$E2E_DATA" && cp -r "$E2E_DIR/fresh" "$E2E_DATA"
q='"'
printf '%s\r\n%s\r\n%s\r\n%s\r\n' \
    "${q}JS01${q}  ${q}JANE Q OPERATOR         ${q}  ${q}01-02-1994${q}  ${q}12-31-1999${q}  ${q}08:30:00${q}" \
    'NOPE\ACME.SLR' 10-01-1994 08:30:00 >"$E2E_DATA/RPRTSLOG.TMP"
qvx_start
qvx_wait_menu
qvx_expect_cells 5 17 'NOPE\ACME.SL'
qvx_keys F6
qvx_wait_row 24 "files)    /"
qvx_keys Tab
qvx_wait_menu
sleep 0.3
qvx_row 24 | grep -q "F1=DATES" || fail "after VIEW: $(qvx_row 24)"
qvx_screen | grep -q "Waiting for Access" && fail "VIEW with an odd session seller shows a failure"
qvx_expect_cells 5 17 "ACME.SLR    "
shell_and_exit "to exit shell."
qvx_screen | grep -q "Waiting for Access" && fail "the shell with an odd session seller shows a failure"
qvx_expect_cells 5 17 "ACME.SLR    "
qvx_stop TERM
qvx_wait_exit
pass
