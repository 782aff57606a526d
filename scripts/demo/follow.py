"""Follows the demo on the terminal until the game reaches a version.

    follow.py DEMO_DIR FINAL_VERSION TIMEOUT_SECONDS

Shows, each with its own prefix: what the service's log (Velmor.log) says,
in a player's words (narration.py), the messages the player would see
(recorded by the test wtsapi32.dll), and the test launcher's log (UTF-16LE;
the service empties it before every launcher start). Ends with 0
once the launcher's configuration holds FINAL_VERSION and the service has
told the player that patching is done, 1 on time-out.
"""
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

from sample_game import SampleGame  # noqa: E402
from narration import Narration  # noqa: E402

COLORS = {"service": "36", "player": "1;33", "launcher": "32", "demo": "1;35"}


def say(source: str, text: str) -> None:
    tag = f"[{source:>8}]"
    if sys.stdout.isatty():
        tag = f"\033[{COLORS[source]}m{tag}\033[0m"
    print(f"{tag} {text}", flush=True)


class Tail:
    """New complete lines of a file that may be emptied and grow again."""

    def __init__(self, path: Path, encoding: str, newline: bytes):
        self.path, self.encoding, self.newline = path, encoding, newline
        self.offset = 0
        self.pending = b""

    def lines(self) -> list[str]:
        try:
            size = self.path.stat().st_size
        except FileNotFoundError:
            return []
        if size < self.offset:  # emptied: start over
            self.offset, self.pending = 0, b""
        with open(self.path, "rb") as f:
            f.seek(self.offset)
            data = f.read()
        self.offset += len(data)
        self.pending += data
        out = []
        while True:
            end = self.find_newline()
            if end < 0:
                return out
            line, self.pending = self.pending[:end], self.pending[end + len(self.newline):]
            out.append(line.decode(self.encoding, errors="replace").rstrip("\r"))

    def find_newline(self) -> int:
        start = 0
        while True:
            at = self.pending.find(self.newline, start)
            if at < 0 or len(self.newline) == 1 or at % 2 == 0:
                return at
            start = at + 1


def player_text(line: str) -> tuple[str, str]:
    fields = line.split("\t")
    title, text = (fields + ["", ""])[:2]
    for escaped, plain in (("\\r\\n", " | "), ("\\n", " | "), ("\\t", " "), ("\\\\", "\\")):
        text = text.replace(escaped, plain)
    return title, text


def main() -> int:
    demo, final_version, timeout = Path(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    game = SampleGame(demo / "game")
    service_log = Tail(demo / "program" / "Velmor.log", "latin-1", b"\n")
    messages = Tail(demo / "program" / "UserMessages.txt", "latin-1", b"\n")
    launcher_log = Tail(game.log_path, "utf-16-le", "\n".encode("utf-16-le"))
    narration = Narration()
    deadline = time.monotonic() + timeout
    shown_version = game.client_ver()
    say("demo", f"{game.name} is installed at client version {shown_version}")
    while time.monotonic() < deadline:
        for line in service_log.lines():
            sentence = narration.tell(line)
            if sentence is not None:
                say("service", sentence)
        done = False
        for line in messages.lines():
            title, text = player_text(line)
            say("player", f"message box \"{title}\": {text}")
            done = done or title.endswith("Patching done")
        for line in launcher_log.lines():
            say("launcher", line)
        version = game.client_ver()
        if version != shown_version:
            say("demo", f"{game.name}: client version {shown_version} -> {version}")
            shown_version = version
        if done and version == final_version:
            say("demo", f"{game.name} is at the newest version, {final_version}")
            return 0
        time.sleep(0.25)
    say("demo", f"gave up after {timeout:.0f} s at client version {shown_version}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
