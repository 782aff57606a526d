#!/usr/bin/env python3
"""Service benchmarks under Wine, each figure next to the do-nothing service
minsvc.exe measured in the same prefix and run. Started by run.sh, which
builds the programs and passes VELMOR_BUILD_DIR and BENCH_TOOLS.

CPU time and peak memory are read from the Linux side (/proc of the Wine
processes); stop latency from inside the prefix with ControlService."""

import os
import pathlib
import shutil
import statistics
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "e2e"))

from conftest import Velmor, wait_until  # noqa: E402
from wine_process import bench_world, cpu_ms, linux_pid, peak_mib, rss_split_mib  # noqa: E402
from sample_game import SampleGame, feed_xml, write_service_files  # noqa: E402

TOOLS = pathlib.Path(os.environ["BENCH_TOOLS"])
SECONDS = int(os.environ.get("BENCH_SECONDS", "60"))
REPEATS = int(os.environ.get("BENCH_REPEATS", "5"))
GAMES = int(os.environ.get("BENCH_GAMES", "100"))
MIN_SERVICE = "VelmorMinSvc"  # the bare do-nothing service
DLL_SERVICE = "VelmorMinDllSvc"  # the same with Velmor.exe's system DLLs loaded
PENDING_SERVICE = "VelmorMinPendSvc"  # the same reporting stop pending from its handler
HTTP_SERVICE = "VelmorMinHttpSvc"  # the same fetching the cycle's feeds with WinHTTP


def svcbench(wine, *args):
    out = wine.run(TOOLS / "svcbench.exe", *args, timeout=120).stdout.decode()
    fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
    assert "error" not in fields, out
    return float(fields["ms"]) if "ms" in fields else None


class Service:
    """The service under test: started and stopped through svcbench."""

    def __init__(self, wine, velmor):
        self.wine = wine
        self.velmor = velmor

    def start_and_settle(self, settled):
        """Starts Velmor and waits for the log line that settled() picks out
        of the lines this start wrote."""
        before = len(self.velmor.log())
        svcbench(self.wine, "start", "VelmorSvc")
        wait_until(lambda: settled(self.velmor.log()[before:]), 120, 0.05, "the service to settle")

    def stop(self):
        return svcbench(self.wine, "stop", "VelmorSvc")


def sleeping(lines):
    return any(e.function == "TServThread::Execute" and e.message.startswith("Sleeping ")
               and e.message != "Sleeping 4294967 seconds" for e in lines)


def row(name, velmor, peers, form, compare, target):
    """peers: (name, value) pairs, the minimal service first; the target is
    against the minimal service."""
    cells = "   ".join(f"{peer} {value:.2f} ({form.format(compare(velmor, value))})" for peer, value in peers)
    print(f"{name:<42} {velmor:8.2f}   {target:<12} {cells}")


