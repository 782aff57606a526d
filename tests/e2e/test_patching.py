"""One game's update run end to end: the real Velmor.exe as a service under
Wine, nginx on loopback as the patch server, and the test launcher in sample
game folders. The service's waits are real (10 s supervision passes, a 20 s
pause before following a restarted launcher), so each scenario starts the
service once or twice and reads everything it needs from that run: Velmor.log,
the player's messages, nginx's access log and the files left behind.
"""
import os
import pathlib
import re
import signal
import time
import xml.etree.ElementTree as ElementTree

import pytest

from conftest import SERVICE, STOP_PENDING, prefix_processes, wait_until
from patching_bed import TEST_LAUNCHER, bed, caption_of  # noqa: F401 (bed is a fixture)
from sample_game import SampleGame, patch_bytes, same_bytes

MiB = 1 << 20
EXECUTE = "TDownloader::Execute"
APPLY = "TDownloader::ApplyPatches"
DISCOVERY = "TDownloader::getValidPatches"


def requests_for(nginx, uri):
    return [line for line in nginx.access_log() if line.split(" ")[1] == uri]


def game_states(velmor):
    """Velmor.state beside the log: every game's last run, by name."""
    root = ElementTree.parse(velmor.dir / "Velmor.state").getroot()
    assert root.tag == "velmor_state"
    return {game.get("name"): game.attrib for game in root}


def test_a_run_patches_the_game_and_the_next_cycle_takes_the_next_step(bed, velmor, nginx):
    game = bed.add_game(client_ver="0.9")
    eu = bed.region("eu")
    # In document order: a full patch and a step from another base, both
    # passed over for the step patch from the installed version.
    full = eu.add_patch("demo_0.11_client.pkg", 3 * MiB)
    eu.add_patch("demo_0.11_0.8_client.pkg", 1000)
    first = eu.add_patch("demo_0.10_0.9_client.pkg", 2 * MiB + 123, link_name="latest.bin")
    second = eu.add_patch("demo_0.11_0.10_client.pkg", MiB + 7)
    bed.run()

    done = bed.wait_message("Patching done", timeout=60)
    assert done.text == "The patching of Demo Game is done. You can now start playing."
    assert same_bytes(game.applied_dir / first.name, first)
    assert game.client_ver() == "0.10"
    assert not (game.updates_dir / full.name).exists()
    bed.wait_for_cycle_end()
    assert bed.log_messages(EXECUTE)[:2] == [
        "Checking for patches for Demo Game",
        "Downloading new patch: " + eu.base_url + "files/" + first.name,
    ]
    assert bed.log_messages(APPLY) == [
        "Starting " + game.windows_dir + "\\DemoLauncher.exe",
        "Starting to patch Demo Game",
        "DemoLauncher.exe has stopped working. Asking it to shutdown gracefully.",
        "DemoLauncher.exe has terminated",
        "The patching of Demo Game is done. You can now start playing.",
    ]
    # The watch logged the launcher's lines up to the marker, between > and <.
    watched = bed.log_messages("TDownloader::IsPatchingDone")
    assert any(m.startswith(">") and m.endswith(" Update complete<") for m in watched)
    assert [(caption_of(m), m.text, m.wait) for m in bed.messages()] == [
        ("Downloading new patch", first.name, False),
        ("Patching", "Starting to patch Demo Game", False),
        ("Patching done", done.text, False),
    ]
    # The launcher was asked to close, and was not killed.
    assert any(line.endswith("Close request received, closing") for line in game.launcher_log())
    state = game_states(velmor)["Demo Game"]
    assert (state["version"], state["outcome"], state["patch"]) == ("0.10", "Patching done", first.name)
    # The next check is one interval (120 minutes) after this one.
    assert abs(int(state["next_check"]) - int(state["last_check"]) - 120 * 60) <= 60
    # One plain GET of the feed with the program's User-Agent, one of the patch.
    title = done.title.split(" - ")[0]
    feed_requests = requests_for(nginx, "/eu/rss/")
    assert len(feed_requests) == 1 and f"ua={title}/1.0 " in feed_requests[0]
    assert requests_for(nginx, eu.file_uri(first.name))[0].split(" ")[2:4] == ["200", "range=-"]
    # Without a publisher's key no signature is asked for.
    assert not [line for line in nginx.access_log() if line.split(" ")[1].endswith(".sig")]

    # Every game is due when the service starts: the next cycle, right away.
    velmor.stop(timeout=60)
    start_log, start_messages = len(velmor.log()), len(velmor.messages())
    velmor.start()
    bed.wait_message("Patching done", timeout=60, start=start_messages)
    assert game.client_ver() == "0.11"
    assert same_bytes(game.applied_dir / second.name, second)
    assert "Downloading new patch: " + eu.base_url + "files/" + second.name in bed.log_messages(
        EXECUTE, start_log)
    # The first patch was applied and moved away; it is not fetched again.
    assert len(requests_for(nginx, eu.file_uri(first.name))) == 1


