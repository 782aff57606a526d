#!/usr/bin/env python3
"""Peak memory of one service check cycle under Wine: a game whose feed
server streams an endless body, beside the same game with a normal feed of
50 items. Each start of the service is a new Velmor.exe process, so its
VmHWM (the peak resident set of the Wine process) covers exactly one start
and one cycle; the two must lie within a few MiB of each other, since the
client keeps at most a bounded piece of any text answer. Started by run.sh,
which builds the programs and passes VELMOR_BUILD_DIR."""

import os
import pathlib
import statistics
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "e2e"))
sys.path.insert(0, str(HERE.parent / "service"))

from conftest import VELMOR_EXE, Velmor, prefix_processes, wait_until  # noqa: E402
from sample_game import SampleGame, feed_xml, write_service_files  # noqa: E402
from wine_process import bench_world, linux_pid, peak_mib  # noqa: E402

REPEATS = int(os.environ.get("BENCH_REPEATS", "3"))
TARGET_MIB = 4.0


def one_cycle(velmor, wine):
    """Starts the service, waits for the end of its first cycle and returns
    the process's peak resident memory in MiB; the service is stopped again."""
    before = len(velmor.log())

    def settled():
        lines = velmor.log()[before:]
        done = [i for i, e in enumerate(lines) if e.message == "Work done"]
        return done and any(e.message.startswith("Sleeping ") for e in lines[done[0]:])

    velmor.start()
    pid = linux_pid(wine, "Velmor.exe")
    wait_until(settled, 300, 0.1, "the end of the cycle")
    peak = peak_mib(pid)
    velmor.stop(timeout=60)
    # The next start's process must not be mistaken for this one.
    wait_until(lambda: pid not in [p for p, _ in prefix_processes(wine.prefix)], 30, 0.1, "the process to end")
    return peak


def main():
    with bench_world("velmor-feed-bench-") as world:
        wine, nginx, server = world.wine, world.nginx, world.server
        feed = nginx.root / "eu" / "rss" / "index.xml"
        feed.parent.mkdir(parents=True)
        # Nothing in it leads on from 1.0: the cycle fetches and reads it only.
        feed.write_text(feed_xml([(f"demo_0.{i + 1}_0.{i}_client.pkg", nginx.url(f"eu/files/{i}"))
                                  for i in range(50)]))
        directory = world.root / "velmor"
        directory.mkdir()
        velmor = Velmor(wine, directory)
        velmor.install()
        game = SampleGame(world.root / "games" / "Demo", name="Demo Game")
        game.create(VELMOR_EXE, "1.0", [nginx.url("eu/")])  # the launcher is never started

        feeds = {"normal feed": nginx.url("eu/"), "endless feed": server.url("endless/")}
        peaks = {name: [] for name in feeds}
        for _ in range(REPEATS):
            for name, url in feeds.items():
                write_service_files(directory, [(game, url, 120)])
                peaks[name].append(one_cycle(velmor, wine))
        failures = [e.message for e in velmor.log() if e.message.startswith("Could not download")]
        velmor.uninstall()

        normal = statistics.median(peaks["normal feed"])
        endless = statistics.median(peaks["endless feed"])
        print()
        print(f"Peak working set of Velmor.exe over one check cycle under Wine ({REPEATS} starts each, medians)")
        print(f"{'normal feed (50 items)':<28} {normal:8.1f} MiB   every start: {peaks['normal feed']}")
        print(f"{'endless feed':<28} {endless:8.1f} MiB   every start: {peaks['endless feed']}")
        print(f"endless / normal: x{endless / normal:.3f}; difference {endless - normal:+.1f} MiB "
              f"(target <= +{TARGET_MIB:.0f} MiB)")
        print(f"the endless feed's server sent {server.sent('endless') / 2**20:.1f} MiB over {REPEATS} cycles; "
              f"the service logged: {failures[-1] if failures else 'no failure'}")

if __name__ == "__main__":
    main()