def main():
    with bench_world("velmor-bench-") as world:
        root, wine, hanging, nginx = world.root, world.wine, world.server, world.nginx
        directory = root / "velmor"
        directory.mkdir()
        velmor = Velmor(wine, directory)
        velmor.install()
        service = Service(wine, velmor)
        minimal = root / "min" / "minsvc.exe"
        minimal.parent.mkdir()
        shutil.copy2(TOOLS / "minsvc.exe", minimal)
        with_dlls = root / "min" / "minsvcdll.exe"
        shutil.copy2(TOOLS / "minsvc.exe", with_dlls)
        pending = root / "min" / "minsvcpend.exe"
        shutil.copy2(TOOLS / "minsvc.exe", pending)
        fetching = root / "min" / "minsvchttp.exe"
        shutil.copy2(TOOLS / "minsvchttp.exe", fetching)
        svcbench(wine, "install", MIN_SERVICE, wine.win_path(minimal), MIN_SERVICE)
        svcbench(wine, "install", DLL_SERVICE, wine.win_path(with_dlls), DLL_SERVICE, "/imports")
        svcbench(wine, "install", PENDING_SERVICE, wine.win_path(pending), PENDING_SERVICE, "/pending")

        # 1. CPU over a sleep between cycles (no games: the one-hour sleep).
        service.start_and_settle(sleeping)
        svcbench(wine, "start", MIN_SERVICE)
        svcbench(wine, "start", DLL_SERVICE)
        pids = [linux_pid(wine, name) for name in ("Velmor.exe", "minsvc.exe", "minsvcdll.exe")]
        time.sleep(1)
        cpu0 = [cpu_ms(pid) for pid in pids]
        time.sleep(SECONDS)
        cpu = [cpu_ms(pid) - before for pid, before in zip(pids, cpu0)]
        idle_peak = [peak_mib(pid) for pid in pids]
        svcbench(wine, "stop", DLL_SERVICE)

        # 2. Stop latency while sleeping.
        stops = [service.stop()]
        peer_stops = [svcbench(wine, "stop", MIN_SERVICE)]
        pending_stops = []
        for i in range(REPEATS):
            svcbench(wine, "start", PENDING_SERVICE)
            time.sleep(0.2)
            pending_stops.append(svcbench(wine, "stop", PENDING_SERVICE))
            if i == REPEATS - 1:
                break
            service.start_and_settle(sleeping)
            stops.append(service.stop())
            svcbench(wine, "start", MIN_SERVICE)
            time.sleep(0.2)
            peer_stops.append(svcbench(wine, "stop", MIN_SERVICE))

        # 3. Stop latency while the update run's feed request hangs. The
        # launcher program is never started here: any file stands in for it.
        game = SampleGame(root / "games" / "Hanging", name="Hanging Game")
        game.create(minimal, "0.9", [hanging.url("eu/")])
        write_service_files(directory, [(game, hanging.url("eu/"), 120)])
        hanging_stops = []
        for _ in range(REPEATS):
            connections = hanging.connections
            service.start_and_settle(lambda lines: any(e.message == "Checking for patches for Hanging Game"
                                                       for e in lines))
            wait_until(lambda: hanging.connections > connections, 30, 0.05, "the feed request")
            time.sleep(0.5)
            hanging_stops.append(service.stop())

        # 4. Peak memory over a cycle of many games, each fetching an empty feed.
        feed = nginx.root / "eu" / "rss" / "index.xml"
        feed.parent.mkdir(parents=True)
        feed.write_text(feed_xml([]))
        entries = []
        for i in range(GAMES):
            many = SampleGame(root / "many" / f"Game{i:03}", name=f"Game {i:03}", launcher=f"Launcher{i:03}")
            many.create(minimal, "1.0", [nginx.url("eu/")])
            entries.append((many, nginx.url("eu/"), 120))
        write_service_files(directory, entries)
        svcbench(wine, "install", HTTP_SERVICE, wine.win_path(fetching), HTTP_SERVICE,
                 nginx.url("eu/rss/index.xml"), str(GAMES))
        svcbench(wine, "start", MIN_SERVICE)
        svcbench(wine, "start", DLL_SERVICE)
        began = time.monotonic()
        service.start_and_settle(lambda lines: any(e.message == "Work done" for e in lines) and sleeping(lines))
        cycle_seconds = time.monotonic() - began
        fetched = sum(1 for line in nginx.access_log() if " /eu/rss/" in line)
        svcbench(wine, "start", HTTP_SERVICE)
        wait_until(lambda: sum(1 for line in nginx.access_log() if " /eu/rss/" in line) >= fetched + GAMES,
                   120, 0.1, "the WinHTTP peer's fetches")
        names = ("Velmor.exe", "minsvc.exe", "minsvcdll.exe", "minsvchttp.exe")
        cycle_pids = [linux_pid(wine, name) for name in names]
        cycle_peak = [peak_mib(pid) for pid in cycle_pids]
        split = [rss_split_mib(pid) for pid in cycle_pids]
        service.stop()
        for name in (MIN_SERVICE, DLL_SERVICE, HTTP_SERVICE):
            svcbench(wine, "stop", name)

        print()
        print(f"Service benchmarks under Wine ({REPEATS} stops each, medians; CPU over {SECONDS} s)")
        print("Peers: minimal = the bare do-nothing service; min+DLLs = the same with Velmor.exe's system DLLs "
              "loaded;\nmin+pending = the same reporting stop pending from its handler; min+HTTP = the same "
              f"fetching the {GAMES} feeds with WinHTTP.")
        print(f"{'figure':<42} {'Velmor':>8}   {'target':<12} peers (Velmor against each)")
        delta = ("{:+.1f}", lambda a, b: a - b)
        ratio = ("x{:.2f}", lambda a, b: a / b)
        row("CPU time while sleeping (ms)", cpu[0], [("minimal", cpu[1]), ("min+DLLs", cpu[2])], *delta,
            "<= minimal")
        peers = [("minimal", statistics.median(peer_stops)), ("min+pending", statistics.median(pending_stops))]
        row("stop latency, sleeping (ms)", statistics.median(stops), peers, *ratio, "<= x1.5")
        row("stop latency, hanging HTTP request (ms)", statistics.median(hanging_stops), peers, *ratio, "<= x1.5")
        row("peak memory while sleeping (MiB)", idle_peak[0],
            [("minimal", idle_peak[1]), ("min+DLLs", idle_peak[2])], *delta, "")
        row(f"peak memory, cycle of {GAMES} games (MiB)", cycle_peak[0],
            [("minimal", cycle_peak[1]), ("min+DLLs", cycle_peak[2]), ("min+HTTP", cycle_peak[3])], *delta,
            "<= +8 MiB")
        print("resident after the cycle, mapped files / anonymous (MiB): " + ", ".join(
            f"{name} {files:.1f} / {anonymous:.1f}"
            for name, (files, anonymous) in zip(("Velmor", "minimal", "min+DLLs", "min+HTTP"), split)))
        print(f"(the cycle of {GAMES} games took {cycle_seconds:.1f} s and fetched {fetched} feeds; "
              f"all stops in ms: sleeping {stops}, hanging {hanging_stops}, minimal {peer_stops}, "
              f"min+pending {pending_stops})")


if __name__ == "__main__":
    main()