def test_a_full_patch_is_taken_when_no_step_patch_fits(bed, velmor):
    # The launcher writes its marker and exits within the same pass.
    game = bed.add_game(client_ver="0.9", after="exit")
    eu = bed.region("eu")
    eu.add_patch("demo_0.11_0.8_client.pkg", 1000)
    eu.add_patch("demo_0.11_client.pkg", 1000)
    newest = eu.add_patch("demo_0.12_client.pkg", MiB)
    eu.add_patch("demo_0.9_client.pkg", 1000)
    bed.run()

    bed.wait_message("Patching done", timeout=60)
    assert game.client_ver() == "0.12"
    assert same_bytes(game.applied_dir / newest.name, newest)
    assert sorted(p.name for p in game.applied_dir.iterdir()) == [newest.name]
    assert "DemoLauncher.exe terminated prematurely" in bed.log_messages(APPLY)


def test_a_launcher_that_takes_the_game_past_the_patch_has_applied_it(bed, velmor):
    # A newer step lies in Updates already; the launcher applies every file
    # there, and the game ends above the patch the service fetched.
    game = bed.add_game(client_ver="0.9", after="exit")
    fetched = bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    game.updates_dir.mkdir(exist_ok=True)
    (game.updates_dir / "demo_0.11_0.10_client.pkg").write_bytes(patch_bytes(1000, "newer"))
    bed.run()

    done = bed.wait_message("Patching done", timeout=60)
    assert done.text == "The patching of Demo Game is done. You can now start playing."
    assert game.client_ver() == "0.11"
    assert same_bytes(game.applied_dir / fetched.name, fetched)
    assert not bed.messages("Patching failed")
    bed.wait_for_cycle_end()
    assert game_states(velmor)["Demo Game"]["outcome"] == "Patching done"


def test_a_download_broken_off_by_a_stop_is_resumed_by_the_next_run(bed, velmor, nginx):
    nginx.restart("location /slow/files/ { limit_rate 1m; }\n")
    game = bed.add_game(client_ver="0.9", region="slow", after="exit")
    patch = bed.region("slow").add_patch("demo_0.10_0.9_client.pkg", 6 * MiB + 321)
    partial = game.updates_dir / (patch.name + ".download")
    final = game.updates_dir / patch.name
    bed.run()

    velmor.wait_for_log(EXECUTE, "^Downloading new patch: ", timeout=30)
    wait_until(lambda: partial.exists() and partial.stat().st_size >= MiB, 30, 0.05, "a partial download")
    velmor.stop(timeout=30)
    failed = bed.wait_message("Download failed", timeout=5)
    assert failed.text.startswith(patch.name + "\r\n")
    held = partial.stat().st_size
    assert 0 < held < patch.stat().st_size
    assert not final.exists()
    assert not bed.messages("Patching")  # nothing to apply

    start_log, start_messages = len(velmor.log()), len(velmor.messages())
    velmor.start()
    bed.wait_message("Patching done", timeout=60, start=start_messages)
    assert "Continuing download: " + bed.region("slow").base_url + "files/" + patch.name in bed.log_messages(
        EXECUTE, start_log)
    assert caption_of(velmor.messages()[start_messages]) == "Continuing download"
    resumed = requests_for(nginx, "/slow/files/" + patch.name)[-1].split(" ")
    assert resumed[2:4] == ["206", f"range=bytes={held}-"]
    assert resumed[-1] == f"bytes={patch.stat().st_size - held}"
    assert same_bytes(game.applied_dir / patch.name, patch)
    assert not partial.exists()
    assert not (game.updates_dir / (partial.name + ".record")).exists()


