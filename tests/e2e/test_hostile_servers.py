"""Patch servers that break the rules, end to end: the real Velmor.exe as a
service under Wine, nginx on loopback for the well-behaved feeds and files,
and a misbehaving server of ours (misbehaving_server.py) for bodies cut
short, ranges that do not fit, an endless feed and servers that stall. Each
scenario configures several games, one per case, so that one service cycle
shows them all; every run must end with its own log line (and the player's
"Download failed" box where a patch failed), leave no final file in Updates
that is not whole, and leave the service running and able to stop.
"""
import re

from conftest import RUNNING, wait_until
from patching_bed import bed, caption_of  # noqa: F401 (bed is a fixture)
from sample_game import patch_bytes, same_bytes

EXECUTE = "TDownloader::Execute"
APPLY = "TDownloader::ApplyPatches"
MiB = 1 << 20


def launcher_name(game_name):
    return re.sub(r"[^A-Za-z0-9]", "", game_name) + "Launcher"


def run_log(velmor, name, occurrence=0):
    """The log lines of one update run of a game: from its "Checking for
    patches for" line up to the next run's (games run one after another)."""
    lines = velmor.log()
    starts = [i for i, e in enumerate(lines) if e.function == EXECUTE and e.message.startswith("Checking for patches")]
    own = [i for i in starts if lines[i].message == "Checking for patches for " + name]
    assert len(own) > occurrence, f"no run {occurrence} of {name}"
    begin = own[occurrence]
    end = next((i for i in starts if i > begin), len(lines))
    return lines[begin:end]


def only(entries, what):
    assert len(entries) == 1, f"{what}: {entries!r}"
    return entries[0]


def check_each(checks):
    """Runs every check (a name and a callable), failing with all that
    failed: one service run shows every case, and one failure should not
    hide the others."""
    failures = []
    for name, check in checks.items():
        try:
            check()
        except AssertionError as error:
            failures.append(f"{name}: {error}")
    assert not failures, "\n".join(failures)


def assert_still_serving(velmor):
    assert velmor.state() == RUNNING
    assert velmor.stop(timeout=30) < 10


def test_cut_bodies_and_ranges_that_do_not_fit_are_never_renamed_and_an_endless_feed_is_cut(
        bed, velmor, nginx, misbehaving_server):
    # game name: (server mode, bytes of a partial download held before the run)
    cases = {
        "Chunked Patch": ("chunked", 0),
        "Unsized Patch": ("close", 0),
        "Long Range": ("toomany", 1000),
        "Long Unsized Range": ("toomany-unsized", 1000),
        "Overflowing Range": ("overflow", 0),
    }
    games, held = {}, {}
    for name, (mode, size) in cases.items():
        title = mode + "_0.10_0.9_client.pkg"
        bed.region(mode).add_item(title, misbehaving_server.url(mode + "/download"))
        games[name] = bed.add_game(name=name, launcher=launcher_name(name), region=mode)
        if size:
            held[name] = patch_bytes(size, title)
            (games[name].updates_dir / (title + ".download")).write_bytes(held[name])
            # As an earlier answer without a validator, of a 2000 byte patch.
            (games[name].updates_dir / (title + ".download.record")).write_text("none\n\n2000\n")
    endless_url = misbehaving_server.url("endless/")
    bed.add_game(name="Endless Feed", launcher=launcher_name("Endless Feed"), url=endless_url)
    bed.run()
    bed.wait_for_cycle_end(timeout=300)

    def check_patch(name):
        mode, size = cases[name]
        title = mode + "_0.10_0.9_client.pkg"
        # The download's own request; a probe of the whole size may follow.
        download = misbehaving_server.requests(mode)[0]
        assert download.headers.get("range") == (f"bytes={size}-" if size else None)
        failed = only([e.message for e in run_log(velmor, name) if e.message.startswith("Download failed")],
                      "log lines")
        box = only([m for m in bed.messages("Download failed") if m.text.startswith(title + "\r\n")], "boxes")
        # The box tells the player what the log tells.
        assert box.text == title + "\r\n" + failed.split(": ", 1)[1]
        updates = games[name].updates_dir
        assert not (updates / title).exists(), "renamed into place"
        if size:
            # What was held stays, and nothing beyond the announced 2000 bytes.
            kept = (updates / (title + ".download")).read_bytes()
            assert kept[:size] == held[name] and len(kept) <= 2000, f"{len(kept)} bytes held"

    def check_endless_feed():
        feed_failure = only([e.message for e in run_log(velmor, "Endless Feed")
                             if e.message.startswith("Could not download")], "log lines")
        assert feed_failure.startswith("Could not download " + endless_url + "rss/")
        # The client left early: the server's own end lies at 32 MiB.
        assert misbehaving_server.sent("endless") < 16 * MiB, f"{misbehaving_server.sent('endless')} bytes read"

    def check_nothing_applied():
        # A feed failure is the log's alone; no patch got as far as the launcher.
        assert {caption_of(m) for m in bed.messages()} <= {"Downloading new patch", "Continuing download",
                                                            "Download failed"}
        assert not bed.log_messages(APPLY)

    checks = {name: (lambda name=name: check_patch(name)) for name in cases}
    checks.update({"Endless Feed": check_endless_feed, "Nothing applied": check_nothing_applied})
    check_each(checks)
    assert_still_serving(velmor)


