"""The configurator end to end: the real Velmorcfg.exe beside the real
Velmor.exe under Wine, nginx playing the maker's web server and the patch
servers, driven through its windows by our driver program.

The shell's folder browser is a real dialog too: the driver selects a folder
in it (BFFM_SETSELECTIONA, as the browser's own callback does) and presses
its OK button, so the configurator's BrowseCallback decides about that
button and the chosen folder comes back through SHBrowseForFolderA.
"""

import getpass
import os
import pathlib
import re
import socket
import subprocess
import time
import xml.etree.ElementTree as ElementTree

import pytest

from conftest import REPO, RUNNING, STOP_PENDING, STOPPED, wait_until
from configurator_bed import (IDCANCEL, IDOK, IDRETRY, BTN_CANCEL, BTN_CHECK_NOW, BTN_CONFIG, BTN_INSTALL, BTN_OK, BTN_PATH, BTN_SAVE, BTN_START,
                              BTN_STOP, BTN_UNINSTALL, CB_GAME, CB_REGION, CB_TRUST_LAUNCHER, CFG_DRIVER, DLG_LOG,
                              EDT_GAME_DIR, LV_STATES, MEM_LAUNCHER, MEM_LOG, SE_INTERVAL, VELMORCFG_EXE, configurator,  # noqa: F401
                              self_drawn_frames)  # noqa: F401
from configurator_bed import (CB_DOWNLOAD_HOURS, CB_ON_BATTERY, CB_ON_METERED, CB_WAKE_FOR_DOWNLOAD,
                              EDT_HOURS_END, EDT_HOURS_START)
from patching_bed import TEST_LAUNCHER, PatchingBed

pytestmark = pytest.mark.skipif(not (VELMORCFG_EXE.exists() and CFG_DRIVER.exists()),
                                reason="Velmorcfg.exe or cfgdriver.exe not built")

SCREENSHOTS = REPO / "docs" / "screenshots"
BROWSER = "Browse for Folder"

DEFINITIONS = """<?xml version="1.0" encoding="UTF-8"?>
<velmorcfg>
  <games>
    <game name="Ashes of Quorvane"><launcher>QLauncher</launcher><exe>ashes.exe</exe></game>
    <note name="not a game" />
    <game name="Tides of Quorvane"><launcher>TLauncher</launcher><exe>tides.exe</exe></game>
  </games>
</velmorcfg>
"""


def feed(base, count=2):
    items = "".join(f"<item><title>q_0.{10 + i}_0.9_client.pkg</title><link>{base}files/q{i}.pkg</link></item>"
                    for i in range(count))
    return f'<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel><title>Q</title>{items}</channel></rss>'


def serve(nginx, path, text):
    target = nginx.root / path
    target.parent.mkdir(parents=True, exist_ok=True)
    for folder in [target.parent, *target.parent.parents]:
        if folder == nginx.root.parent:
            break
        folder.chmod(0o755)
    target.write_text(text, encoding="latin-1")
    target.chmod(0o644)


def game_folder(velmor, servers, launcher=False):
    """The game's folder; with launcher, the test launcher patches it."""
    # Short names: Wine's folder browser does not find its way down to
    # folders with long names.
    folder = velmor.wine.root / ("g" + velmor.dir.name[-8:]) / "Ashes"
    (folder / "Updates").mkdir(parents=True, exist_ok=True)
    (folder / "QLauncher.exe").write_bytes(TEST_LAUNCHER.read_bytes() if launcher else b"MZ")
    urls = "".join(f"<item>{url}</item>" for url in servers)
    (folder / "QLauncher.cfg").write_text(
        f'<?xml version="1.0"?><info><client_ver>0.9</client_ver><region>eu</region>'
        f"<patch_info_urls>{urls}</patch_info_urls></info>", encoding="latin-1")
    return folder


def configuration(velmor, base, ashes_fields):
    """Velmor.cfg with the first game's entry, holding ashes_fields, and the
    second game's, which every save must keep as it was."""
    config = velmor.dir / "Velmor.cfg"
    config.write_text(f"<velmor><velmorurl>{base}software/Velmor/</velmorurl><games>"
                      f'<game name="Ashes of Quorvane">{ashes_fields}</game>'
                      f'<game name="Tides of Quorvane"><path>C:\\Games\\Tides</path>'
                      f"<patch_info_url>{base}na/</patch_info_url><interval>30</interval></game></games></velmor>")
    return config


def saved_games(config):
    """Each saved game's fields by name, by the game's name."""
    root = ElementTree.fromstring(config.read_bytes())
    return {game.get("name"): {field.tag: field.text for field in game} for game in root.find("games")}


def open_dialog(tool, game):
    tool.click(BTN_CONFIG)
    return tool.driver.wait_for_window(f"Velmor - Configuration - {game} configurator", 30, 0.1, "the game dialog")


