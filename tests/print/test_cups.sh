#!/usr/bin/env bash
# qvxprint --printer through a real spooler: a cupsd of its own (private
# configuration, spool and port) with a PDF printer whose default paper is
# A4. Without --paper the print comes out on A4, laid out for A4; with
# --paper letter on letter. Skipped (status 77) where cupsd cannot be
# started: not root, or cups / printer-driver-cups-pdf not installed.
# Everything it starts is stopped, and every wait has its limit.
# Environment: QVX_PRINT (qvxprint), QVX_FIXTURES (the test fixtures).
set -u
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -n "${work:-}" ] && tail -n 20 "$work/log/error_log" 2>/dev/null; exit 1; }

cupsd=/usr/sbin/cupsd
backend=/usr/lib/cups/backend/cups-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ "$(id -u)" = 0 ] || skip "cupsd and the cups-pdf backend need root"
[ -x "$cupsd" ] || skip "no cupsd (Debian package cups)"
[ -x "$backend" ] && [ -f "$ppd" ] || skip "no cups-pdf (Debian package printer-driver-cups-pdf)"
for tool in lp lpadmin lpoptions lpstat pdfinfo pdftoppm python3 timeout; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done

work=$(mktemp -d /tmp/qvxprint-cups.XXXXXX)
instance=qvxtest$$
# cups-pdf reads the configuration of an instance from /etc/cups only.
instance_conf=/etc/cups/cups-pdf-$instance.conf
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -f "$instance_conf"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The filters run as the spooler's user: the folders must let it in.
chmod 755 "$work"
mkdir -p "$work"/{conf/ppd,spool,cache,state,log,out,cpspool}
mkdir -m 1777 "$work/tmp"
chmod 1777 "$work/out"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/conf/cupsd.conf" <<EOF2
LogLevel info
Listen 127.0.0.1:$port
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF2
cat >"$work/conf/cups-files.conf" <<EOF2
ServerRoot $work/conf
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/tmp
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
SystemGroup root
ServerBin /usr/lib/cups
DataDir /usr/share/cups
EOF2
cat >"$instance_conf" <<EOF2
Out $work/out
AnonDirName $work/out
Spool $work/cpspool
Grp root
Log $work/log
EOF2

"$cupsd" -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" </dev/null >"$work/log/cupsd.out" 2>&1 &
pid=$!
export CUPS_SERVER=127.0.0.1:$port
unset PRINTER LPDEST
up=
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || skip "cupsd did not start: $(cat "$work/log/cupsd.out")"
    timeout 5 lpstat -r 2>/dev/null | grep -q "is running" && { up=1; break; }
    sleep 0.1
done
[ -n "$up" ] || skip "cupsd did not answer within 10 seconds"
timeout 30 lpadmin -p QVXPDF -E -v "cups-pdf:/$instance" -P "$ppd" -o PageSize=A4 >"$work/log/lpadmin" 2>&1 ||
    fail "lpadmin: $(cat "$work/log/lpadmin")"
timeout 10 lpoptions -p QVXPDF -l | grep -q '^PageSize/.*\*A4' || fail "the queue's default paper is not A4"

labels=$QVX_FIXTURES/engine/small/expected/OUTPUT.DIR/SHOP.LBL
list=$QVX_FIXTURES/engine/small/expected/OUTPUT.DIR/SHOP.PIK
# Prints and waits (up to a minute) for the PDF the printer makes; its path.
print() {
    local job
    timeout 60 "$QVX_PRINT" "$@" >"$work/log/qvxprint" 2>&1 || fail "qvxprint $*: $(cat "$work/log/qvxprint")"
    job=$(sed -n 's/.* sent to printer QVXPDF: request id is QVXPDF-\([0-9]*\) .*/\1/p' "$work/log/qvxprint")
    [ -n "$job" ] || fail "qvxprint $*: $(cat "$work/log/qvxprint")"
    for _ in $(seq 600); do
        made=$(ls "$work"/out/*job_"$job".pdf 2>/dev/null | head -n 1)
        # Complete once the job is no longer in the queue.
        [ -n "$made" ] && ! timeout 5 lpstat -o QVXPDF 2>/dev/null | grep -q "QVXPDF-$job " && break
        made=
        sleep 0.1
    done
    [ -n "$made" ] || fail "qvxprint $*: no PDF from the printer within a minute"
    echo "$made"
}
sizes() { timeout 30 pdfinfo -f 1 -l 1000 "$1" | sed -n 's/^Page *[0-9]* size: *\([0-9.]*\) x \([0-9.]*\).*/\1 x \2/p' | sort -u; }
# The top left corner of the ink on the first page, in points ("x y"): the
# printer's PDF keeps the look, not always the text.
first_ink() {
    timeout 60 pdftoppm -r 144 -gray -f 1 -l 1 -singlefile "$1" "$work/page" || return 1
    python3 - "$work/page.pgm" <<'EOF2'
import sys
magic, size, depth, pixels = open(sys.argv[1], "rb").read().split(b"\n", 3)
w, h = map(int, size.split())
rows = [y for y in range(h) if min(pixels[y * w:(y + 1) * w]) < 128]
cols = [x for x in range(w) if min(pixels[x::w][:h]) < 128]
print(cols[0] / 2, rows[0] / 2)
EOF2
}
# The ink starts at the first label's text and a little below the label's
# top: "text-left label-top" expected, within 3 and 6 pt.
check_ink() {
    local ink
    ink=$(first_ink "$1") || fail "pdftoppm failed on $1"
    python3 -c "import sys; x, y = map(float, '$ink'.split()); sys.exit(not (0 <= x - $2 < 3 and 0 <= y - $3 < 6))" ||
        fail "$4: the first label's ink at $ink, not at $2 $3"
}

out=$(print "$labels" --printer QVXPDF) || exit 1
[ "$(sizes "$out")" = "595 x 842" ] || fail "labels without --paper: pages of $(sizes "$out"), not A4"
# A4 centres the grid: the first label's text 9.6 pt from the left, its top
# 60.9 from the top (18 and 36 on letter).
check_ink "$out" 9.64 60.9 "labels without --paper"

out=$(print "$labels" --printer QVXPDF --paper letter) || exit 1
[ "$(sizes "$out")" = "612 x 792" ] || fail "labels with --paper letter: pages of $(sizes "$out"), not letter"
check_ink "$out" 18.0 36 "labels with --paper letter"

out=$(print "$list" --printer=QVXPDF) || exit 1
[ "$(sizes "$out")" = "595 x 842" ] || fail "a list without --paper: pages of $(sizes "$out"), not A4"
echo "PASS"
