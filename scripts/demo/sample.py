"""Lays out the demo: a sample game at client 0.9 with the test launcher, a
patch server's tree with two step patches and one full patch, and the
service's configuration files beside Velmor.exe.

    sample.py DEMO_DIR PORT LAUNCHER_EXE

Prints the version the game ends at.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))

from sample_game import PatchServer, SampleGame, write_service_files  # noqa: E402

MiB = 1 << 20
# Installed 0.9 -> step 0.10 -> step 0.11 -> no step fits, so the full 0.12.
# The first items are decoys the service must pass over.
PATCHES = [
    ("demo_0.11_client.pkg", 20 * MiB),      # full, but a step patch is preferred
    ("demo_0.10_0.9_client.pkg", 8 * MiB),
    ("demo_0.11_0.10_client.pkg", 12 * MiB),
    ("demo_0.12_client.pkg", 30 * MiB),      # full: the last step
    ("demo_0.12_0.8_client.pkg", 1 * MiB),   # a base nobody has
]
FINAL_VERSION = "0.12"
INTERVAL_MINUTES = 1


def main() -> None:
    demo, port, launcher = Path(sys.argv[1]), int(sys.argv[2]), Path(sys.argv[3])
    base_url = f"http://127.0.0.1:{port}/eu/"
    server = PatchServer(demo / "www", base_url)
    for title, size in PATCHES:
        server.add_patch(title, size)
    game = SampleGame(demo / "game").create(
        launcher, "0.9", [base_url, f"http://127.0.0.1:{port}/us/"]
    )
    program = demo / "program"
    program.mkdir(parents=True, exist_ok=True)
    write_service_files(program, [(game, base_url, INTERVAL_MINUTES)])
    print(FINAL_VERSION)


if __name__ == "__main__":
    main()
