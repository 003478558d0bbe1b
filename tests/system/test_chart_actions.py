#!/usr/bin/python3
"""The commands that keep or share the chart, end to end.

    test_chart_actions.py PROGRAM ARTEFACT_DIR

The built program in an X display of its own, driven only by keys, as a user
keeps or shares a chart: a birth date typed into the dialog, then F1 (the
help comes up), Ctrl+S (a file name typed into the file dialog, Enter: a PNG
with the three curves; again, an SVG picture with lines in their colours and
the sentence; once more under a limit on the file's size, which a box
refuses), Ctrl+P (the print dialog; Enter prints to a PDF file whose page
has the curves; again over that file on a full disk: はい to the question,
a 印刷エラー box, the file unchanged), Ctrl+C (the clipboard offers the chart
as an image, read back with xclip, and the sentence as text), and Ctrl+X
(exit code 0). Screenshots of the steps go to ARTEFACT_DIR.

The program runs in a home folder of its own, where the print dialog puts
the PDF file. As root the script runs in a mount namespace of its own and
that folder is a small tmpfs, filled up for the full disk; elsewhere the disk
is made full for the program alone by a file-size limit set on it, its
writes then failing as on a full disk (the program itself ignores SIGXFSZ).
"""

import glob
import hashlib
import os
import resource
import shutil
import subprocess
import sys
import tempfile

import driver
from driver import DIALOG_TITLE, MAIN_TITLE, SLOW, Desktop, Failure, Image, Processes, Program, say, wait_until

NAMESPACE = "CHART_ACTIONS_NAMESPACE"


