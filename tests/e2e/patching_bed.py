"""What the patching scenarios add to the test bed: sample games beside the
service, their patch servers' folders in nginx's root, and waits on the
player's messages.

    bed = PatchingBed(velmor, nginx)
    game = bed.add_game(client_ver="0.9")
    bed.region("eu").add_patch("demo_0.10_0.9_client.pkg", 1 << 20)
    bed.write_config()
    velmor.install(); velmor.start()
    bed.wait_message("Patching done")
"""
from __future__ import annotations

import os
import pathlib
import re

import pytest

from conftest import BUILD, wait_until
from sample_game import PatchServer, SampleGame, write_service_files

TEST_LAUNCHER = pathlib.Path(
    os.environ.get("VELMOR_TEST_LAUNCHER", BUILD / "tests" / "launcher" / "test_launcher.exe"))


def caption_of(message) -> str:
    """A message's title is the program title, " - " and the caption."""
    return message.title.split(" - ", 1)[1] if " - " in message.title else message.title


class PatchingBed:
    def __init__(self, velmor, nginx):
        self.velmor = velmor
        self.nginx = nginx
        self.games_dir = velmor.dir / "games"
        self.entries: list[tuple[SampleGame, str, int]] = []
        self.servers: dict[str, PatchServer] = {}

    def region(self, name: str, base_url: str | None = None) -> PatchServer:
        """One folder of the patch server, at nginx's /<name>/; its links
        begin with base_url when given (another scheme, host or port of the
        same nginx)."""
        if name not in self.servers:
            self.servers[name] = PatchServer(self.nginx.root, base_url or self.nginx.url(name + "/"), region=name)
            self.servers[name].write_feed()
        return self.servers[name]

    def add_game(self, client_ver="0.9", region="eu", url=None, name="Demo Game",
                 launcher="DemoLauncher", exe="DemoGame.exe", interval=120, trust_launcher=True,
                 **scenario) -> SampleGame:
        """A game folder with the test launcher, configured in Velmor.cfg with
        the patch server of region (or url), and the launcher's scenario."""
        folder = self.games_dir / re.sub(r"[^A-Za-z0-9]", "", name)
        game = SampleGame(folder, name=name, launcher=launcher, exe=exe, trust_launcher=trust_launcher)
        base_url = url or self.region(region).base_url
        game.create(TEST_LAUNCHER, client_ver, [base_url])
        if scenario:
            game.set_scenario(**scenario)
        self.entries.append((game, base_url, interval))
        return game

    def write_config(self) -> None:
        write_service_files(self.velmor.dir, self.entries)

    def run(self) -> None:
        self.write_config()
        self.velmor.install()
        self.velmor.start()

    # -- what the player was told
    def messages(self, caption: str | None = None, start: int = 0) -> list:
        found = self.velmor.messages()[start:]
        return [m for m in found if caption is None or caption_of(m) == caption]

    def wait_message(self, caption: str, timeout: float = 60, start: int = 0, text: str | None = None):
        def find():
            for message in self.messages(caption, start):
                if text is None or re.search(text, message.text):
                    return message
            return None
        return wait_until(find, timeout, 0.1, f"a message {caption!r}")

    # -- the service's log
    def log_messages(self, function: str | None = None, start: int = 0) -> list[str]:
        return [e.message for e in self.velmor.log()[start:] if function is None or e.function == function]

    def wait_for_cycle_end(self, start: int = 0, timeout: float = 30):
        """The end of a cycle: the download manager's "Work done" line."""
        return self.velmor.wait_for_log("TDownloadManager::Execute", r"^Work done$", timeout=timeout, start=start)


@pytest.fixture
def bed(velmor, nginx):
    """A PatchingBed around the test's service and nginx."""
    if not TEST_LAUNCHER.exists():
        pytest.exit(f"build output missing: {TEST_LAUNCHER} (build the windows preset first)", returncode=2)
    return PatchingBed(velmor, nginx)
