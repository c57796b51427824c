# Shared helpers for end-to-end tests: the real program in a private tmux
# server at 80 x 25, keys sent to it, the pane read back as text and colours.
#
#   source "$QVX_E2E_LIB"
#   e2e_init                      # temp dir $E2E_DIR, data dir $E2E_DATA, cleanup on exit
#   qvx_start [data_dir]          # starts $QVX_BIN there with a clean environment
#                                 # (QVX_TERM, QVX_SHELL, QVX_LANG set TERM, SHELL
#                                 # and LANG for it, QVX_ENV adds NAME=value words
#                                 # to it, QVX_CMD is a command to run there instead)
#   qvx_wait_for "text" [secs]    # waits until the pane shows the text
#   qvx_wait_row N "text" [secs]; qvx_expect_cells N col "text"
#   qvx_keys F4 Enter "abc"       # tmux key names or literal text
#   qvx_until secs command...     # until the command succeeds, by the clock
#   qvx_answer N "row as read" key [secs]  # the key, then a wait for row N to change
#   qvx_run_reports last_file [secs]       # START, waits for the file's end and the menu
#   qvx_screen / qvx_screen_attrs / qvx_row N
#   qvx_stop [signal]; qvx_wait_exit [secs]   # exit status in $QVX_STATUS
#   pass / fail "why"
set -u
export LC_ALL=C.UTF-8  # pane text is UTF-8; substrings count characters

E2E_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
: "${QVX_BIN:?QVX_BIN must name the program}"
QVX_TERM="${QVX_TERM:-tmux-256color}"   # terminal type the program sees
QVX_SHELL="${QVX_SHELL:-/bin/sh}"         # the shell F8 D runs
QVX_LANG="${QVX_LANG:-C.UTF-8}"           # the locale: a UTF-8 one shows every glyph
QVX_ENV="${QVX_ENV:-}"                    # more of the program's environment

e2e_init() {
    E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/qvx-e2e.XXXXXX")"
    E2E_DATA="$E2E_DIR/data"
    mkdir -p "$E2E_DATA" "$E2E_DIR/home"
    E2E_SOCK="qvx-e2e-$$-$RANDOM"
    trap e2e_cleanup EXIT
}

