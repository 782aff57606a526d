"""Start-up time and memory of Velmorcfg.exe under Wine, beside a minimal
Win32 window program of ours started the same way in the same session.

Start-up: from starting the program until its main window shows filled (for
the configurator: definitions downloaded from nginx, the game selector filled
and the service status checked). Memory: the peak resident size (VmHWM) of the
configurator's process while the game dialog is open with a 1,000-item feed
probed, beside the minimal program's.
"""

import os
import pathlib
import shutil
import statistics
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "e2e"))

from conftest import Nginx, Velmor, Wine, prefix_processes, wait_until  # noqa: E402
import configurator_bed as bed  # noqa: E402

# Single starts under Wine spread widely on a busy machine: enough runs for a
# steady median.
RUNS = int(os.environ.get("BENCH_RUNS", "15"))
MINIMAL = pathlib.Path(sys.argv[1])
# The same window, loading first what the configurator loads before its own.
WITH_IMPORTS = pathlib.Path(sys.argv[2])


def peak_kib(name):
    for pid, cmdline in prefix_processes(wine.prefix):
        if name.encode() in cmdline:
            for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    raise AssertionError(f"no process {name}")


def time_minimal(tool, program=MINIMAL):
    began = time.monotonic()
    process = wine.popen(program)
    window = wait_until(lambda: tool.driver("find", "Velmor bench window"), 60, 0.005, "the bench window")
    elapsed = time.monotonic() - began
    memory = peak_kib(program.name)
    tool.driver("close", window)
    process.wait(30)
    return elapsed, memory


def time_configurator(tool):
    began = time.monotonic()
    tool.launch()
    tool.main = wait_until(lambda: tool.driver("find", bed.MAIN_TITLE), 60, 0.005, "the main window")
    wait_until(lambda: tool.panel(1) == "Not installed" and tool.enabled(bed.CB_GAME), 60, 0.005, "a filled window")
    elapsed = time.monotonic() - began
    tool.close()
    return elapsed


root = pathlib.Path(tempfile.mkdtemp(prefix="velmor-cfg-bench-"))
root.chmod(0o755)
wine = Wine(root)
try:
    wine.boot()
    folder = root / "app"
    folder.mkdir()
    velmor = Velmor(wine, folder)
    nginx = Nginx(pathlib.Path(tempfile.mkdtemp(prefix="nginx-", dir=root)))
    nginx.start()
    base = nginx.url("")
    defs = nginx.root / "software" / "Velmor"
    defs.mkdir(parents=True)
    (defs / "Velmorcfg.cfg").write_text(
        "<velmorcfg><games>" + "".join(f'<game name="Game {i}"><launcher>L</launcher><exe>g.exe</exe></game>'
                                       for i in range(20)) + "</games></velmorcfg>")
    feed = nginx.root / "eu" / "rss"
    feed.mkdir(parents=True)
    (feed / "index.xml").write_text(
        "<rss><channel>" + "".join(f"<item><title>p_0.{i}_0.9_client.pkg</title><link>{base}eu/f/{i}.pkg</link></item>"
                                   for i in range(1000)) + "</channel></rss>")
    for path in (nginx.root, nginx.root / "software", defs, nginx.root / "eu", feed):
        path.chmod(0o755)
    game = root / "g" / "Game0"
    game.mkdir(parents=True)
    (game / "L.exe").write_bytes(b"MZ")
    (game / "L.cfg").write_text(f"<info><client_ver>0.9</client_ver><patch_info_urls><item>{base}eu/</item>"
                                "</patch_info_urls></info>")
    tool = bed.Configurator(wine, velmor, f"127.0.0.1:{nginx.port}")

    # One warm-up of each, then alternate.
    time_minimal(tool)
    time_minimal(tool, WITH_IMPORTS)
    time_configurator(tool)
    minimal, with_imports, configurator, minimal_memory = [], [], [], []
    for _ in range(RUNS):
        elapsed, memory = time_minimal(tool)
        minimal.append(elapsed)
        minimal_memory.append(memory)
        with_imports.append(time_minimal(tool, WITH_IMPORTS)[0])
        configurator.append(time_configurator(tool))

    # Memory with the game dialog open on a probed 1,000-item feed.
    (folder / "Velmor.cfg").write_text(
        f'<velmor><velmorurl>{base}software/Velmor/</velmorurl><games><game name="Game 0">'
        f"<path>{wine.win_path(game)}</path></game></games></velmor>")
    tool.start()
    tool.click(bed.BTN_CONFIG)
    dialog = wait_until(lambda: tool.driver("find", "Velmor - Configuration - Game 0 configurator"), 60, 0.05,
                        "the game dialog")
    wait_until(lambda: tool.enabled(bed.BTN_OK, dialog), 60, 0.05, "the probe")
    dialog_memory = peak_kib("Velmorcfg.exe")
    tool.click(bed.BTN_CANCEL, dialog)
    tool.shutdown()
    nginx.stop()

    m, i, c = statistics.median(minimal), statistics.median(with_imports), statistics.median(configurator)
    print(f"start-up until the window shows filled, median of {RUNS} runs under Wine:")
    print(f"  minimal Win32 window  {m * 1000:8.1f} ms")
    print(f"  the same loading the configurator's DLLs and manifest first "
          f"{i * 1000:8.1f} ms   ratio {i / m:.2f}")
    print(f"  Velmorcfg.exe         {c * 1000:8.1f} ms   ratio {c / m:.2f}; "
          f"{c / i:.2f} of the window with the same DLLs (target <= 2)")
    print("  all runs in ms: minimal " + " ".join(f"{v * 1000:.0f}" for v in minimal) +
          "; with the DLLs " + " ".join(f"{v * 1000:.0f}" for v in with_imports) +
          "; Velmorcfg.exe " + " ".join(f"{v * 1000:.0f}" for v in configurator))
    print(f"peak resident memory (VmHWM of the Wine process):")
    print(f"  minimal Win32 window  {statistics.median(minimal_memory) / 1024:8.1f} MiB")
    print(f"  Velmorcfg.exe, game dialog open, 1,000-item feed probed "
          f"{dialog_memory / 1024:8.1f} MiB   ratio {dialog_memory / statistics.median(minimal_memory):.2f}")
finally:
    wine.close()
    shutil.rmtree(root, ignore_errors=True)