def test_configure_save_install_stop_uninstall(configurator, velmor, nginx):
    tool = configurator
    # The patch comes slowly enough for the list to show its download.
    nginx.restart("location /Eu/files/ { limit_rate 1m; }\n")
    base = nginx.url("")
    serve(nginx, "software/Velmor/Velmorcfg.cfg", DEFINITIONS)
    for region in ("na", "Eu", "EU"):
        serve(nginx, f"{region}/rss/index.xml", feed(nginx.url(region + "/")))
    # The step the service's first run will take.
    serve(nginx, "Eu/files/q_0.11_0.9_client.pkg", "patch " * (1 << 20))
    folder = game_folder(velmor, [base + "na/", base + "Eu", base + "asia/"], launcher=True)

    # First start in an empty folder.
    tool.start()
    assert (velmor.dir / "Velmorcfg.cfg").read_text() == DEFINITIONS
    assert not (velmor.dir / "Velmorcfg.tmp").exists()
    assert not (velmor.dir / "Velmor.cfg").exists()
    assert tool.items(CB_GAME) == ["Ashes of Quorvane", "Tides of Quorvane"]
    assert tool.text(CB_GAME) == "Ashes of Quorvane"
    assert tool.text(BTN_CONFIG) == "Setup Ashes of Quorvane"
    assert not tool.enabled(BTN_SAVE)
    assert tool.enabled(BTN_INSTALL)
    assert [tool.panel(i) for i in range(6)] == ["Velmor", "Not installed", "Status", "", "PID", ""]
    assert tool.driver("rect", tool.main).split("\t")[:2] == ["760", "437"]
    ua = [line for line in nginx.access_log() if "Velmorcfg.cfg" in line]
    assert ua and "ua=Mozilla/3.0 (compatible; Indy Library)" in ua[0]

    assert tool.close() == 0

    # Configure the game. Wine's folder browser cannot be steered to a folder
    # reliably from outside (it ends on the drive root), so the folder comes
    # stored in the entry: the dialog loads it through LoadLauncherSettings,
    # the code that runs after the browser returns, and the browser opened
    # on it shows that BrowseCallback enables OK for a folder with the
    # launcher. The stored server differs from the list in letter case.
    (velmor.dir / "Velmor.cfg").write_text(
        f"<velmor><velmorurl>{base}software/Velmor/</velmorurl><games>"
        f'<game name="Ashes of Quorvane"><path>{tool.wine.win_path(folder)}</path>'
        f"<patch_info_url>{base}EU/</patch_info_url><interval>45</interval></game></games></velmor>")
    tool.start()
    dialog = open_dialog(tool, "Ashes of Quorvane")
    assert tool.driver("rect", dialog).split("\t")[:2] == ["624", "442"]
    assert tool.text(EDT_GAME_DIR, dialog) == tool.wine.win_path(folder)
    assert tool.text(SE_INTERVAL, dialog) == "45"
    assert tool.items(CB_REGION, dialog) == [base + "na/", base + "Eu/", base + "asia/"]
    assert tool.text(CB_REGION, dialog) == base + "Eu/"
    # Wine makes every file's owner the user whose rights the configurator
    # has, so what the launcher rests on is always named as changeable: the
    # launcher, its folder, Updates and each folder above, as the service
    # names them, by the account's name, which Wine makes of the computer's
    # and the user's.
    account = socket.gethostname().split(".")[0].upper()[:15] + "\\" + getpass.getuser()
    changeable = (f" can be changed by accounts that are not administrators ({account}), and the game's "
                  "launcher runs with the service's rights")
    renamable = f" lets accounts that are not administrators rename or remove it or what it holds ({account}"
    game_dir = tool.wine.win_path(folder)
    parts = game_dir.split("\\")
    above = ["\\".join(parts[:count]) + ("\\" if count == 1 else "") for count in range(len(parts) - 1, 0, -1)]
    shown = tool.log(dialog, DLG_LOG)
    # A folder above may also be everyone's to write (/tmp is).
    assert [line.split(" lets ")[0] for line in shown if renamable in line] == above
    assert sorted(line for line in shown if renamable not in line) == sorted([
        base + "Eu/files/q0.pkg", base + "Eu/files/q1.pkg",
        game_dir + "\\QLauncher.exe" + changeable, game_dir + changeable, game_dir + "\\Updates" + changeable])
    assert tool.log(dialog, MEM_LAUNCHER) == ["client_ver=0.9", "region=eu", "patch_info_urls:",
                                              " " + base + "na/", " " + base + "Eu", " " + base + "asia/"]
    assert tool.enabled(BTN_OK, dialog)
    tool.click(BTN_PATH, dialog)
    browser = tool.driver.wait_for_window(BROWSER, 30, 0.1, "the folder browser", "#32770")
    wait_until(lambda: tool.enabled(IDOK, browser), 30, 0.1, "the browser's OK for the game folder")
    tool.press(BROWSER, IDCANCEL)
    wait_until(lambda: not tool.driver("find", BROWSER, "#32770"), 30, 0.1, "the browser to close")
    assert tool.text(EDT_GAME_DIR, dialog) == tool.wine.win_path(folder)
    if os.environ.get("VELMOR_SCREENSHOTS"):
        tool.screenshot(dialog, SCREENSHOTS / "game-dialog.png")
    tool.driver("settext", dialog, SE_INTERVAL, "90")
    # Under Wine the launcher counts as changeable by others: the service
    # starts it only with the administrator's allowance.
    tool.tick(CB_TRUST_LAUNCHER, dialog)
    wait_until(lambda: tool.ticked(CB_TRUST_LAUNCHER, dialog), 30, 0.1, "the allowance ticked")
    tool.click(BTN_OK, dialog)
    tool.wait_log("Ashes of Quorvane configuration updated")
    assert tool.driver("visible", dialog) == "0"
    assert tool.enabled(BTN_SAVE)
    tool.click(BTN_SAVE)
    tool.wait_log("Configuration saved")
    assert not tool.enabled(BTN_SAVE)
    assert tool.enabled(BTN_INSTALL)
    saved = (velmor.dir / "Velmor.cfg").read_bytes()
    assert b"\r\n" in saved and b"\n" not in saved.replace(b"\r\n", b"")
    assert f"<patch_info_url>{base}Eu/</patch_info_url>".encode() in saved
    assert b"<interval>90</interval>" in saved
    assert b"<trust_launcher>1</trust_launcher>" in saved

    # Install: the service program's switches, then the service runs.
    tool.click(BTN_INSTALL)
    wait_until(lambda: tool.panel(3) == "Running", 60, 0.2, "the service to run")
    assert tool.panel(1) == "Installed"
    assert velmor.state() == RUNNING
    assert tool.panel(5) == str(velmor.pid())
    assert tool.enabled(BTN_STOP) and not tool.enabled(BTN_START)
    assert tool.enabled(BTN_UNINSTALL) and not tool.enabled(BTN_INSTALL)
    # The service's first run downloads the patch, and the list follows it
    # from the state file: the share, the bytes, the rate and the time left.
    shares, held, rated = [], [], []
    def downloading():
        text = (velmor.dir / "Velmor.state").read_text() if (velmor.dir / "Velmor.state").exists() else ""
        found = re.search(r'outcome="Downloading" .*held="(\d+)" size="6291456"', text)
        if found:
            held.append(int(found.group(1)))
        rows = tool.rows(LV_STATES)
        if rows and rows[0][3].startswith("Downloading "):
            shares.append(int(rows[0][3].split(" ")[1]))
            # No rate before a second has passed.
            assert re.fullmatch(r"\d+\.\d of 6\.0 MB(, \d+(\.\d)? [KM]B/s(, .* left)?)?", rows[0][5]), rows[0]
            rated.append("B/s" in rows[0][5])
        return len(set(shares)) >= 2 and len(set(held)) >= 2 and any(rated)
    wait_until(downloading, 60, 0.3, "two steps of the download in the list and in Velmor.state")
    assert shares == sorted(shares) and held == sorted(held)
    if os.environ.get("VELMOR_SCREENSHOTS"):
        tool.screenshot(tool.main, SCREENSHOTS / "main-window-download.png")
    # It patches the game and writes its state beside the log, where the
    # window's state list reads it.
    state = velmor.dir / "Velmor.state"
    wait_until(lambda: state.exists() and 'outcome="Patching done"' in state.read_text(), 120, 0.5,
               "the patched run in Velmor.state")
    assert 'name="Ashes of Quorvane" version="0.11"' in state.read_text()
    if os.environ.get("VELMOR_SCREENSHOTS"):
        time.sleep(2)  # the list follows the file with the status check, once a second
        tool.screenshot(tool.main, SCREENSHOTS / "main-window.png")

    # Maximised, the state list and the log share the height gained, and
    # widen with the window.
    def placed(component):
        return [int(v) for v in tool.driver("childrect", tool.main, component).split("\t")]
    before = {c: placed(c) for c in (LV_STATES, MEM_LOG)}
    tool.driver("maximize", tool.main)
    wait_until(lambda: int(tool.driver("rect", tool.main).split("\t")[0]) > 760, 10, 0.1, "the window maximised")
    after = {c: placed(c) for c in (LV_STATES, MEM_LOG)}
    client = [int(v) for v in tool.driver("rect", tool.main).split("\t")[:2]]
    for c in (LV_STATES, MEM_LOG):
        assert after[c][2] == before[c][2] + client[0] - 760, (c, before[c], after[c], client)
        assert after[c][3] > before[c][3] + 100, (c, before[c], after[c], client)
    assert after[LV_STATES][1] + after[LV_STATES][3] < after[MEM_LOG][1]
    if os.environ.get("VELMOR_SCREENSHOTS"):
        time.sleep(2)  # the maximised window's first paint
        tool.screenshot(tool.main, SCREENSHOTS / "main-window-maximised.png")

    # Stop. Our service stops within the first check under Wine, so the
    # pending display ("Stopping...", 250 ms passes) is covered by the unit
    # tests; here the end state counts.
    tool.click(BTN_STOP)
    seen = []
    def stopped():
        seen.append(tool.panel(3))
        return seen[-1] == "Not running"
    wait_until(stopped, 60, 0.02, "the service to stop")
    assert set(seen) <= {"Running", "Stopping...", "Not running"}
    assert tool.enabled(BTN_START) and not tool.enabled(BTN_STOP)
    assert tool.panel(5) == ""

    # Uninstall.
    tool.click(BTN_UNINSTALL)
    wait_until(lambda: tool.panel(1) == "Not installed", 60, 0.2, "the service to go")
    assert not velmor.installed()
    assert tool.enabled(BTN_INSTALL)
    assert tool.close() == 0