@pytest.mark.parametrize("reissued_size", ["same", "larger", "held"])
def test_a_patch_replaced_on_the_server_between_two_runs_is_applied_as_one_version(
        bed, velmor, nginx, reissued_size):
    nginx.restart("location /slow/files/ { limit_rate 1m; }\n")
    game = bed.add_game(client_ver="0.9", region="slow", after="exit")
    patch = bed.region("slow").add_patch("demo_0.10_0.9_client.pkg", 4 * MiB + 321)
    partial = game.updates_dir / (patch.name + ".download")
    bed.run()

    velmor.wait_for_log(EXECUTE, "^Downloading new patch: ", timeout=30)
    wait_until(lambda: partial.exists() and partial.stat().st_size >= MiB, 30, 0.05, "a partial download")
    velmor.stop(timeout=30)
    bed.wait_message("Download failed", timeout=5)
    held = partial.stat().st_size
    assert 0 < held < patch.stat().st_size

    # Another build under the same title, of another date: nginx names it
    # by another ETag.
    size = {"same": patch.stat().st_size, "larger": patch.stat().st_size + MiB, "held": held}[reissued_size]
    first_time = patch.stat().st_mtime
    patch.write_bytes(patch_bytes(size, "reissued"))
    os.utime(patch, (first_time - 3600, first_time - 3600))

    start_messages = len(velmor.messages())
    velmor.start()
    bed.wait_message("Patching done", timeout=60, start=start_messages)
    assert same_bytes(game.applied_dir / patch.name, patch)
    # The resume named the first version: nginx sent the new one whole.
    asked = requests_for(nginx, "/slow/files/" + patch.name)
    assert asked[1].split(" ")[2:4] == ["200", f"range=bytes={held}-"]
    assert not partial.exists()
    assert not (game.updates_dir / (partial.name + ".record")).exists()


def test_redirects_and_error_statuses_are_refused(bed, velmor, nginx):
    nginx.restart((
        "location ^~ /moved/ { return 302 /target/rss/; }\n"
        "location ^~ /broken/ { return 500; }\n"
        "location ^~ /hop/files/ { return 301 /eu/files/demo_0.10_0.9_client.pkg; }\n"))
    bed.region("target").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.region("hop").add_item("demo_0.10_0.9_client.pkg", nginx.url("hop/files/x"))
    bed.add_game(name="Moved Feed", launcher="MovedLauncher", url=nginx.url("moved/"))
    bed.add_game(name="Broken Feed", launcher="BrokenLauncher", url=nginx.url("broken/"))
    hop = bed.add_game(name="Moved Patch", launcher="HopLauncher", region="hop")
    bed.run()

    bed.wait_message("Download failed", timeout=60)
    bed.wait_for_cycle_end()
    log = [(e.function, e.message) for e in velmor.log()]
    for url, status in ((nginx.url("moved/"), "302"), (nginx.url("broken/"), "500")):
        line = "Could not download " + url + "rss/: "
        at = next(i for i, (function, message) in enumerate(log)
                  if function == EXECUTE and message.startswith(line))
        assert status in log[at][1]
        assert log[at - 1][0] == DISCOVERY and log[at - 1][1].startswith("Exception: ")
    assert not requests_for(nginx, "/target/rss/")
    assert requests_for(nginx, "/moved/rss/")[0].split(" ")[2] == "302"
    assert requests_for(nginx, "/broken/rss/")[0].split(" ")[2] == "500"

    failed = bed.messages("Download failed")
    assert len(failed) == 1 and failed[0].text.startswith("demo_0.10_0.9_client.pkg\r\n")
    assert any(m.startswith("Download failed: ") for m in bed.log_messages(EXECUTE))
    assert not requests_for(nginx, "/eu/files/demo_0.10_0.9_client.pkg")
    assert not (hop.updates_dir / "demo_0.10_0.9_client.pkg").exists()
    assert not bed.log_messages(APPLY)


