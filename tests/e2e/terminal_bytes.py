"""The bytes the program writes to a real pseudo-terminal, with nothing in
between: the keypad-transmit and Alt-sends-Esc modes are switched on at the
start, again when the program comes back from a suspend, and off again on
every way out (F8 X, SIGTERM, and the last-resort restore of a fatal
signal); a terminal that answers the kitty keyboard query gets the protocol
pushed and popped again, and its reported keys act; in a locale that is not
UTF-8 no byte above 127 reaches the terminal.

Usage: terminal_bytes.py PROGRAM
"""
import fcntl
import os
import resource
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

TERM = "xterm-256color"
ALT_ESC_ON = b"\x1b[?1036h"
ALT_ESC_OFF = b"\x1b[?1036l"
F8 = b"\x1b[19~"


def cap(name):
    out = subprocess.run(["tput", "-T", TERM, name], capture_output=True, check=True)
    return out.stdout


SMKX, RMKX, SMACS = cap("smkx"), cap("rmkx"), cap("smacs")


class Session:
    """The program on the slave side of a fresh pty at 80 x 25."""

    def __init__(self, program, data, lang, answer=b""):
        self.answer = answer  # what the terminal says to the keyboard queries
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = {"HOME": data, "PATH": "/usr/bin:/bin", "TERM": TERM, "LANG": lang}
        self.pid = os.fork()
        if self.pid == 0:
            os.setsid()
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # SIGQUIT leaves no core
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            try:
                os.chdir(data)
                os.execve(program, [program], env)
            finally:
                os._exit(127)
        os.close(slave)
        self.out = b""
        self.status = None

    def read(self, secs):
        end = time.monotonic() + secs
        while time.monotonic() < end:
            r, _, _ = select.select([self.master], [], [], max(0, end - time.monotonic()))
            if not r:
                continue
            try:
                chunk = os.read(self.master, 65536)
            except OSError:  # the program is gone and the pty closed
                return
            if not chunk:
                return
            self.out += chunk
            if self.answer and b"\x1b[c" in self.out:
                os.write(self.master, self.answer)
                self.answer = b""

    def wait_for(self, text, secs=5):
        end = time.monotonic() + secs
        while text not in self.out and time.monotonic() < end:
            self.read(0.05)
        if text not in self.out:
            fail(f"the program never wrote {text!r}")
        self.read(0.3)  # the rest of that screen

    def send(self, keys):
        os.write(self.master, keys)

    def finish(self, secs=5):
        end = time.monotonic() + secs
        while time.monotonic() < end:
            self.read(0.05)
            pid, st = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.read(0.1)
                self.status = os.waitstatus_to_exitcode(st)
                os.close(self.master)
                return
        os.kill(self.pid, signal.SIGKILL)
        fail("the program did not end")


def fail(why):
    print("FAIL:", why, file=sys.stderr)
    sys.exit(1)


def leave(program, data, lang, how):
    s = Session(program, data, lang)
    s.wait_for(b"F8=")
    if how == "F8 X":
        s.send(F8)
        s.wait_for(b"eXit")
        s.send(b"x")
    else:
        os.kill(s.pid, signal.Signals[how])
    s.finish()
    want = {"F8 X": 0, "SIGTERM": 128 + signal.SIGTERM, "SIGQUIT": -signal.SIGQUIT}[how]
    if s.status != want:
        fail(f"{how} under LANG={lang}: exit status {s.status}, not {want}")
    return s.out


def check_modes(out, label):
    for name, on, off in (("keypad transmit", SMKX, RMKX), ("Alt sends Esc", ALT_ESC_ON, ALT_ESC_OFF)):
        start = out.find(on)
        if start < 0:
            fail(f"{label}: {name} is never switched on")
        if out.rfind(off) < out.rfind(on):
            fail(f"{label}: {name} is not switched off at the end")
        if out.find(b"F1=DATES") >= 0 and start > out.find(b"F1=DATES"):
            fail(f"{label}: {name} is switched on only after the screen is drawn")


def suspend_and_continue(program, data):
    # Ctrl+Z and fg: the modes go off and come back on with the screen.
    s = Session(program, data, "C.UTF-8")
    s.wait_for(b"F8=")
    mark = len(s.out)
    os.kill(s.pid, signal.SIGTSTP)
    s.read(0.3)
    os.kill(s.pid, signal.SIGCONT)
    s.read(0.5)
    after = s.out[mark:]
    for name, on, off in (("keypad transmit", SMKX, RMKX), ("Alt sends Esc", ALT_ESC_ON, ALT_ESC_OFF)):
        if off not in after:
            fail(f"suspend: {name} is not switched off")
        if after.rfind(on) < after.rfind(off):
            fail(f"suspend: {name} is not switched on again after fg")
    # A resize that redraws sends them again too (a terminal re-attached may
    # have lost them), and still switches nothing off.
    mark = len(s.out)
    os.kill(s.pid, signal.SIGWINCH)
    s.read(0.4)
    if SMKX not in s.out[mark:] or RMKX in s.out[mark:]:
        fail("resize: keypad transmit is not sent again")
    s.send(F8)
    s.wait_for(b"eXit")
    s.send(b"x")
    s.finish()


def kitty_terminal(program, data):
    # A terminal that answers the kitty query: the protocol is pushed after
    # the screen is taken and popped before it is given back; Alt+x reported
    # as a key does nothing in the main menu, Ctrl+C reported ends the program.
    push, pop = b"\x1b[>1u", b"\x1b[<u"
    s = Session(program, data, "C.UTF-8", answer=b"\x1b[?0u\x1b[?62;22c")
    s.wait_for(b"F8=")
    if push not in s.out:
        fail("kitty: the protocol is not pushed although the terminal answered")
    s.send(b"\x1b[120;3u")
    s.read(0.2)
    s.send(b"\x1b[99;5u")
    s.finish()
    if s.status != 128 + signal.SIGINT:
        fail(f"kitty: Ctrl+C reported as a key gives exit status {s.status}")
    if s.out.rfind(pop) < s.out.rfind(push):
        fail("kitty: the protocol is not popped on the way out")
    if s.out.count(pop) != s.out.count(push):
        fail("kitty: pushes and pops do not match")
    # A terminal that answers nothing but the device attributes is not asked.
    s = Session(program, data, "C.UTF-8", answer=b"\x1b[?62;22c")
    s.wait_for(b"F8=")
    os.kill(s.pid, signal.SIGTERM)
    s.finish()
    if push in s.out:
        fail("kitty: the protocol is pushed on a terminal that did not answer")


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as data:
        suspend_and_continue(program, data)
        kitty_terminal(program, data)
        for how in ("F8 X", "SIGTERM", "SIGQUIT"):
            check_modes(leave(program, data, "C.UTF-8", how), how)
        # A UTF-8 locale shows the glyphs themselves; any other only bytes it
        # can show, with the frames from the terminal's line-drawing set.
        if max(leave(program, data, "C.UTF-8", "F8 X")) < 128:
            fail("no UTF-8 glyph in a UTF-8 locale")
        for how in ("F8 X", "SIGTERM"):
            out = leave(program, data, "C", how)
            check_modes(out, f"{how} under LANG=C")
            high = sorted({b for b in out if b > 127})
            if high:
                fail(f"{how} under LANG=C: bytes above 127 reach the terminal: {high[:8]}")
            if SMACS not in out:
                fail("under LANG=C the frames are not drawn with the line-drawing set")
    print("PASS: terminal_bytes")


if __name__ == "__main__":
    main()
