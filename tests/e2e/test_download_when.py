"""When the service may download and apply patches, end to end: the download
hours of Velmor.cfg (local time, as Wine gives the machine's), the player's
Check now, which is not held to them and cannot be turned into a flood, and a
launcher whose long log is read at the disk's speed. The hours are set around
the moment the test runs, so that "outside" and "within" hold whatever the
clock says.
"""
import re
import time

from conftest import wait_until
from patching_bed import bed  # noqa: F401 (bed is a fixture)
from test_patching import game_states, requests_for

MiB = 1 << 20
EXECUTE = "TDownloader::Execute"
APPLY = "TDownloader::ApplyPatches"
WORKER = "TServThread::Execute"
CHECK_NOW = "200"


def window(start_in_minutes, length_minutes):
    """Download hours that begin that many minutes from now (negative: ago)."""
    now = time.localtime()
    start = (now.tm_hour * 60 + now.tm_min + start_in_minutes) % 1440
    end = (start + length_minutes) % 1440
    return f"{start // 60:02d}:{start % 60:02d}-{end // 60:02d}:{end % 60:02d}"


def set_hours(velmor, hours):
    """The download hours into the Velmor.cfg the bed wrote."""
    config = velmor.dir / "Velmor.cfg"
    text = re.sub(r"\s*<download_hours>[^<]*</download_hours>", "", config.read_text())
    config.write_text(text.replace("  <games>", f"  <download_hours>{hours}</download_hours>\n  <games>", 1))


def passes(velmor, start=0):
    return [e for e in velmor.log()[start:] if e.function == "TDownloadManager::Execute" and e.message == "Work done"]


def outside_the_hours(bed, velmor, nginx, interval=1440):
    """A game whose patch waits: its feed read, nothing downloaded."""
    bed.add_game(client_ver="0.9", interval=interval)
    patch = bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", MiB)
    bed.write_config()
    hours = window(120, 60)
    set_hours(velmor, hours)
    velmor.install()
    velmor.start()
    bed.wait_for_cycle_end()
    assert requests_for(nginx, "/eu/rss/")
    assert not requests_for(nginx, bed.region("eu").file_uri(patch.name))
    return patch, hours


def test_outside_its_hours_a_game_checks_its_feed_but_downloads_nothing_and_within_them_it_does(bed, velmor, nginx):
    patch, hours = outside_the_hours(bed, velmor, nginx)
    begins = hours[:5]
    assert (f"The download of {patch.name} waits: the download hours ({hours}) begin at {begins}"
            in bed.log_messages(EXECUTE))
    state = game_states(velmor)["Demo Game"]
    assert state["outcome"] == "Patch waiting"
    assert state["detail"] == f"The download waits: the download hours ({hours}) begin at {begins}"
    # Checked again as the hours begin, two hours on, not a day later.
    assert abs(int(state["next_check"]) - int(state["last_check"]) - 120 * 60) <= 120
    assert not bed.messages()

    velmor.stop()
    set_hours(velmor, window(-60, 120))
    start = len(velmor.log())
    velmor.start()
    bed.wait_message("Patching done", timeout=90)
    assert requests_for(nginx, bed.region("eu").file_uri(patch.name))
    assert not [m for m in bed.log_messages(EXECUTE, start) if " waits: " in m]


def test_check_now_outside_the_hours_downloads_and_applies_the_patch(bed, velmor, nginx, wine):
    patch, _ = outside_the_hours(bed, velmor, nginx)
    wine.svcconfig("control", "VelmorSvc", CHECK_NOW)
    bed.wait_message("Patching done", timeout=90)
    assert requests_for(nginx, bed.region("eu").file_uri(patch.name))


def test_a_hundred_check_now_requests_within_seconds_give_at_most_two_passes(bed, velmor, nginx, wine):
    bed.add_game(client_ver="0.10", interval=1440)
    bed.region("eu")
    bed.run()
    bed.wait_for_cycle_end()
    start = len(velmor.log())
    feeds = len(requests_for(nginx, "/eu/rss/"))
    asked = time.monotonic()
    # 100 requests 20 ms apart, from one program: about two seconds.
    wine.svcconfig("control", "VelmorSvc", CHECK_NOW, 100, 20)
    velmor.wait_for_log(WORKER, "^Asked again within 60 seconds of the last check asked for", start=start)
    time.sleep(max(0.0, 10 - (time.monotonic() - asked)))
    assert len(passes(velmor, start)) == 1
    # The rest are one pass at the minute's end, and nothing after it.
    wait_until(lambda: len(passes(velmor, start)) >= 2, 90, 0.5, "the pass at the minute's end")
    assert time.monotonic() - asked >= 55
    time.sleep(5)
    assert len(passes(velmor, start)) == 2
    assert len(requests_for(nginx, "/eu/rss/")) - feeds == 2
    kept = [e for e in velmor.log()[start:] if e.message.startswith("Asked again within")]
    assert len(kept) == 1


def test_a_launchers_300_mib_log_is_read_to_its_update_complete_within_a_minute(bed, velmor):
    bed.add_game(client_ver="0.9", many_lines_mib=300)
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1000)
    bed.run()
    velmor.wait_for_log(APPLY, "^Starting to patch Demo Game$", timeout=60)
    started = time.monotonic()
    bed.wait_message("Patching done", timeout=180)
    took = time.monotonic() - started
    assert took < 60, f"{took:.1f} s"
    watched = bed.log_messages("TDownloader::IsPatchingDone")
    assert any(m.endswith(" more lines of the log were read but are not shown") for m in watched)
    assert any(m.endswith(" Update complete<") for m in watched)