e2e_cleanup() {
    if [ -n "${E2E_SOCK:-}" ]; then
        local pid
        pid="$(cat "$E2E_DIR/pid" 2>/dev/null || true)"
        [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
        tmux -L "$E2E_SOCK" kill-server 2>/dev/null
    fi
    [ -n "${E2E_DIR:-}" ] && rm -rf "$E2E_DIR"
    return 0
}

_tmux() { tmux -L "$E2E_SOCK" -f /dev/null "$@"; }

# Starts the program in the given directory (default $E2E_DATA). The pane
# records the terminal modes before and after, the exit status, and then
# waits as a plain shell would, so the restored screen can be checked.
qvx_start() {
    local dir="${1:-$E2E_DATA}"
    local cmd="${QVX_CMD:-\"$QVX_BIN\"}"
    cat >"$E2E_DIR/run.sh" <<RUN
stty -a >"$E2E_DIR/stty.before" 2>&1
sh -c 'echo \$\$ >"$E2E_DIR/pid"; cd "$dir" && exec $cmd'
echo \$? >"$E2E_DIR/status.tmp"; mv "$E2E_DIR/status.tmp" "$E2E_DIR/status"
stty -a >"$E2E_DIR/stty.after" 2>&1
echo "shell prompt after the program"
exec sleep 3600
RUN
    rm -f "$E2E_DIR/pid" "$E2E_DIR/status"
    # An instrumented build keeps its sanitizer settings in the clean environment.
    local keep="" v
    for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        [ -n "${!v:-}" ] && keep="$keep $v=${!v}"
    done
    # A server that a test has just killed may still be going away on the
    # same socket: a session started meanwhile dies with it, so start again.
    local tries
    for tries in $(seq 40); do
        _tmux new-session -d -x 80 -y 25 -s qvx \
            "env -i HOME=$E2E_DIR/home PATH=/usr/bin:/bin TERM=$QVX_TERM SHELL=$QVX_SHELL LANG=$QVX_LANG $QVX_ENV$keep sh $E2E_DIR/run.sh" \
            2>/dev/null && _tmux has-session -t qvx 2>/dev/null && break
        sleep 0.05
    done
    _tmux set-option -g status off >/dev/null
    qvx_until 5 test -s "$E2E_DIR/pid"
    QVX_PID="$(cat "$E2E_DIR/pid" 2>/dev/null || true)"
    [ -n "$QVX_PID" ] || fail "the program did not start"
}

qvx_keys() { _tmux send-keys -t qvx "$@"; }
qvx_literal() { _tmux send-keys -t qvx -l "$1"; }
qvx_screen() { _tmux capture-pane -p -N -t qvx; }
qvx_screen_attrs() { _tmux capture-pane -p -e -N -t qvx; }
# Row n (0-based) of the pane as text.
qvx_row() { qvx_screen | sed -n "$(($1 + 1))p"; }
# len cells of row from column col (0-based).
qvx_cells() {
    local line
    line="$(qvx_row "$1")"
    echo "${line:$2:$3}"
}
qvx_pane() { _tmux display-message -p -t qvx "$1"; }

# Milliseconds by the clock.
_qvx_ms() { echo $((${EPOCHREALTIME/[.,]/} / 1000)); }

# Runs the command every 0.05 s until it succeeds or secs have passed by the
# clock, however long each look takes on a loaded machine, and looks once
# more at the end; the status is the last look's.
qvx_until() {
    local end=$(($(_qvx_ms) + $1 * 1000))
    shift
    while [ "$(_qvx_ms)" -lt "$end" ]; do
        "$@" && return 0
        sleep 0.05
    done
    "$@"
}
_qvx_shows() { qvx_screen | grep -qF -- "$1"; }
_qvx_row_shows() { qvx_row "$1" | grep -qF -- "$2"; }
_qvx_row_is_not() { [ "$(qvx_row "$1")" != "$2" ]; }
_qvx_cells_are() { [ "$(qvx_cells "$1" "$2" "${#3}")" = "$3" ]; }

# Waits until the pane shows the text (fixed string); fails after secs (5).
qvx_wait_for() {
    local text="$1" secs="${2:-5}"
    qvx_until "$secs" _qvx_shows "$text" && return 0
    qvx_screen >&2
    fail "the screen never showed: $text"
}

# Waits until row n shows the text (fixed string); fails after secs (5).
qvx_wait_row() {
    local row="$1" text="$2" secs="${3:-5}"
    qvx_until "$secs" _qvx_row_shows "$row" "$text" && return 0
    qvx_screen >&2
    fail "row $row never showed: $text"
}

# Waits until the main menu shows on row 24 again.
qvx_wait_menu() { qvx_wait_row 24 "F1=DATES  F2=SELLER"; }

# Waits (up to secs, 10) until the file holds the text, as a report does when
# its seller is done; the caller checks what the file then holds.
qvx_wait_file_has() {
    qvx_until "${3:-10}" grep -sqF -- "$2" "$1"
}

# F1 at the menu: types the starting and ending dates (MMDDYYYY each) and
# waits for the menu to come back.
qvx_set_dates() {
    qvx_keys F1
    qvx_wait_row 24 "Edit Starting Date (format MM-DD-YYYY)"
    qvx_literal "$1"
    qvx_keys Enter
    qvx_wait_row 24 "Edit Ending Date (format MM-DD-YYYY)"
    qvx_literal "$2"
    qvx_keys Enter
    qvx_wait_menu
}

# Waits until row n shows the text from column col on; fails after secs (5).
qvx_wait_cells() {
    local secs="${4:-5}"
    qvx_until "$secs" _qvx_cells_are "$1" "$2" "$3" && return 0
    qvx_screen >&2
    fail "row $1 col $2 never showed '$3'"
}

# Checks that row n shows the text from column col on.
qvx_expect_cells() {
    local got
    got="$(qvx_cells "$1" "$2" "${#3}")"
    [ "$got" = "$3" ] || { qvx_screen >&2; fail "row $1 col $2: '$got', not '$3'"; }
}

# Waits until row n differs from the given text; fails after secs (5).
qvx_wait_row_change() {
    local row="$1" old="$2" secs="${3:-5}"
    qvx_until "$secs" _qvx_row_is_not "$row" "$old" && return 0
    qvx_screen >&2
    fail "row $row never changed from: $old"
}

# Sends the key that answers what row n shows (the second argument, the row
# as read), then waits until row n has changed from that; fails after secs
# (60). The next look at the row then never meets the screen the key has
# answered, so a program slowed down by a loaded machine never gets it twice.
qvx_answer() {
    local row="$1" shown="$2" key="$3" secs="${4:-60}"
    qvx_keys "$key"
    qvx_wait_row_change "$row" "$shown" "$secs"
}

# START at the menu, then waits until the file the run writes last holds its
# end mark (within secs, 60) and the menu is back: the run has ended, and
# the files can be checked. The file must not hold the mark before.
qvx_run_reports() {
    local last="$1" secs="${2:-60}"
    grep -qF -- "<< END >>" "$last" 2>/dev/null && fail "$last already holds an end before START"
    qvx_keys F5
    qvx_wait_file_has "$last" "<< END >>" "$secs" || { qvx_screen >&2; fail "the run never closed $last"; }
    qvx_wait_menu
}

# Checks the pane against an expected text file and attribute file.
qvx_match_screen() {
    qvx_screen_attrs >"$E2E_DIR/capture"
    python3 "$E2E_HERE/screen_check.py" "$E2E_DIR/capture" "$@" || fail "the screen differs"
}

# Sends a signal (TERM by default) to the program.
qvx_stop() { kill "-${1:-TERM}" "$QVX_PID"; }

# Waits for the program to end; its exit status goes to QVX_STATUS.
qvx_wait_exit() {
    qvx_until "${1:-5}" test -s "$E2E_DIR/status" || fail "the program did not end"
    QVX_STATUS="$(cat "$E2E_DIR/status")"
}

# CPU ticks (user + system) the program has used so far.
qvx_cpu_ticks() { awk '{print $14 + $15}' "/proc/$QVX_PID/stat"; }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

pass() { echo "PASS: ${1:-$(basename "$0")}"; }
