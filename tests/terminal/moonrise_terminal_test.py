#!/usr/bin/env python3
"""Runs moonrise on a pseudo-terminal and on pipes, as a user would.

On the terminal the screen is rebuilt from the control sequences the program
writes (cursor placement, clear screen), so the test sees what stands at each
row and column. Usage: moonrise_terminal_test.py <path to moonrise>
"""
import os
import re
import select
import subprocess
import sys
import tempfile
import termios
import time
import unittest

MOONRISE = None
ROWS, COLUMNS = 25, 80


class Screen:
    """An 80x25 screen driven by the sequences a VT100 understands."""

    def __init__(self):
        self.rows = [[" "] * COLUMNS for _ in range(ROWS)]
        self.row, self.column = 0, 0
        self.cleared = []  # the screen as it stood before each clear
        self.pending = b""

    def text(self, row):
        return "".join(self.rows[row - 1])

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            byte = data[i]
            if byte == 0x1B:
                end = i + 1
                if end >= len(data):
                    self.pending = data[i:]
                    return
                if data[end] != ord("["):
                    i = end + 1
                    continue
                end += 1
                while end < len(data) and not (0x40 <= data[end] <= 0x7E):
                    end += 1
                if end >= len(data):
                    self.pending = data[i:]
                    return
                self.control(data[i + 2 : end].decode(), chr(data[end]))
                i = end + 1
                continue
            if byte == ord("\r"):
                self.column = 0
            elif byte == ord("\n"):
                self.row = min(self.row + 1, ROWS - 1)
            elif byte >= 0x20:
                if self.column < COLUMNS:
                    self.rows[self.row][self.column] = chr(byte)
                self.column += 1
            i += 1

    def control(self, parameters, final):
        if final == "H":
            parts = [p for p in parameters.split(";") if p]
            row = int(parts[0]) if parts else 1
            column = int(parts[1]) if len(parts) > 1 else 1
            self.row, self.column = row - 1, column - 1
        elif final == "J":
            self.cleared.append([self.text(r) for r in range(1, ROWS + 1)])
            self.rows = [[" "] * COLUMNS for _ in range(ROWS)]
        elif final == "K":
            for c in range(self.column, COLUMNS):
                self.rows[self.row][c] = " "