def test_no_patching_while_the_game_or_its_launcher_runs(bed, velmor, wine):
    playing = bed.add_game(name="Played Game", launcher="PlayedLauncher", exe="PlayedGame.exe")
    open_launcher = bed.add_game(name="Open Launcher", launcher="OpenLauncher", exe="OpenGame.exe")
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    # The game's own program: a copy of the test launcher that just stays.
    (playing.dir / "PlayedGame.exe").write_bytes(TEST_LAUNCHER.read_bytes())
    (playing.dir / "PlayedGame.scenario").write_text("outcome=none\n")
    open_launcher.set_scenario(outcome="none")
    running = [wine.popen(playing.dir / "PlayedGame.exe"), wine.popen(open_launcher.launcher_exe)]
    try:
        wait_until(lambda: (playing.dir / "PlayedGame.log").exists() and open_launcher.log_path.exists(),
                   30, 0.1, "the game and the launcher to run")
        bed.run()
        bed.wait_for_cycle_end(timeout=60)
        # No box over a game being played: what the service would say waits.
        time.sleep(2)
        assert not bed.messages()
    finally:
        for process in running:
            process.kill()
            process.wait(10)

    # Once nobody plays, the newest message of each game.
    wait_until(lambda: len(bed.messages()) >= 2, 30, 0.2, "the kept messages")
    time.sleep(6)
    assert len(bed.messages()) == 2
    restarts = bed.messages("Restart Played Game") + bed.messages("Restart Open Launcher")
    assert [m.text for m in restarts] == [
        "I can't patch while PlayedGame.exe is running. Restart Played Game to start the patching.",
        "I can't patch while OpenLauncher.exe is running. Restart Open Launcher to start the patching.",
    ]
    assert not bed.log_messages(APPLY)
    assert not any("I can't patch" in m for m in bed.log_messages())
    # The downloads wait in Updates for the launcher.
    for game in (playing, open_launcher):
        assert (game.updates_dir / "demo_0.10_0.9_client.pkg").exists()
        assert game.client_ver() == "0.9"
    # The state file says so, and why.
    states = game_states(velmor)
    assert states["Played Game"]["outcome"] == "Patch waiting"
    assert states["Played Game"]["detail"] == (
        "PlayedGame.exe was running: the launcher applies the patch when you start the game")
    assert states["Open Launcher"]["detail"].startswith("OpenLauncher.exe was running")


def test_a_launcher_that_restarts_itself_is_followed(bed, velmor):
    # The restarted copy patches well after the service has read the restart.
    game = bed.add_game(restart=1, patch_delay=2, restarted_delay=8)
    patch = bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 4096)
    bed.run()

    reconnect = bed.wait_message("The Quorvane patcher restarted", timeout=60)
    assert reconnect.text == "DemoLauncher.exe restarted itself. Reconnecting..."
    bed.wait_message("Patching done", timeout=90)
    assert game.client_ver() == "0.10"
    assert same_bytes(game.applied_dir / patch.name, patch)
    applied = bed.log_messages(APPLY)
    assert applied[applied.index(reconnect.text) + 1:] == [
        "DemoLauncher.exe has stopped working. Asking it to shutdown gracefully.",
        "DemoLauncher.exe has terminated",
        "The patching of Demo Game is done. You can now start playing.",
    ]
    # The restarted copy did the patching and was the one asked to close.
    lines = game.launcher_log()
    restarted = next(i for i, line in enumerate(lines) if line.endswith("Launcher restarted"))
    assert any(line.endswith("Update complete") for line in lines[restarted:])
    assert any(line.endswith("Close request received, closing") for line in lines[restarted:])