class Scenario:
    def __init__(self, program, artefacts, processes, display, work, tmpfs):
        self.artefacts, self.processes, self.work, self.tmpfs = artefacts, processes, work, tmpfs
        self.disk = os.path.join(work, "disk")
        self.desktop = Desktop(driver.x_env(display))
        # No print server (a machine's real printers stay out of it): the
        # print dialog then prints to a PDF file.
        env = dict(self.desktop.env, HOME=self.disk, CUPS_SERVER=os.path.join(work, "no-cups.sock"))
        self.program = Program(processes, driver.program_command(program), env, cwd=self.disk)
        self.pid = self.program.pid

    def shot(self, name):
        self.desktop.screenshot().save(os.path.join(self.artefacts, f"chart_actions_{name}.png"))

    def window(self, title):
        """The program's visible window of this title, waited for."""
        w = wait_until(lambda: self.desktop.find(self.pid, title), 10 * SLOW, 0.1)
        if not w:
            raise Failure(f'no window "{title}"; visible windows:\n' + self.desktop.describe(self.pid))
        return w

    def gone(self, title):
        if not wait_until(lambda: not self.desktop.find(self.pid, title), 10 * SLOW, 0.1):
            raise Failure(f'the window "{title}" is still open')

    def focus(self, w):
        """The keyboard focus given to a window, and there."""
        self.desktop.xdotool("windowfocus", "--sync", w.id)
        if not wait_until(lambda: self.desktop.focused() == w.id, 10 * SLOW, 0.1):
            raise Failure(f'the window "{w.title}" did not get the focus')

    def keys(self, *names):
        self.desktop.keys(*names, delay=80)

    def settled(self, path):
        """Waits for a file to be written to its end: a PNG's last chunk, an
        SVG's closing tag, a PDF's end-of-file mark."""
        ends = {".png": b"IEND", ".svg": b"</svg>", ".pdf": b"%%EOF"}

        def complete():
            try:
                with open(path, "rb") as f:
                    tail = f.read()[-16:]
            except OSError:
                return False
            return ends[os.path.splitext(path)[1]] in tail

        if not wait_until(complete, 10 * SLOW, 0.1):
            raise Failure(f"no whole file {path}")

    @staticmethod
    def curves(path, least):
        """At least `least` pixels of each curve's colour (navy, maroon,
        green; more than the legend's sample lines have), or the curves are
        not there."""
        img = Image.read(path)
        for rhythm in driver.RHYTHMS:
            n = img.count(rhythm.curve)
            if n < least:
                raise Failure(f"{path}: {n} pixels of #{rhythm.curve:06x} (a curve), fewer than {least}")

    def save_as(self, path):
        """Saves the chart through the file dialog (Ctrl+S) as this file."""
        self.keys("ctrl+s")
        self.focus(self.window("画像として保存"))
        self.keys("ctrl+a")
        self.desktop.type(path, delay=30)
        self.keys("Return")

    def limit(self, size):
        """Sets the program's file-size limit (None: none); the one before."""
        before = resource.prlimit(self.pid, resource.RLIMIT_FSIZE)
        hard = before[1]
        resource.prlimit(self.pid, resource.RLIMIT_FSIZE, (resource.RLIM_INFINITY if size is None else size, hard))
        return before

    def leftovers(self, folder):
        return glob.glob(os.path.join(folder, ".pemu-biorhythm-*"))

    def run(self):
        main = self.window(MAIN_TITLE)
        self.focus(main)

        say("Ctrl+S before there is a chart: nothing comes up")
        self.keys("ctrl+s")

        say("birth date 1990-05-12")
        self.keys("F10", "Return")
        dialog = self.window(DIALOG_TITLE)
        # The keys are handled in turn: a save dialog for Ctrl+S would be up by now.
        if self.desktop.find(self.pid, "画像として保存"):
            raise Failure("the save dialog came up without a chart")
        self.focus(dialog)
        self.keys("Tab", "Tab")
        for text in ("1990", "5", "12"):
            if text != "1990":
                self.keys("Tab")
            self.keys("ctrl+a")
            self.desktop.type(text)
        self.keys("Return")
        self.gone(DIALOG_TITLE)
        self.focus(main)

        say("F1: the help")
        self.keys("F1")
        help_window = self.window("操作説明")
        self.shot("help")
        self.focus(help_window)
        self.keys("Return")
        self.gone("操作説明")
        self.focus(main)

        say("Ctrl+S: a file name typed into the file dialog, Enter: a PNG")
        png = os.path.join(self.work, "saved.png")
        self.keys("ctrl+s")
        self.focus(self.window("画像として保存"))
        self.shot("save_dialog")
        self.keys("ctrl+a")
        self.desktop.type(png, delay=30)
        self.keys("Return")
        self.settled(png)
        with open(png, "rb") as f:
            if f.read(4) != b"\x89PNG":
                raise Failure("saved.png is not a PNG")
        self.curves(png, 300)
        shutil.copy(png, os.path.join(self.artefacts, "chart_actions_saved.png"))
        self.focus(main)

        say("Ctrl+S again: an SVG picture")
        svg = os.path.join(self.work, "saved.svg")
        self.save_as(svg)
        self.settled(svg)
        with open(svg, encoding="utf-8") as f:
            text = f.read()
        if not text.startswith("<?xml"):
            raise Failure("saved.svg is not SVG")
        if "<desc>1990年5月12日に生まれて" not in text:
            raise Failure("saved.svg does not describe the chart")
        for rhythm in driver.RHYTHMS:
            if f'stroke="#{rhythm.curve:06x}"' not in text:
                raise Failure(f"saved.svg has no line in #{rhythm.curve:06x} (a curve)")
        self.focus(main)

        say("Ctrl+S under a limit on the file's size: a box says why, nothing is left, the program runs on")
        limited = os.path.join(self.work, "limited.png")
        before = self.limit(1024)
        self.save_as(limited)
        refused = self.window("保存エラー")
        self.shot("save_limited")
        if os.path.exists(limited):
            raise Failure("limited.png was written under the limit")
        if self.leftovers(self.work):
            raise Failure("a temporary file was left")
        resource.prlimit(self.pid, resource.RLIMIT_FSIZE, before)
        self.focus(refused)
        self.keys("Return")
        self.gone("保存エラー")
        self.focus(main)

        say("Ctrl+P: the print dialog; Enter prints to a PDF file")
        self.keys("ctrl+p")
        print_dialog = self.window("印刷")
        self.focus(print_dialog)
        self.shot("print_dialog")
        self.keys("Return")
        pdfs = wait_until(lambda: glob.glob(os.path.join(self.work, "*.pdf")) +
                          glob.glob(os.path.join(self.work, "*", "*.pdf")), 10 * SLOW, 0.1)
        if not pdfs:
            raise Failure("printing made no PDF file")
        pdf = pdfs[0]
        self.settled(pdf)
        if os.path.dirname(pdf) != self.disk:
            raise Failure(f"printed to {pdf}, not in the program's folder")
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, timeout=30)
        if info.returncode != 0:
            raise Failure(f"pdfinfo does not read {pdf}")
        if not any(line.split() == ["Pages:", "1"] for line in info.stdout.splitlines()):
            raise Failure(f"{pdf}: not one page: {info.stdout}")
        printed = os.path.join(self.work, "printed")
        subprocess.run(["pdftoppm", "-r", "100", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, printed],
                       check=True, timeout=60)
        shutil.copy(printed + ".png", os.path.join(self.artefacts, "chart_actions_printed.png"))
        self.curves(printed + ".png", 400)
        self.focus(main)

        say("Ctrl+P again, over that file, on a full disk: a box says so, the file kept")
        filler = os.path.join(self.disk, "filler")
        if self.tmpfs:
            fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o600)
            try:
                while os.write(fd, b"\0" * 4096):
                    pass
            except OSError:
                pass
            os.close(fd)
            if os.statvfs(self.disk).f_bavail > 0:
                raise Failure("the tmpfs is not full")
        else:
            before = self.limit(4096)
        with open(pdf, "rb") as f:
            kept = hashlib.md5(f.read()).hexdigest()
        self.keys("ctrl+p")
        print_dialog = self.window("印刷")
        self.focus(print_dialog)
        self.keys("Return")
        # The dialog asks whether to replace the file, in a box of its title.
        question = wait_until(lambda: next((w for w in self.desktop.windows(self.pid)
                                            if w.title == "印刷" and w.id != print_dialog.id), None), 10 * SLOW, 0.1)
        if not question:
            raise Failure(f"no question whether to replace {pdf}")
        self.focus(question)
        self.keys("y")
        box = self.window("印刷エラー")
        self.shot("print_failed")
        with open(pdf, "rb") as f:
            if hashlib.md5(f.read()).hexdigest() != kept:
                raise Failure("the file printed over on a full disk changed")
        if subprocess.run(["pdfinfo", pdf], capture_output=True, timeout=30).returncode != 0:
            raise Failure(f"pdfinfo does not read {pdf} after the failed print")
        if self.leftovers(self.disk):
            raise Failure(f"a temporary file was left beside {pdf}")
        self.focus(box)
        self.keys("Return")
        self.gone("印刷エラー")
        if self.tmpfs:
            os.remove(filler)
        else:
            resource.prlimit(self.pid, resource.RLIMIT_FSIZE, before)
        self.focus(main)

        say("Ctrl+C: the chart on the clipboard")
        self.keys("ctrl+c")

        def clipboard(target):
            r = self.desktop.run(["xclip", "-selection", "clipboard", "-t", target, "-o"])
            return r.stdout if r.returncode == 0 else ""

        if not wait_until(lambda: "image/png" in clipboard("TARGETS").split(), 10 * SLOW, 0.1):
            raise Failure("the clipboard offers no image")
        copied = os.path.join(self.work, "clipboard.png")
        with open(copied, "wb") as f:
            f.write(subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=self.desktop.env,
                                   capture_output=True, timeout=10).stdout)
        self.curves(copied, 300)
        for target in ("UTF8_STRING", "text/plain;charset=utf-8"):
            text = clipboard(target)
            if "1990年5月12日" not in text:
                raise Failure(f"the clipboard's text as {target} is not the sentence: {text}")

        say("Ctrl+X")
        self.keys("ctrl+x")
        code = self.program.wait(10 * SLOW)
        if code is None:
            raise Failure("the program is still running after Ctrl+X")
        if code != 0:
            raise Failure(f"exit code {code}")