def test_stalled_servers_fail_after_a_minute_and_an_unchanged_feed_is_reused(
        bed, velmor, nginx, misbehaving_server):
    # First in the list, due again one minute later: its second run comes
    # right after the cycle that the two stalls stretch past a minute.
    kept = bed.add_game(name="Kept Feed", launcher=launcher_name("Kept Feed"), region="kept", interval=1,
                        after="exit")
    first = bed.region("kept").add_patch("kept_0.10_0.9_client.pkg", 4096)
    second = bed.region("kept").add_patch("kept_0.11_0.10_client.pkg", 8192)
    silent_url = misbehaving_server.url("silent/")
    bed.add_game(name="Silent Feed", launcher=launcher_name("Silent Feed"), url=silent_url)
    drip_title = "drip_0.10_0.9_client.pkg"
    bed.region("drip").add_item(drip_title, misbehaving_server.url("drip/download"))
    drip = bed.add_game(name="Dripping Patch", launcher=launcher_name("Dripping Patch"), region="drip")
    bed.run()

    bed.wait_for_cycle_end(timeout=300)

    def check_first_kept_run():
        assert kept.client_ver() in ("0.10", "0.11")
        assert same_bytes(kept.applied_dir / first.name, first)

    # Waiting for an answer and receiving a byte every 20 s both end after
    # a minute without 1 KiB, not sooner and not much later.
    def check_silent_feed():
        silent = run_log(velmor, "Silent Feed")
        failed = only([e for e in silent if e.message.startswith("Could not download")], "log lines")
        assert failed.message.startswith("Could not download " + silent_url + "rss/")
        assert any(re.search(r"no data for 60 s", e.message) for e in silent), [e.message for e in silent]
        assert 55 <= failed.seconds - silent[0].seconds <= 100, f"{failed.seconds - silent[0].seconds} s"
        assert misbehaving_server.requests("silent")

    def check_dripping_patch():
        dripping = run_log(velmor, "Dripping Patch")
        started = only([e for e in dripping if e.message.startswith("Downloading new patch: ")], "starts")
        failed = only([e for e in dripping if e.message.startswith("Download failed")], "log lines")
        assert re.search(r"no data for 60 s", failed.message), failed.message
        assert 55 <= failed.seconds - started.seconds <= 100, f"{failed.seconds - started.seconds} s"
        box = only([m for m in bed.messages("Download failed") if m.text.startswith(drip_title + "\r\n")],
                   "boxes")
        assert re.search(r"no data for 60 s", box.text)
        assert not (drip.updates_dir / drip_title).exists()
        assert 1 <= (drip.updates_dir / (drip_title + ".download")).stat().st_size < 1024

    # The second run of the first game: nginx answers 304 to the conditional
    # request, and the kept text still leads to the next step.
    def check_second_kept_run():
        wait_until(lambda: len(bed.messages("Patching done")) >= 2, 120, 0.2, "the second patching")
        assert kept.client_ver() == "0.11"
        assert same_bytes(kept.applied_dir / second.name, second)
        statuses = [line.split(" ")[2] for line in nginx.access_log() if line.split(" ")[1] == "/kept/rss/"]
        assert statuses == ["200", "304"]
        again = [e.message for e in run_log(velmor, "Kept Feed", occurrence=1)]
        assert any(re.search(r"(?i)kept|unchanged|not modified", m) for m in again), again
        assert "Downloading new patch: " + bed.region("kept").base_url + "files/" + second.name in again

    check_each({"Kept Feed, first run": check_first_kept_run, "Silent Feed": check_silent_feed,
                "Dripping Patch": check_dripping_patch, "Kept Feed, second run": check_second_kept_run})
    # The stalled games were not due again.
    assert len(misbehaving_server.requests()) == 2
    assert_still_serving(velmor)