def test_a_program_named_like_the_launcher_elsewhere_is_not_followed(bed, velmor, wine):
    # A player's copy of the launcher in a folder of their own, started while
    # the real one runs and before it restarts itself: the service follows the
    # restarted launcher in the game's folder, never the copy.
    game = bed.add_game(restart=1, patch_delay=8, restarted_delay=4)
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 4096)
    decoy = SampleGame(bed.games_dir / "Decoy", launcher=game.launcher)
    decoy.create(TEST_LAUNCHER, "0.9", [])
    decoy.set_scenario(outcome="none")
    bed.run()
    bed.wait_message("Patching", timeout=60)
    running = wine.popen(decoy.launcher_exe)
    try:
        wait_until(lambda: decoy.launcher_log(), 30, 0.1, "the copy to run")
        bed.wait_message("The Quorvane patcher restarted", timeout=60)
        velmor.wait_for_log(APPLY, "^The patching of Demo Game is done. You can now start playing.$", timeout=90)
        assert game.client_ver() == "0.10"
        lines = game.launcher_log()
        restarted = next(i for i, line in enumerate(lines) if line.endswith("Launcher restarted"))
        assert any(line.endswith("Close request received, closing") for line in lines[restarted:])
        assert not any("Close request" in line for line in decoy.launcher_log())
        assert running.poll() is None
        # The player's own launcher runs: no box over it until it ends.
        time.sleep(2)
        assert not bed.messages("Patching done")
    finally:
        running.kill()
        running.wait(10)
    bed.wait_message("Patching done", timeout=30)


def test_a_launcher_that_fails_or_ends_without_a_marker_fails_the_patching(bed, velmor):
    games = {
        "error": bed.add_game(name="Error Game", launcher="ErrorLauncher", outcome="error", after="exit"),
        "stop": bed.add_game(name="Stop Game", launcher="StopLauncher", outcome="stop"),
        "none": bed.add_game(name="Mute Game", launcher="MuteLauncher", outcome="none", after="exit"),
    }
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.run()
    bed.wait_for_cycle_end(timeout=90)

    failed = [m.text for m in bed.messages("Patching failed")]
    logs = {key: game.windows_dir + "\\" + game.launcher + ".log" for key, game in games.items()}
    assert failed == [
        "Update process stopped by ErrorLauncher.exe itself. Please check " + logs["error"],
        "Update process stopped by StopLauncher.exe itself. Please check " + logs["stop"],
        "MuteLauncher.exe seems to have terminated without finalizing the patching. Please check "
        + logs["none"],
    ]
    applied = bed.log_messages(APPLY)
    assert "StopLauncher.exe has stopped working. Asking it to shutdown gracefully." in applied
    assert "StopLauncher.exe has terminated" in applied
    assert "ErrorLauncher.exe terminated prematurely" in applied
    assert "MuteLauncher.exe terminated prematurely" in applied
    assert failed[0] in applied and failed[1] in applied and failed[2] not in applied
    assert not bed.messages("Patching done")
    for game in games.values():
        assert game.client_ver() == "0.9"