def main():
    if len(sys.argv) != 3:
        print("usage: test_chart_actions.py PROGRAM ARTEFACT_DIR", file=sys.stderr)
        return 2
    # As root, a mount namespace of its own, for the tmpfs.
    if os.getuid() == 0 and NAMESPACE not in os.environ and \
            subprocess.run(["unshare", "-m", "--propagation", "private", "true"], capture_output=True).returncode == 0:
        return subprocess.run(["unshare", "-m", "--propagation", "private", sys.executable] + sys.argv,
                              env=dict(os.environ, **{NAMESPACE: "1"})).returncode
    program, artefacts = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(artefacts, exist_ok=True)
    with tempfile.TemporaryDirectory() as work, Processes() as processes:
        disk = os.path.join(work, "disk")
        os.mkdir(disk)
        tmpfs = NAMESPACE in os.environ and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=16m", "tmpfs", disk], capture_output=True).returncode == 0
        try:
            _, display = driver.start_xvfb(processes)
            scenario = Scenario(program, artefacts, processes, display, work, tmpfs)
            try:
                scenario.run()
            except Failure as e:
                say("FAILED: " + str(e))
                print(scenario.program.output(), flush=True)
                scenario.shot("failed")
                return 1
        finally:
            processes.__exit__(None, None, None)
            if tmpfs:
                subprocess.run(["umount", "-l", disk])
    say("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