def test_a_cut_cell_of_the_state_list_shows_its_whole_text_in_a_tooltip(configurator, velmor, nginx):
    tool = configurator
    serve(nginx, "software/Velmor/Velmorcfg.cfg", DEFINITIONS)
    detail = ("DESKTOP\\alice may not write C:\\Games\\Ashes of Quorvane\\Updates: the launcher cannot patch "
              "the game as that player")
    (velmor.dir / "Velmor.state").write_text(
        f'<velmor_state><game name="Ashes of Quorvane" version="0.9" last_check="1765823400" '
        f'outcome="Launcher not trusted" next_check="1765830600" detail="{detail}" /></velmor_state>',
        encoding="latin-1")
    tool.start()
    wait_until(lambda: tool.rows(LV_STATES), 30, 0.1, "the state list's row")
    assert tool.rows(LV_STATES)[0][5] == detail
    assert tool.tips() == []

    # The Details column cuts the text: resting on it, the mouse brings it
    # whole.
    tool.hover(LV_STATES, 0, 5)
    tool.driver.wait(lambda: tool.tips() == [detail], 10, 0.1, "the tooltip with the whole detail")
    if os.environ.get("VELMOR_SCREENSHOTS"):
        tool.screenshot(tool.main, SCREENSHOTS / "main-window-tooltip.png")

    # The version fits its column: the tip shown goes, and none comes.
    tool.hover(LV_STATES, 0, 1)
    wait_until(lambda: tool.tips() == [], 10, 0.1, "the tooltip gone")
    time.sleep(2)
    assert tool.tips() == []
    assert tool.close() == 0