def test_a_stop_during_supervision_aborts_after_the_launcher_has_closed(bed, velmor):
    # A launcher still at work that ignores the first close request.
    game = bed.add_game(outcome="none", patch_delay=600, ignore_close=12)
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.run()
    velmor.wait_for_log(APPLY, "^Starting to patch Demo Game$", timeout=60)

    velmor.stop(timeout=60)
    applied = bed.log_messages(APPLY)
    assert applied[-3:] == [
        "Velmor is stopping. Asking DemoLauncher.exe to shutdown.",
        "DemoLauncher.exe has terminated",
        "Velmor is terminating as requested by user",
    ]
    aborted = bed.messages("Patching aborted")
    assert [m.text for m in aborted] == ["Velmor is terminating as requested by user"]
    lines = game.launcher_log()
    assert any(line.endswith("Close request ignored") for line in lines)
    assert lines[-1].endswith("Launcher closed")
    assert game.client_ver() == "0.9"


def test_a_patch_the_launcher_never_applies_is_held_back_after_three_failures(bed, velmor, nginx):
    # The launcher says it patched and leaves the version as it was: without
    # a check every cycle would fetch the patch and hand it over again.
    game = bed.add_game(client_ver="0.9", interval=1, after="exit", keep_version=1)
    patch = bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.run()

    held = bed.wait_message("Start DemoLauncher.exe by hand", timeout=240)
    assert held.text == (f"{patch.name} could not be applied to Demo Game 3 times in a row. Velmor will not "
                         "try it again; please start DemoLauncher.exe by hand to patch Demo Game.")
    failed = bed.messages("Patching failed")
    assert [m.text for m in failed] == [
        f"DemoLauncher.exe reported success, but Demo Game is still at version 0.9 instead of the one "
        f"{patch.name} leads to"] * 3
    assert not bed.messages("Patching done")
    assert game.client_ver() == "0.9"

    # The next check finds the same patch in the feed and leaves it alone.
    velmor.wait_for_log(EXECUTE, "^" + patch.name + " failed 3 times in a row for Demo Game: not downloaded "
                        "or applied again$", timeout=90)
    wait_until(lambda: game_states(velmor)["Demo Game"]["outcome"] == "Patch held back", 30, 0.2,
               "the held-back run in Velmor.state")
    assert len(requests_for(nginx, bed.region("eu").file_uri(patch.name))) == 3
    assert len(bed.messages("Start DemoLauncher.exe by hand")) == 1
    state = game_states(velmor)["Demo Game"]
    assert (state["version"], state["patch"]) == ("0.9", patch.name)


