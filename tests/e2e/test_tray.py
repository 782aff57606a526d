"""Velmor in the notification area as a player meets it: the icon's tooltip
follows the service's state file through a real download, a notification
tells that the patch was applied, and the menu's commands reach the service
and the configurator.

Wine's shell shows the icon in its standalone tray window, each icon's
tooltip and each notification as a tool of a tooltip window; the test's
driver (tools/traydriver.cpp) reads them, opens the menu as the shell would
and presses its mnemonic keys. Wine's shell reports no click on a
notification: the driver sends the one Windows sends."""

import os
import pathlib
import shutil

import pytest

from conftest import BUILD, prefix_processes, wait_until
from configurator_bed import VELMORCFG_EXE
from patching_bed import bed  # noqa: F401 (bed is a fixture)

TRAY_EXE = pathlib.Path(os.environ.get("VELMOR_TRAY_EXE", BUILD / "tray" / "Velmortray.exe"))
TRAYDRIVER = pathlib.Path(os.environ.get("VELMOR_TRAYDRIVER", BUILD / "tests" / "e2e" / "traydriver.exe"))
MiB = 1 << 20


class Tray:
    """Velmortray.exe started from the service's folder, as the Run key
    starts it at logon."""

    def __init__(self, wine, folder):
        self.wine = wine
        self.exe = folder / "Velmortray.exe"
        shutil.copy2(TRAY_EXE, self.exe)
        self.process = None

    def start(self):
        self.process = self.wine.popen(self.exe, cwd=self.exe.parent)
        wait_until(lambda: self.tooltip() is not None, 30, 0.2, "the tray's icon")

    def drive(self, *args):
        result = self.wine.run(TRAYDRIVER, *args)
        assert result.returncode == 0, result
        return result.stdout.decode("utf-8").splitlines()

    def tools(self):
        """(shown, text) of every tool of the shell's tooltip windows."""
        tools = []
        for line in self.drive("tips"):
            shown, _, text = line.split("|", 2)
            tools.append((shown == "1", text.replace("\\n", "\n")))
        return tools

    def tooltip(self):
        """The icon's tooltip: the one tool that begins with the product."""
        for _, text in self.tools():
            if text.startswith("Velmor"):
                return text
        return None

    def notifications(self):
        return [text for shown, text in self.tools() if shown and not text.startswith("Velmor")]

    def program_runs(self, name):
        return any(name.encode() in cmdline for _, cmdline in prefix_processes(self.wine.prefix))

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(30)


@pytest.fixture
def tray(wine, velmor):
    for program in (TRAY_EXE, TRAYDRIVER, VELMORCFG_EXE):
        if not program.exists():
            pytest.exit(f"build output missing: {program} (build the windows preset first)", returncode=2)
    program = Tray(wine, velmor.dir)
    yield program
    program.stop()


def set_download_limit(velmor, kib):
    config = velmor.dir / "Velmor.cfg"
    config.write_text(config.read_text().replace(
        "  <games>", f"  <download_limit>{kib}</download_limit>\n  <games>", 1))


def test_the_icon_follows_a_download_and_tells_when_the_patch_is_applied(bed, velmor, tray, wine):
    # What the player finds at logon is no news.
    (velmor.dir / "Velmor.state").write_text(
        '<velmor_state><game name="Demo Game" version="0.9" outcome="Patching failed" '
        'detail="The launcher wrote an error" /></velmor_state>')
    tray.start()
    assert tray.tooltip() == "Velmor\nDemo Game: Patching failed"
    assert tray.notifications() == []

    # 4 MiB at 512 KiB/s: the state file follows the download for 8 s.
    bed.add_game(client_ver="0.9")
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 4 * MiB)
    bed.write_config()
    set_download_limit(velmor, 512)
    velmor.install()
    velmor.start()

    seen = set()

    def applied():
        tooltip = tray.tooltip() or ""
        seen.add(tooltip)
        return "Demo Game: Patching done" in tooltip
    wait_until(applied, 120, 0.5, "the tooltip to say the patch was applied")
    downloading = [tip for tip in seen if tip.startswith("Velmor\nDemo Game: Downloading ")]
    assert downloading, seen
    assert all(tip.endswith(" %") for tip in downloading), downloading

    wait_until(lambda: "A patch was applied: the game is now at version 0.10." in tray.notifications(),
               30, 0.5, "the notification")
    # The notification is one, not a modal box: the service's own message
    # to the player stays as it was.
    assert bed.wait_message("Patching done")


def test_the_menu_asks_for_a_check_and_opens_the_configuration(velmor, tray, wine):
    (velmor.dir / "Velmor.state").write_text(
        '<velmor_state><game name="Demo Game" version="0.9" outcome="No new patch" /></velmor_state>')
    shutil.copy2(VELMORCFG_EXE, velmor.dir / "Velmorcfg.exe")
    velmor.write_config('<?xml version="1.0" encoding="UTF-8"?><velmor><games/></velmor>')
    velmor.install()
    velmor.start()
    tray.start()

    # The service's own control code, which the player's rights may send.
    log_before = len(velmor.log())
    assert tray.drive("menu")[0].startswith("menu=")
    tray.drive("choose", "c")
    velmor.wait_for_log("ServiceController", "^200$", start=log_before)

    # The configuration, from the menu and from a notification's click.
    for how in (("menu", "o"), ("click",)):
        if how[0] == "menu":
            tray.drive("menu")
            tray.drive("choose", how[1])
        else:
            tray.drive(*how)
        wait_until(lambda: tray.program_runs("Velmorcfg.exe"), 30, 0.2, f"the configurator from {how}")
        for pid, cmdline in prefix_processes(wine.prefix):
            if b"Velmorcfg.exe" in cmdline:
                os.kill(pid, 9)
        wait_until(lambda: not tray.program_runs("Velmorcfg.exe"), 30, 0.2, "the configurator to end")

    # Exit: the program ends and its icon goes.
    tray.drive("menu")
    tray.drive("choose", "x")
    assert tray.process.wait(30) == 0
    wait_until(lambda: tray.tooltip() is None, 30, 0.2, "the icon to go")
