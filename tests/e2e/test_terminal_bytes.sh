# The program on a bare pseudo-terminal (no tmux in between): what it sends
# to switch the terminal's modes on and off, and only bytes the locale's
# character set can show.
set -eu
: "${QVX_BIN:?QVX_BIN must name the program}"
exec python3 "$(dirname "${BASH_SOURCE[0]}")/terminal_bytes.py" "$QVX_BIN"
