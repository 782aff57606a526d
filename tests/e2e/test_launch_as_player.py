"""A launcher that others can change, started as the player at the console:
the real Velmor.exe as a service under Wine, with the test wtsapi32.dll
answering the token query as Wine does (the caller's own token), or as Windows
does with nobody logged on. What session 0 isolation and real descriptors
decide is tested natively; here the start, the follow and the close through
the player's session run for real.
"""
import re

from patching_bed import bed  # noqa: F401 (bed is a fixture)
from sample_game import same_bytes
from test_patching import APPLY, game_states


def test_a_launcher_others_can_change_runs_as_the_player_at_the_console(bed, velmor):
    # Wine makes the user's own account the owner of every file, as a player
    # owns a folder made under a drive's root: without the administrator's
    # allowance the launcher runs as the player, never as the system.
    game = bed.add_game(trust_launcher=False)
    patch = bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.run()

    done = bed.wait_message("Patching done", timeout=60)
    assert done.text == "The patching of Demo Game is done. You can now start playing."
    assert same_bytes(game.applied_dir / patch.name, patch)
    assert game.client_ver() == "0.10"
    bed.wait_for_cycle_end()
    launcher = game.windows_dir + "\\DemoLauncher.exe"
    applied = bed.log_messages(APPLY)
    assert applied[1] == "Starting " + launcher
    assert re.fullmatch(re.escape(launcher) + r" runs as \S+\\\S+, the player at the console, not with the "
                        r"system's rights: accounts that are not administrators can change it or what it applies "
                        r"\(" + re.escape(launcher) + r" \(S-1-5-21-0-0-0-1000\); .*\)", applied[0]), applied[0]
    assert applied[2] == "Starting to patch Demo Game"
    # Started as a double click would: in the game's folder, on the player's desktop.
    assert any(line.endswith("Running in " + game.windows_dir + " on WinSta0\\Default")
               for line in game.launcher_log()), game.launcher_log()
    # Closed from inside the player's session, by the service's helper.
    assert bed.log_messages("CloseAllWindowsCallback")
    assert "DemoLauncher.exe has terminated" in applied
    assert not bed.messages("Start DemoLauncher.exe by hand")
    assert game_states(velmor)["Demo Game"]["outcome"] == "Patching done"


def test_with_nobody_logged_on_the_patch_waits_and_no_launcher_starts(bed, velmor):
    # The test wtsapi32.dll answers the token query as Windows does with
    # nobody at the console.
    (velmor.dir / "NoConsolePlayer.txt").write_text("")
    game = bed.add_game(trust_launcher=False)
    patch = bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.run()

    bed.wait_for_cycle_end(timeout=60)
    launcher = game.windows_dir + "\\DemoLauncher.exe"
    applied = bed.log_messages(APPLY)
    assert len(applied) == 1
    assert applied[0].startswith("Velmor did not start " + launcher + ": accounts that are not administrators can "
                                 "change it or what it applies (" + launcher + " (S-1-5-21-0-0-0-1000); ")
    assert applied[0].endswith(", so it runs only as the player at the console, and nobody is logged on at the "
                               "console. The patch waits for a player to log on.")
    # The patch waits in Updates; the launcher never ran, its log untouched.
    assert same_bytes(game.updates_dir / patch.name, patch)
    assert not game.log_path.exists() and not game.applied_dir.exists()
    assert game.client_ver() == "0.9"
    state = game_states(velmor)["Demo Game"]
    assert state["outcome"] == "Patch waiting"
    assert state["detail"] == "It waits for a player to log on at the console"
    assert not bed.messages("Patching") and not bed.messages("Start DemoLauncher.exe by hand")