def test_a_launcher_that_ignores_close_requests_is_left_running_when_the_service_stops(bed, velmor, wine):
    game = bed.add_game(outcome="none", patch_delay=600, ignore_close=600)
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    # Wine gives a folder that others may write to an entry for everyone.
    game.dir.chmod(0o777)
    bed.run()
    velmor.wait_for_log(APPLY, "^Starting to patch Demo Game$", timeout=60)
    # Wine's files belong to the user's own account, which is no administrator's.
    # Started all the same: the administrator allowed it for the game.
    rights = "TDownloader::ReportChangeableLauncher"
    notice = ", and the game's launcher runs with the service's rights"
    noticed = bed.log_messages(rights)
    assert noticed[:2] == [
        game.windows_dir + "\\DemoLauncher.exe can be changed by accounts that are not administrators"
        " (S-1-5-21-0-0-0-1000)" + notice,
        game.windows_dir + " can be changed by accounts that are not administrators"
        " (S-1-5-21-0-0-0-1000, Everyone)" + notice,
    ]
    # What it applies: Updates, and the patch itself, last.
    assert noticed[2] == (game.windows_dir + "\\Updates can be changed by accounts that are not administrators"
                          " (S-1-5-21-0-0-0-1000)" + notice)
    assert noticed[-1] == (game.windows_dir + "\\Updates\\demo_0.10_0.9_client.pkg can be changed by accounts "
                           "that are not administrators (S-1-5-21-0-0-0-1000)" + notice)
    # Each folder above, up to the drive's root.
    above = game.windows_dir.rsplit("\\", 1)[0]
    assert noticed[3] == (above + " lets accounts that are not administrators rename or remove it or what it holds"
                          " (S-1-5-21-0-0-0-1000)" + notice)
    assert noticed[-2].startswith("Z:\\ lets accounts") and len(noticed) == game.windows_dir.count("\\") + 4

    try:
        began = time.monotonic()
        wine.sc("stop", SERVICE)
        pending = []
        while True:
            status = velmor.status()
            if status.get("state") != STOP_PENDING:
                break
            pending.append((status["checkpoint"], status["waithint"]))
            assert time.monotonic() - began < 90, "the stop was not given up on"
            time.sleep(1)
        stopped_after = time.monotonic() - began
        # The manager saw the long stop alive: rising check points, each with a hint.
        checkpoints = [checkpoint for checkpoint, _ in pending]
        assert checkpoints == sorted(checkpoints) and checkpoints[-1] - checkpoints[0] >= 30
        assert all(hint > 0 for _, hint in pending)
        assert 45 < stopped_after < 75

        applied = bed.log_messages(APPLY)
        assert applied[-3:] == [
            "Velmor is stopping. Asking DemoLauncher.exe to shutdown.",
            "DemoLauncher.exe did not close within 50 seconds of close requests; it is left running",
            "Velmor is terminating as requested by user",
        ]
        lines = game.launcher_log()
        assert lines[-1].endswith("Close request ignored")
        assert any(game.dir.name.encode() in cmdline and b"DemoLauncher.exe" in cmdline
                   for _, cmdline in prefix_processes(wine.prefix))
    finally:
        # The launcher that was left running would pass for a running game in later runs.
        for pid, cmdline in prefix_processes(wine.prefix):
            if game.dir.name.encode() in cmdline and b"DemoLauncher.exe" in cmdline:
                os.kill(pid, signal.SIGKILL)


# Links that players could place in a game folder, which is theirs to write:
# the service, with the system's rights, must neither write nor read through
# them out of the folder. Wine shows Unix symbolic links in its drives as the
# Windows side sees links: a linked folder carries the reparse-point
# attribute, a linked file does not, and an open file's final path is its
# target's.
LINKED_PATCH = "demo_0.10_0.9_client.pkg"


def test_no_file_is_written_or_read_through_a_link_out_of_the_game_folder(bed, velmor, tmp_path):
    outside = tmp_path / "outside"
    outside.mkdir()
    (outside / "victim.bin").write_bytes(b"precious")
    secret = "Update complete\r\n".encode("utf-16-le")
    (outside / "secret.log").write_bytes(secret)

    linked_updates = bed.add_game(name="Linked Updates", launcher="LinkedUpdates", exe="A.exe")
    linked_partial = bed.add_game(name="Linked Partial", launcher="LinkedPartial", exe="B.exe")
    dangling_partial = bed.add_game(name="Dangling Partial", launcher="DanglingPartial", exe="C.exe")
    linked_log = bed.add_game(name="Linked Log", launcher="LinkedLog", exe="D.exe")
    linked_config = bed.add_game(name="Linked Config", launcher="LinkedConfig", exe="E.exe")
    bed.region("eu").add_patch(LINKED_PATCH, 1000)
    # A configuration the service could read, but only through the link.
    linked_config.cfg_path.rename(outside / "LinkedConfig.cfg")
    before = sorted(p.name for p in outside.iterdir())

    linked_updates.updates_dir.rmdir()
    linked_updates.updates_dir.symlink_to(outside, target_is_directory=True)
    (linked_partial.updates_dir / (LINKED_PATCH + ".download")).symlink_to(outside / "victim.bin")
    (dangling_partial.updates_dir / (LINKED_PATCH + ".download")).symlink_to(outside / "created.bin")
    linked_log.log_path.symlink_to(outside / "secret.log")
    linked_config.cfg_path.symlink_to(outside / "LinkedConfig.cfg")

    bed.run()
    bed.wait_for_cycle_end(timeout=120)

    failed = [m for m in bed.log_messages(EXECUTE) if m.startswith("Download failed: ")]
    assert failed == [
        "Download failed: " + linked_updates.windows_dir + "\\Updates is a junction or symbolic link",
        "Download failed: " + linked_partial.windows_dir + "\\Updates\\" + LINKED_PATCH + ".download leads out of "
        + linked_partial.windows_dir,
        # Never created through the dangling link: the name is taken.
        "Download failed: Creating " + dangling_partial.windows_dir + "\\Updates\\" + LINKED_PATCH
        + ".download failed, error 2",
    ]
    assert bed.log_messages(APPLY) == [
        "The launcher's log cannot be used: " + linked_log.windows_dir + "\\LinkedLog.log leads out of "
        + linked_log.windows_dir,
    ]
    assert [m.text for m in bed.messages("Patching failed")] == bed.log_messages(APPLY)
    # Its version unknown, the game's run does not even start.
    assert "XmlException=The launcher's configuration is not read: " + linked_config.windows_dir \
        + "\\LinkedConfig.cfg leads out of " + linked_config.windows_dir \
        in bed.log_messages("TDownloadManager::Execute")
    assert "Checking for patches for Linked Config" not in bed.log_messages(EXECUTE)
    # Outside, nothing new, nothing changed; the launcher never ran.
    assert sorted(p.name for p in outside.iterdir()) == before
    assert (outside / "victim.bin").read_bytes() == b"precious"
    assert (outside / "secret.log").read_bytes() == secret
    assert not linked_log.applied_dir.exists()
    # The patch itself was downloaded where it belongs.
    assert (linked_log.updates_dir / LINKED_PATCH).stat().st_size == 1000


