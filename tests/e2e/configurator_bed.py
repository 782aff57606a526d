"""Test bed for the configurator: the real Velmorcfg.exe in the Wine session,
driven from outside by our driver program (tests/configurator/driver).

Fixtures
--------
configurator (test)  A Configurator for the velmor test folder: .start(),
                     .driver (Driver), .main (window handle) and helpers to
                     read panels, texts and states and to click.
"""

import os
import pathlib
import queue
import shutil
import struct
import subprocess
import threading
import time
import zlib

import pytest

from conftest import BUILD, wait_until

VELMORCFG_EXE = pathlib.Path(os.environ.get("VELMOR_CFG_EXE", BUILD / "configurator" / "Velmorcfg.exe"))
CFG_DRIVER = pathlib.Path(os.environ.get("VELMOR_CFG_DRIVER", BUILD / "tests" / "configurator" / "cfgdriver.exe"))

MAIN_TITLE = "Velmor - Configurator"

# Component ids of the two windows.
PANEL = 100
MEM_LOG, BTN_START, BTN_STOP, BTN_INSTALL, BTN_UNINSTALL, BTN_CHECK_NOW = 110, 121, 122, 123, 124, 125
BTN_SAVE, CB_GAME, BTN_CONFIG, LV_STATES = 130, 141, 142, 160
EDT_GAME_DIR, BTN_PATH, CB_REGION, SE_INTERVAL = 201, 202, 204, 206
BTN_OK, BTN_CANCEL, MEM_LAUNCHER, DLG_LOG, CB_TRUST_LAUNCHER = 208, 209, 211, 212, 213
IDOK, IDCANCEL, IDRETRY = 1, 2, 4
# When patches download: the hours and the three switches.
CB_DOWNLOAD_HOURS, EDT_HOURS_START, EDT_HOURS_END = 180, 181, 183
CB_ON_BATTERY, CB_ON_METERED, CB_WAKE_FOR_DOWNLOAD = 184, 185, 186


def _unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "r": "\r", "n": "\n", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class Driver:
    """One driver process; each command answers one line."""

    # A window that stops answering its messages holds the driver's call: the
    # command fails after this long instead of holding the test for ever.
    ANSWER_TIMEOUT = 60

    def __init__(self, wine):
        self.process = subprocess.Popen(["wine", str(CFG_DRIVER)], env=wine.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        encoding="latin-1")
        self._answers = queue.Queue()
        threading.Thread(target=self._read_answers, daemon=True).start()

    def _read_answers(self):
        for line in self.process.stdout:
            self._answers.put(line)
        self._answers.put("")

    def __call__(self, *fields):
        self.process.stdin.write("\t".join(str(f) for f in fields) + "\n")
        self.process.stdin.flush()
        try:
            answer = self._answers.get(timeout=self.ANSWER_TIMEOUT)
        except queue.Empty:
            self.process.kill()
            raise AssertionError(f"driver {fields}: no answer in {self.ANSWER_TIMEOUT} s") from None
        status, _, result = answer.rstrip("\r\n").partition("\t")
        if status != "OK":
            raise AssertionError(f"driver {fields}: {status} {result}")
        return _unescape(result)

    def windows(self):
        """class:title of every visible top-level window, for a failure's
        message."""
        try:
            return self("windows")
        except (AssertionError, OSError) as error:
            return f"(not known: {error})"

    def wait(self, predicate, timeout, interval, what):
        """wait_until, whose failure names the windows shown instead of the
        one awaited (a box in its place, most often)."""
        try:
            return wait_until(predicate, timeout, interval, what)
        except AssertionError as timed_out:
            raise AssertionError(f"{timed_out}; windows shown: {self.windows()}") from None

    def wait_for_window(self, title, timeout, interval, what, window_class=""):
        return self.wait(lambda: self("find", title, window_class), timeout, interval, what)

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def bmp_to_png(bmp_path, png_path):
    """A 24-bit bottom-up BMP as PNG, without an imaging library."""
    data = pathlib.Path(bmp_path).read_bytes()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = data[offset + y * stride: offset + y * stride + width * 3]
        rgb = bytearray(len(row))
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::3], row[1::3], row[0::3]
        rows.append(b"\0" + bytes(rgb))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    pathlib.Path(png_path).write_bytes(png)