@pytest.mark.parametrize("old", [None, '<velmorcfg><games><game name="Old Game"><launcher>L</launcher></game>'
                                        "</games></velmorcfg>"], ids=["first start", "old definitions"])
def test_definitions_server_down_shows_one_box(configurator, velmor, old):
    tool = configurator
    if old:
        (velmor.dir / "Velmorcfg.cfg").write_text(old)
    # Nothing listens there, as on a first start without network.
    tool.set_host("127.0.0.1:9")
    tool.launch()
    caption = "Failed downloading game definitions"
    box = tool.message(caption)
    # Why, in the client's words, and what to do.
    assert box.startswith("Couldn't download game definitions from 127.0.0.1:9: "), box
    assert "\r\n\r\nCheck that this computer is online and can reach 127.0.0.1:9, then choose Retry. " in box
    assert box.endswith("Cancel goes on with the games downloaded before." if old else
                        "Cancel goes on without games: none can be set up until they are downloaded.")
    # The status timer runs from the window's creation: its ticks come while
    # the box is open.
    time.sleep(3.5)
    boxes = [w for w in tool.top_level(tool.driver("find", caption, "#32770")) if w[0] == "#32770"]
    assert boxes == [("#32770", caption, True)]
    tool.press(caption, IDCANCEL)
    tool.wait_main()
    assert tool.panel(1) == "Not installed"
    if old:
        assert tool.items(CB_GAME) == ["Old Game"]
        assert tool.text(BTN_CONFIG) == "Setup Old Game"
        assert (velmor.dir / "Velmorcfg.cfg").read_text() == old
    else:
        assert not tool.enabled(CB_GAME)
        assert tool.text(BTN_CONFIG) == "No game definitions loaded"
        assert not (velmor.dir / "Velmorcfg.cfg").exists()
    assert not (velmor.dir / "Velmorcfg.tmp").exists()
    assert [w[0] for w in tool.top_level(tool.main) if w[2]] == ["VelmorForm"]
    assert tool.close() == 0


def test_retry_after_a_failed_definitions_download_lists_the_games(configurator, velmor, nginx):
    tool = configurator
    # The server answers, but has no definitions yet.
    tool.launch()
    caption = "Failed downloading game definitions"
    box = tool.message(caption)
    assert box.startswith(f"Couldn't download game definitions from {nginx.url('').split('/')[2]}: "
                          "HTTP/1.1 404 Not Found."), box
    if os.environ.get("VELMOR_SCREENSHOTS"):
        tool.screenshot(tool.driver("find", caption, "#32770"), SCREENSHOTS / "definitions-failed.png")
    # They come; Retry takes them.
    serve(nginx, "software/Velmor/Velmorcfg.cfg", DEFINITIONS)
    tool.press(caption, IDRETRY)
    tool.wait_main()
    assert tool.items(CB_GAME) == ["Ashes of Quorvane", "Tides of Quorvane"]
    assert (velmor.dir / "Velmorcfg.cfg").read_text() == DEFINITIONS
    assert not tool.driver("find", caption, "#32770")
    assert tool.close() == 0


