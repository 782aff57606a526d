"""The download limits end to end: a patch under a limit in Velmor.cfg takes
at least as long as the limit allows, and the limit for playing holds while a
configured game runs. Only lower bounds on time are asserted: a limit
guarantees them, while a loaded machine may always be slower.
"""
import time

import pytest

from conftest import wait_until
from patching_bed import TEST_LAUNCHER, bed  # noqa: F401 (bed is a fixture)
from sample_game import same_bytes

MiB = 1 << 20
KiB = 1 << 10
EXECUTE = "TDownloader::Execute"


def set_limits(velmor, always_kib, playing_kib):
    """The two limits into the Velmor.cfg the bed wrote."""
    config = velmor.dir / "Velmor.cfg"
    text = config.read_text()
    limits = (f"  <download_limit>{always_kib}</download_limit>\n"
              f"  <download_limit_playing>{playing_kib}</download_limit_playing>\n  <games>")
    config.write_text(text.replace("  <games>", limits, 1))


@pytest.mark.parametrize("always_kib, playing_kib, game_runs, size", [
    # Held always, nobody playing.
    (512, 0, False, 3 * MiB),
    # No limit but while playing, and the game runs.
    (0, 256, True, 1 * MiB),
], ids=["always", "while-playing"])
def test_a_patch_takes_at_least_as_long_as_the_limit_that_holds(bed, velmor, wine, always_kib, playing_kib,
                                                                 game_runs, size):
    game = bed.add_game(client_ver="0.9", after="exit")
    patch = bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", size)
    running = None
    if game_runs:
        # The game's own program: a copy of the test launcher that just stays.
        (game.dir / game.exe).write_bytes(TEST_LAUNCHER.read_bytes())
        (game.dir / "DemoGame.scenario").write_text("outcome=none\n")
        running = wine.popen(game.dir / game.exe)
    try:
        if running:
            wait_until(lambda: (game.dir / "DemoGame.log").exists(), 30, 0.1, "the game to run")
        bed.write_config()
        set_limits(velmor, always_kib, playing_kib)
        velmor.install()
        velmor.start()
        velmor.wait_for_log(EXECUTE, "^Downloading new patch: ", timeout=60)
        started = time.monotonic()
        # Whole, under its final name in Updates or already applied.
        arrived = [game.updates_dir / patch.name, game.applied_dir / patch.name]
        wait_until(lambda: any(p.exists() for p in arrived), 120, 0.05, "the whole patch")
        took = time.monotonic() - started
    finally:
        if running:
            running.kill()
            running.wait(10)
    limit = (always_kib or playing_kib) * KiB
    assert took >= size / limit * 0.9, f"{size} bytes in {took:.2f} s under {limit} bytes/s"
    assert same_bytes(next(p for p in arrived if p.exists()), patch)