class Terminal:
    """A program on the slave side of a new pseudo-terminal."""

    def __init__(self, directory):
        self.master, self.slave = os.openpty()
        self.screen = Screen()
        self.seen = b""
        self.process = subprocess.Popen(
            [MOONRISE], cwd=directory, stdin=self.slave, stdout=self.slave, stderr=self.slave,
            start_new_session=True, close_fds=True)

    def settings(self):
        return termios.tcgetattr(self.slave)

    def read_until(self, text, timeout=20.0):
        deadline = time.monotonic() + timeout
        while text.encode() not in self.seen:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError("no %r on the terminal; saw %r" % (text, self.seen[-400:]))
            ready, _, _ = select.select([self.master], [], [], remaining)
            if ready:
                try:
                    chunk = os.read(self.master, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    if self.process.poll() is not None:
                        raise AssertionError("program ended before %r; saw %r" % (text, self.seen[-400:]))
                    continue
                self.seen += chunk
                self.screen.feed(chunk)

    def drain(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(self.master, 4096)
                except OSError:
                    return
                if not chunk:
                    return
                self.seen += chunk
                self.screen.feed(chunk)

    def answer(self, prompt, line):
        self.read_until(prompt)
        self.seen = b""
        os.write(self.master, line.encode() + b"\r")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)


TYPED_SITE = [
    ("Press ENTER to continue", ""),
    ("Press ENTER to continue", ""),
    ("Load Location data from disk", "N"),
    ("GMT <West Negative>", "-7"),
    ("<west negative>", "-100"),
    ("<south negative>", "40"),
    ("Enter name of site", "Prairie"),
    ("(M,D,Y)", "1,1,1990"),
    ("<5-399>", "5"),
    ("<Y or N>?", "N"),
]


class MoonriseOnATerminal(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.directory.cleanup()

    def test_screens_of_a_whole_run(self):
        terminal = Terminal(self.directory.name)
        try:
            for prompt, line in TYPED_SITE:
                terminal.answer(prompt, line)
            self.assertEqual(terminal.process.wait(timeout=60), 0)
            terminal.drain(0.5)
        finally:
            terminal.close()
        screens = terminal.screen.cleared
        intro = next(s for s in screens if "VESPERIN" in s[0])
        self.assertTrue(intro[0].startswith(" " * 18 + "VESPERIN BY "))
        self.assertTrue(any("In the format-  ##:##MR=Moonrise" in r for r in intro))
        self.assertTrue(any(s[0].startswith("   The information will be printed") for s in screens))
        # The calculation screen as it stood when the run cleared it at the end.
        calculation = screens[-1]
        self.assertTrue(calculation[0].startswith("CALCULATING MOONRISE/MOONSET"))
        self.assertTrue(calculation[9].startswith("NOW CALCULATING"))
        self.assertEqual(calculation[9][19:29], " 1- 7-1990")
        self.assertTrue(os.path.exists(os.path.join(self.directory.name, "MOON.DAT")))

    def test_error_report_waits_for_one_key_and_restores_the_terminal(self):
        terminal = Terminal(self.directory.name)
        try:
            before = terminal.settings()
            terminal.answer("Press ENTER to continue", "")
            terminal.answer("Press ENTER to continue", "")
            terminal.answer("Load Location data from disk", "Y")  # no .loc files here
            terminal.read_until("Hit any key to return to system")
            time.sleep(0.5)
            self.assertIsNone(terminal.process.poll(), "the report must wait for a key")
            during = terminal.settings()
            self.assertFalse(during[3] & termios.ICANON, "the key is read in raw mode")
            os.write(terminal.master, b"x")
            self.assertNotEqual(terminal.process.wait(timeout=10), 0)
            after = terminal.settings()
        finally:
            terminal.close()
        self.assertIn(b"File not found", terminal.seen)
        self.assertEqual(after, before)

    def test_crafted_names_never_steer_the_terminal(self):
        # A site name that would clear the screen, retitle the window (OSC
        # ended by BEL), recolour, and send CSI as a C1 control, encoded and
        # as a lone byte; and a file name in the listing that does the same.
        crafted = b"\x1b[2J\x1b]0;owned\x07\x1b[31mRed \xc2\x9b2J \x9b31m Site"
        with open(os.path.join(self.directory.name, "site.loc"), "wb") as f:
            f.write(b"-90.5 45.5 8 " + crafted + b"\r\n")
        with open(os.path.join(self.directory.name, b"e\x1b]2;x\x07vil.loc".decode("utf-8", "surrogateescape")), "wb") as f:
            f.write(b"1 2 3 x\r\n")
        terminal = Terminal(self.directory.name)
        seen = b""
        try:
            for prompt, line in [("Press ENTER to continue", ""), ("Press ENTER to continue", ""),
                                 ("Load Location data from disk", "Y"), ("Enter File Name w/o ext.", "site"),
                                 ("Press ENTER to Continue", ""), ("(M,D,Y)", "1,1,1990"), ("<5-399>", "5")]:
                terminal.read_until(prompt)
                seen += terminal.seen
                terminal.answer(prompt, line)
            self.assertEqual(terminal.process.wait(timeout=60), 0)
            terminal.drain(0.5)
            seen += terminal.seen
        finally:
            terminal.close()
        self.assertIn(b"Site- ^[[2J^[]0;owned^G^[[31mRed <9B>2J <9B>31m Site", seen)
        self.assertIn(b"e^[]2;x^Gvil", seen)
        for forbidden in (b"\x07", b"\x1b]", b"\x9b", b"\x1b[31m"):
            self.assertNotIn(forbidden, seen)
        # Every sequence left is the program's own: cursor placement and clearing.
        rest = seen
        for own in (b"\x1b[2J", b"\x1b[H"):
            rest = rest.replace(own, b"")
        rest = re.sub(rb"\x1b\[\d+;\d+H", b"", rest)
        self.assertNotIn(b"\x1b", rest)

    def test_piped_output_holds_no_control_sequences(self):
        script = "".join(line + "\n" for _, line in TYPED_SITE)
        run = subprocess.run([MOONRISE], cwd=self.directory.name, input=script.encode(),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(run.returncode, 0)
        self.assertNotIn(b"\x1b", run.stdout + run.stderr)
        self.assertIn(b"NOW CALCULATING", run.stdout)
        self.assertIn(b"VESPERIN", run.stdout)


if __name__ == "__main__":
    MOONRISE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