def test_with_the_publishers_key_only_signed_definitions_are_kept(configurator, velmor, nginx, tmp_path):
    tool = configurator
    private = tmp_path / "publisher-key.pem"
    subprocess.run(["openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", private], check=True)
    subprocess.run(["openssl", "ec", "-in", private, "-pubout", "-out", velmor.dir / "publisher.pem"], check=True,
                   stderr=subprocess.DEVNULL)
    # Bytes past ASCII: what is checked is what the server sent.
    signed = DEFINITIONS.replace("Tides", "Tid\u00e9s")
    (tmp_path / "Velmorcfg.cfg").write_text(signed, encoding="latin-1")
    subprocess.run(["openssl", "dgst", "-sha256", "-sign", private, "-out", tmp_path / "Velmorcfg.cfg.sig",
                    tmp_path / "Velmorcfg.cfg"], check=True)
    serve(nginx, "software/Velmor/Velmorcfg.cfg", signed)
    serve(nginx, "software/Velmor/Velmorcfg.cfg.sig", (tmp_path / "Velmorcfg.cfg.sig").read_bytes().decode("latin-1"))

    tool.start()
    assert (velmor.dir / "Velmorcfg.cfg").read_bytes() == signed.encode("latin-1")
    # Kept beside them, for the service to check before it merges them.
    assert (velmor.dir / "Velmorcfg.cfg.sig").read_bytes() == (tmp_path / "Velmorcfg.cfg.sig").read_bytes()
    assert tool.items(CB_GAME)[0] == "Ashes of Quorvane"
    assert tool.close() == 0

    # One byte changed on the way: refused, and the signed copy stays.
    serve(nginx, "software/Velmor/Velmorcfg.cfg", signed.replace("Ashes", "Ashe5"))
    tool.launch()
    caption = "Failed downloading game definitions"
    assert tool.message(caption).startswith(f"Couldn't download game definitions from {nginx.url('').split('/')[2]}: "
                                            "the definitions' signature does not verify with the publisher's key.")
    tool.press(caption, IDCANCEL)
    tool.wait_main()
    assert (velmor.dir / "Velmorcfg.cfg").read_bytes() == signed.encode("latin-1")
    assert (velmor.dir / "Velmorcfg.cfg.sig").read_bytes() == (tmp_path / "Velmorcfg.cfg.sig").read_bytes()
    assert tool.items(CB_GAME)[0] == "Ashes of Quorvane"
    assert tool.close() == 0


def test_closing_the_window_while_the_service_stops_ends_the_program(configurator, velmor, nginx):
    if not TEST_LAUNCHER.exists():
        pytest.skip(f"{TEST_LAUNCHER} not built")
    tool = configurator
    # A launcher at work that ignores close requests for a while keeps the
    # service in stop pending.
    bed = PatchingBed(velmor, nginx)
    bed.add_game(outcome="none", patch_delay=600, ignore_close=30)
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.run()
    velmor.wait_for_log("TDownloader::ApplyPatches", "^Starting to patch Demo Game$", timeout=60)
    serve(nginx, "software/Velmor/Velmorcfg.cfg", (velmor.dir / "Velmorcfg.cfg").read_text(encoding="latin-1"))

    tool.start()
    wait_until(lambda: tool.panel(3) == "Running", 30, 0.2, "the running service")
    tool.click(BTN_STOP)
    wait_until(lambda: tool.panel(3) == "Stopping...", 30, 0.05, "the pending stop")
    tool.driver("close", tool.main)
    tool.process.wait(60)
    # The program ended while the service still stopped, not after it.
    assert velmor.state() == STOP_PENDING
    assert tool.process.returncode == 0
    wait_until(lambda: velmor.state() == STOPPED, 90, 0.2, "the service to stop")