def test_a_patch_announced_beyond_the_free_space_is_refused_and_a_busy_server_is_given_its_time(
        bed, velmor, nginx, misbehaving_server):
    huge_title = "huge_0.10_0.9_client.pkg"
    bed.region("huge").add_item(huge_title, misbehaving_server.url("huge/download"))
    huge = bed.add_game(name="Huge Patch", launcher=launcher_name("Huge Patch"), region="huge")
    busy_url = misbehaving_server.url("busy/")
    bed.add_game(name="Busy Feed", launcher=launcher_name("Busy Feed"), url=busy_url, interval=1)
    # Due again a minute later: the cycle it brings shows whom the service asks.
    bed.add_game(name="Quiet Feed", launcher=launcher_name("Quiet Feed"), region="quiet", interval=1)
    bed.run()
    bed.wait_for_cycle_end(timeout=120)

    def check_huge_patch():
        failed = only([e.message for e in run_log(velmor, "Huge Patch") if e.message.startswith("Download failed")],
                      "log lines")
        assert failed.startswith("Download failed: Not enough free space for the patch: it needs "
                                 "1125899906842624 bytes"), failed
        box = only([m for m in bed.messages("Download failed") if m.text.startswith(huge_title + "\r\n")], "boxes")
        assert box.text == huge_title + "\r\n" + failed.split(": ", 1)[1]
        # Refused before a byte was written, and the size came from the answer.
        temporary = huge.updates_dir / (huge_title + ".download")
        assert not temporary.exists() or temporary.stat().st_size == 0, f"{temporary.stat().st_size} bytes"
        assert not (huge.updates_dir / huge_title).exists()
        assert len(misbehaving_server.requests("huge")) == 1

    def check_busy_feed():
        busy = [e.message for e in run_log(velmor, "Busy Feed")]
        assert "The server asks Velmor to wait: the next check of Busy Feed is in 3600 seconds" in busy, busy
        assert any(m.startswith("Could not download " + busy_url + "rss/") for m in busy), busy
        # The quiet game's next run comes a minute later; the busy one's not.
        velmor.wait_for_log(EXECUTE, r"^Checking for patches for Quiet Feed$", timeout=150,
                            start=len(velmor.log()))
        assert len(misbehaving_server.requests("busy")) == 1
        assert len([e for e in velmor.log() if e.message == "Checking for patches for Busy Feed"]) == 1

    check_each({"Huge Patch": check_huge_patch, "Busy Feed": check_busy_feed})
    assert_still_serving(velmor)