class Configurator:
    def __init__(self, wine, velmor, host):
        self.wine = wine
        self.velmor = velmor
        self.dir = velmor.dir
        shutil.copy2(VELMORCFG_EXE, self.dir / "Velmorcfg.exe")
        self.set_host(host)
        self.driver = Driver(wine)
        self.process = None
        self.main = None

    def set_host(self, host):
        (self.dir / "Velmorcfg.ini").write_bytes(f"[Velmorcfg]\r\nHost={host}\r\n".encode())

    def launch(self):
        self.process = self.wine.popen(self.dir / "Velmorcfg.exe", cwd=self.dir)

    def wait_main(self, timeout=60):
        self.main = self.driver.wait_for_window(MAIN_TITLE, timeout, 0.1, "the main window")
        return self.main

    def start(self, timeout=60):
        self.launch()
        return self.wait_main(timeout)

    def message(self, title, timeout=30):
        """The text of a message box with that caption, once it shows."""
        return self.driver.wait(lambda: self.driver("message", title), timeout, 0.1, f"message box {title!r}")

    def top_level(self, window):
        """(class, title, visible) of every top-level window of the process
        that owns window, hidden ones too (Wine gives each process a hidden
        "Default IME" window)."""
        text = self.driver("toplevel", window)
        found = []
        for entry in text.split("\t") if text else []:
            rest, _, visible = entry.rpartition(":")
            kind, _, title = rest.partition(":")
            found.append((kind, title, visible == "1"))
        return found

    def press(self, title, button=IDOK):
        self.driver("press", title, button)

    # -- the main window
    def panel(self, index):
        return self.driver("panel", self.main, index).lstrip("\t")

    def text(self, component, window=None):
        return self.driver("text", window or self.main, component)

    def items(self, component, window=None):
        text = self.driver("items", window or self.main, component)
        return text.split("\t") if text else []

    def rows(self, component, window=None):
        """A list view's rows, each a list of its columns."""
        text = self.driver("rows", window or self.main, component)
        return [row.split("\t") for row in text.split("\n")] if text else []

    def hover(self, component, row, column, window=None):
        """The mouse onto a list view's cell."""
        self.driver("hover", window or self.main, component, row, column)

    def tips(self, window=None):
        """The texts of the tooltips shown by the process of window."""
        text = self.driver("tips", window or self.main)
        return text.split("\t") if text else []

    def enabled(self, component, window=None):
        return self.driver("enabled", window or self.main, component) == "1"

    def click(self, component, window=None):
        self.driver("click", window or self.main, component)

    def tick(self, component, window):
        """A click on a check box, which toggles it."""
        self.driver("tick", window, component)

    def ticked(self, component, window):
        return self.driver("ticked", window, component) == "1"

    def log(self, window=None, component=MEM_LOG):
        text = self.text(component, window)
        return text.split("\r\n") if text else []

    def wait_log(self, line, timeout=30, window=None, component=MEM_LOG):
        wait_until(lambda: line in self.log(window, component), timeout, 0.1, f"log line {line!r}")

    def screenshot(self, window, png_path):
        bmp = pathlib.Path(png_path).with_suffix(".bmp")
        bmp.parent.mkdir(parents=True, exist_ok=True)
        self.driver("screenshot", window, self.wine.win_path(bmp))
        bmp_to_png(bmp, png_path)
        bmp.unlink()

    def close(self):
        if self.process and self.process.poll() is None:
            if self.main:
                self.driver("close", self.main)
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
        return self.process.returncode if self.process else None

    def shutdown(self):
        self.close()
        self.driver.close()


@pytest.fixture(scope="session")
def self_drawn_frames(wine):
    # Xvfb has no window manager: Wine draws the frames and captions itself,
    # so that screenshots show them.
    wine.run("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f",
             check=True)


@pytest.fixture
def configurator(wine, velmor, nginx, self_drawn_frames):
    tool = Configurator(wine, velmor, f"127.0.0.1:{nginx.port}")
    yield tool
    tool.shutdown()