def test_check_now_checks_a_game_checked_a_moment_ago_again(configurator, velmor, nginx):
    if not TEST_LAUNCHER.exists():
        pytest.skip(f"{TEST_LAUNCHER} not built")
    tool = configurator
    bed = PatchingBed(velmor, nginx)
    bed.add_game(interval=1440)
    feed_uri = "/" + bed.region("eu").base_url.split("/", 3)[3] + "rss/"
    bed.run()
    bed.wait_for_cycle_end(timeout=60)
    serve(nginx, "software/Velmor/Velmorcfg.cfg", (velmor.dir / "Velmorcfg.cfg").read_text(encoding="latin-1"))
    tool.start()
    wait_until(lambda: tool.panel(3) == "Running", 30, 0.2, "the running service")
    assert tool.enabled(BTN_CHECK_NOW)
    checked = len([line for line in nginx.access_log() if line.split(" ")[1].startswith(feed_uri)])
    assert checked >= 1
    start = len(velmor.log())

    # A day before the game is due by its interval, it is checked at once.
    tool.click(BTN_CHECK_NOW)
    tool.wait_log("Asked the service to check every game now")
    velmor.wait_for_log("TServThread::CheckEveryGameNow", "^Asked to check every game now$", start=start)
    bed.wait_for_cycle_end(start=start, timeout=30)
    assert len([line for line in nginx.access_log() if line.split(" ")[1].startswith(feed_uri)]) > checked

    # A stopped service has nobody to ask: the status check disables the button.
    velmor.stop()
    wait_until(lambda: tool.panel(3) == "Not running", 30, 0.2, "the stopped service")
    assert not tool.enabled(BTN_CHECK_NOW)
    assert tool.close() == 0


def test_read_only_configuration_is_not_saved(configurator, velmor, nginx, request):
    tool = configurator
    base = nginx.url("")
    serve(nginx, "software/Velmor/Velmorcfg.cfg", DEFINITIONS)
    serve(nginx, "na/rss/index.xml", feed(base + "na/"))
    folder = game_folder(velmor, [base + "na/"])
    config = velmor.dir / "Velmor.cfg"
    original = (f"<velmor><velmorurl>{base}software/Velmor/</velmorurl><games>"
                f'<game name="Ashes of Quorvane"><path>{tool.wine.win_path(folder)}</path></game></games></velmor>')
    config.write_text(original)
    # Wine shows a file without write permission as read-only, but these
    # tests run as root, for whom that stops no write: the file is made
    # immutable as well.
    config.chmod(0o444)
    subprocess.run(["chattr", "+i", str(config)], check=True)
    request.addfinalizer(lambda: subprocess.run(["chattr", "-i", str(config)]))
    tool.start()
    dialog = open_dialog(tool, "Ashes of Quorvane")
    wait_until(lambda: tool.enabled(BTN_OK, dialog), 30, 0.1, "OK")
    tool.click(BTN_OK, dialog)
    tool.wait_log("Ashes of Quorvane configuration updated")
    tool.click(BTN_SAVE)
    tool.wait_log("Could not save configuration")
    assert tool.enabled(BTN_SAVE)
    assert config.read_text() == original


def test_hostile_definitions_and_configuration(configurator, velmor, nginx):
    tool = configurator
    serve(nginx, "software/Velmor/Velmorcfg.cfg", "<velmorcfg><games>" + "<game>" * 100000)
    broken = b"\x00\xffnot xml <velmor><velmorurl>" * 1000
    (velmor.dir / "Velmor.cfg").write_bytes(broken)
    tool.start()
    assert not tool.enabled(CB_GAME)
    assert tool.text(BTN_CONFIG) == "No game definitions loaded"
    assert tool.panel(1) == "Not installed"
    assert tool.enabled(BTN_INSTALL)
    assert (velmor.dir / "Velmor.cfg").read_bytes() == broken
    assert sorted(p.name for p in velmor.dir.iterdir() if p.suffix in (".cfg", ".tmp")) == \
        ["Velmor.cfg", "Velmorcfg.cfg"]
    assert tool.close() == 0


def test_a_region_address_that_would_rewrite_the_configuration_is_not_offered(configurator, velmor, nginx):
    tool = configurator
    base = nginx.url("")
    serve(nginx, "software/Velmor/Velmorcfg.cfg", DEFINITIONS)
    hostile, sound = base + "<games/", base + "eu/"
    # Both serve a feed, so that only the address itself stands in the way.
    for server in (hostile, sound):
        serve(nginx, server[len(base):] + "rss/index.xml", feed(server))
    folder = game_folder(velmor, [])
    # The player's launcher configuration: the reader takes an attribute
    # of the list as one of its items, and quotes let a "<" through.
    launcher_cfg = folder / "QLauncher.cfg"
    launcher_cfg.write_text(f'<info><client_ver>0.9</client_ver><patch_info_urls item="{hostile}">'
                            f"<item>{sound}</item></patch_info_urls></info>", encoding="latin-1")
    config = configuration(velmor, base, f"<path>{tool.wine.win_path(folder)}</path>")

    tool.start()
    dialog = open_dialog(tool, "Ashes of Quorvane")
    wait_until(lambda: tool.enabled(BTN_OK, dialog), 30, 0.1, "OK")
    assert tool.items(CB_REGION, dialog) == [sound]
    assert tool.log(dialog, DLG_LOG)[0] == (
        f"{tool.wine.win_path(launcher_cfg)}: Regional server {hostile} not offered: it cannot be written "
        "into Velmor.cfg (character '<')")
    tool.click(BTN_OK, dialog)
    tool.wait_log("Ashes of Quorvane configuration updated")
    tool.click(BTN_SAVE)
    tool.wait_log("Configuration saved")

    assert saved_games(config) == {
        "Ashes of Quorvane": {"path": tool.wine.win_path(folder), "patch_info_url": sound, "interval": "120"},
        "Tides of Quorvane": {"path": "C:\\Games\\Tides", "patch_info_url": base + "na/", "interval": "30"},
    }
    assert tool.close() == 0