def peak_resident_mib(wine, velmor):
    """The highest resident memory so far of the service's process (VmHWM)."""
    marker = velmor.dir.name.encode()
    found = [pid for pid, cmdline in prefix_processes(wine.prefix)
             if marker in cmdline and b"Velmor.exe" in cmdline]
    assert len(found) == 1, found
    status = (pathlib.Path("/proc") / str(found[0]) / "status").read_text()
    return int(re.search(r"^VmHWM:\s+(\d+) kB$", status, re.MULTILINE)[1]) / 1024


def test_a_launcher_log_of_tens_of_mib_is_read_in_bounded_memory(bed, velmor, wine):
    # The launcher writes one line of 30 MiB, then its end marker.
    game = bed.add_game(long_line_mib=30)
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.run()

    bed.wait_message("Patching done", timeout=90)
    assert game.log_path.stat().st_size > 30 * MiB
    assert game.client_ver() == "0.10"
    watched = bed.log_messages("TDownloader::IsPatchingDone")
    assert watched[-1].endswith(" Update complete")
    # A run with a log of a few lines peaks at about 29 MiB under Wine 8, and
    # so does this one; whatever held the log, or its long line, whole would
    # add at least its 30 MiB (a reader without the bound on a line's piece
    # peaked at 87 MiB). 50 MiB leaves room for Wine's own variation.
    assert peak_resident_mib(wine, velmor) < 50
    # Nor does the service's own log take the long line over.
    assert velmor.log_path.stat().st_size < MiB


def test_a_carriage_return_in_the_launcher_log_cannot_forge_a_line_of_velmor_log(bed, velmor):
    # A bare CR, then what would read as a line of the service's own.
    forged = (f"{int(time.time()):10d}.0000000001 7(8) Downloader.cpp(1):TDownloader::ApplyPatches "
              "The patching of Demo Game is done.")
    bed.add_game(line="Applying\\r" + forged)
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.run()

    bed.wait_message("Patching done", timeout=60)
    # Every line of the log is whole: a bare CR would split it.
    watched = bed.log_messages("TDownloader::IsPatchingDone")
    assert any(m.startswith(">") and m.endswith(" Applying?" + forged + "<") for m in watched), watched
    assert re.search(rb"\r(?!\n)", velmor.log_path.read_bytes()) is None