def test_the_allowance_to_start_a_launcher_others_can_change_is_saved_and_taken_back(configurator, velmor, nginx):
    tool = configurator
    base = nginx.url("")
    serve(nginx, "software/Velmor/Velmorcfg.cfg", DEFINITIONS)
    serve(nginx, "na/rss/index.xml", feed(base + "na/"))
    folder = game_folder(velmor, [base + "na/"])
    config = configuration(velmor, base, f"<path>{tool.wine.win_path(folder)}</path><note>kept</note>")
    launcher = f"{tool.wine.win_path(folder)}\\QLauncher.exe"
    warning = (f"Anyone who can change {launcher}, a folder above it or what it applies from Updates can then act "
               "with the system's rights.")
    as_player = (f"{launcher} runs as the player at the console, with the player's rights, while accounts other "
                 "than administrators can change it, a folder above it or what it applies from Updates.")

    def confirm_and_save(dialog, count):
        tool.click(BTN_OK, dialog)
        wait_until(lambda: tool.log().count("Ashes of Quorvane configuration updated") == count, 30, 0.1,
                   "the entry taken over")
        tool.click(BTN_SAVE)
        wait_until(lambda: tool.log().count("Configuration saved") == count, 30, 0.1, "the save")

    tool.start()
    dialog = open_dialog(tool, "Ashes of Quorvane")
    wait_until(lambda: tool.enabled(BTN_OK, dialog), 30, 0.1, "OK")
    assert tool.enabled(CB_TRUST_LAUNCHER, dialog)
    assert tool.text(CB_TRUST_LAUNCHER, dialog) == ("Start the launcher with the system's rights although others can "
                                                    "change it (else: as the player)")
    assert not tool.ticked(CB_TRUST_LAUNCHER, dialog)
    assert warning not in tool.log(dialog, DLG_LOG)
    # Warned by the service's rule: Updates counts, and the folders above.
    shown = tool.log(dialog, DLG_LOG)
    assert any(line.startswith(f"{tool.wine.win_path(folder)}\\Updates can be changed by accounts that are not "
                               "administrators") for line in shown), shown
    assert any(line.startswith(f"{tool.wine.win_path(folder.parent)} lets accounts that are not administrators "
                               "rename or remove it") for line in shown), shown
    tool.tick(CB_TRUST_LAUNCHER, dialog)
    tool.wait_log(warning, window=dialog, component=DLG_LOG)
    assert tool.ticked(CB_TRUST_LAUNCHER, dialog)
    confirm_and_save(dialog, 1)
    assert b"<trust_launcher>1</trust_launcher>" in config.read_bytes()
    saved = saved_games(config)
    assert saved["Ashes of Quorvane"]["trust_launcher"] == "1"
    assert saved["Ashes of Quorvane"]["note"] == "kept"
    assert "trust_launcher" not in saved["Tides of Quorvane"]

    # Opened again, the dialog shows the allowance; taking it back removes
    # the field.
    dialog = open_dialog(tool, "Ashes of Quorvane")
    wait_until(lambda: tool.enabled(BTN_OK, dialog), 30, 0.1, "OK")
    assert tool.ticked(CB_TRUST_LAUNCHER, dialog)
    assert warning in tool.log(dialog, DLG_LOG)
    tool.tick(CB_TRUST_LAUNCHER, dialog)
    wait_until(lambda: not tool.ticked(CB_TRUST_LAUNCHER, dialog), 30, 0.1, "the box unticked")
    tool.wait_log(as_player, window=dialog, component=DLG_LOG)
    confirm_and_save(dialog, 2)
    assert b"trust_launcher" not in config.read_bytes()
    assert saved_games(config)["Ashes of Quorvane"]["note"] == "kept"
    assert tool.close() == 0


def test_a_save_that_runs_out_of_space_halfway_leaves_the_configuration_as_it_was(configurator, velmor, nginx,
                                                                                 request):
    tool = configurator
    base = nginx.url("")
    serve(nginx, "software/Velmor/Velmorcfg.cfg", DEFINITIONS)
    serve(nginx, "na/rss/index.xml", feed(base + "na/"))
    folder = game_folder(velmor, [base + "na/"])
    # The program folder on a file system of its own, just large enough for
    # the programs and their files.
    held = {path.name: path.read_bytes() for path in velmor.dir.iterdir()}
    size = sum(len(data) for data in held.values()) + (1 << 20)
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(velmor.dir)], check=True)

    def unmount():
        tool.close()
        if subprocess.run(["umount", str(velmor.dir)]).returncode != 0:
            subprocess.run(["umount", "-l", str(velmor.dir)], check=True)
    request.addfinalizer(unmount)
    for name, data in held.items():
        (velmor.dir / name).write_bytes(data)
    # Other games' entries, which a save writes back with line breaks and
    # indents: the new file is pages longer than the old one, and would not
    # fit in its place either.
    others = "".join(f'<game name="Other Game {i}"><path>C:\\Games\\Other{i}</path>'
                     f"<patch_info_url>{base}other{i}/</patch_info_url><interval>{30 + i}</interval></game>"
                     for i in range(300))
    config = velmor.dir / "Velmor.cfg"
    config.write_text(f"<velmor><velmorurl>{base}software/Velmor/</velmorurl><games>"
                      f'<game name="Ashes of Quorvane"><path>{tool.wine.win_path(folder)}</path></game>'
                      f"{others}</games></velmor>")
    original = config.read_bytes()

    tool.start()
    dialog = open_dialog(tool, "Ashes of Quorvane")
    wait_until(lambda: tool.enabled(BTN_OK, dialog), 30, 0.1, "OK")
    tool.click(BTN_OK, dialog)
    tool.wait_log("Ashes of Quorvane configuration updated")
    # One page left: the save's first bytes fit, the rest does not. A
    # temporary file left over with a second name keeps what the save wrote
    # into it once the program has removed it.
    def free():
        stat = os.statvfs(velmor.dir)
        return stat.f_bavail * stat.f_frsize
    page = os.statvfs(velmor.dir).f_frsize
    filler = velmor.dir / "filler"
    filler.write_bytes(bytes(free() - page))
    assert free() == page
    leftover = velmor.dir / "Velmor.tmp"
    leftover.write_bytes(b"")
    written = velmor.dir / "written"
    os.link(leftover, written)
    tool.click(BTN_SAVE)
    tool.wait_log("Could not save configuration")

    assert config.read_bytes() == original
    assert not leftover.exists()
    assert tool.enabled(BTN_SAVE)

    # With room again, the same save goes through: its file is more than
    # the page there was, and the failed one stopped within it.
    filler.unlink()
    tool.click(BTN_SAVE)
    tool.wait_log("Configuration saved")
    saved = config.read_bytes()
    partial = written.read_bytes()
    assert 0 < len(partial) < len(saved) and saved.startswith(partial)
    games = ElementTree.fromstring(saved).find("games")
    assert [game.get("name") for game in games] == ["Ashes of Quorvane"] + [
        f"Other Game {i}" for i in range(300)]


def test_the_main_window_sets_when_patches_download(configurator, velmor, nginx):
    tool = configurator
    serve(nginx, "software/Velmor/Velmorcfg.cfg", DEFINITIONS)
    config = velmor.dir / "Velmor.cfg"
    config.write_text(f"<velmor><velmorurl>{nginx.url('')}software/Velmor/</velmorurl><games/></velmor>")
    tool.start()
    # Off by default, the times and the wake only with the hours.
    assert not tool.ticked(CB_DOWNLOAD_HOURS, tool.main)
    assert not tool.enabled(EDT_HOURS_START) and not tool.enabled(CB_WAKE_FOR_DOWNLOAD)
    assert not tool.ticked(CB_ON_BATTERY, tool.main) and not tool.ticked(CB_ON_METERED, tool.main)
    assert not tool.enabled(BTN_SAVE)

    # A tick is posted: the window takes it in its own time.
    tool.tick(CB_DOWNLOAD_HOURS, tool.main)
    wait_until(lambda: tool.enabled(EDT_HOURS_START) and tool.enabled(CB_WAKE_FOR_DOWNLOAD), 10, 0.1,
               "the times and the wake enabled")
    tool.driver("settext", tool.main, EDT_HOURS_START, "23:00")
    tool.driver("settext", tool.main, EDT_HOURS_END, "06:30")
    tool.tick(CB_WAKE_FOR_DOWNLOAD, tool.main)
    tool.tick(CB_ON_METERED, tool.main)
    wait_until(lambda: tool.ticked(CB_ON_METERED, tool.main), 10, 0.1, "the metered switch")
    assert tool.enabled(BTN_SAVE)
    if os.environ.get("VELMOR_SCREENSHOTS"):
        tool.screenshot(tool.main, SCREENSHOTS / "main-window-download-hours.png")
    tool.click(BTN_SAVE)
    tool.wait_log("Configuration saved")
    velmor_element = ElementTree.parse(config).getroot()
    assert velmor_element.findtext("download_hours") == "23:00-06:30"
    assert velmor_element.findtext("download_on_battery") == "0"
    assert velmor_element.findtext("download_on_metered") == "1"
    assert velmor_element.findtext("wake_for_download") == "1"
    assert tool.close() == 0

    # Shown as saved.
    tool.start()
    assert tool.ticked(CB_DOWNLOAD_HOURS, tool.main) and tool.ticked(CB_ON_METERED, tool.main)
    assert (tool.text(EDT_HOURS_START), tool.text(EDT_HOURS_END)) == ("23:00", "06:30")
    assert not tool.enabled(BTN_SAVE)
    assert tool.close() == 0

