"""A sample game for the service to patch, and the files around it.

Builds the game folder with the test launcher (its .cfg, .scenario, Updates),
the service's two configuration files, and a patch server's tree for nginx:
<root>/<region>/rss/index.xml (the RSS 2.0 feed) and <root>/<region>/files/
(the patch files). Used by the end-to-end scenarios and by the demo.
"""
from __future__ import annotations

import hashlib
import shutil
from dataclasses import dataclass, field
from pathlib import Path
from xml.sax.saxutils import escape, quoteattr

XML_DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>\n'


def windows_path(path: Path | str) -> str:
    """How a Wine program sees a Linux path: Z: and backslashes."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def patch_bytes(size: int, seed: str) -> bytes:
    """Deterministic, incompressible content, so that a misplaced byte shows."""
    out = bytearray()
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(f"{seed}:{counter}".encode()).digest()
        counter += 1
    return bytes(out[:size])


def write_patch(path: Path, size: int) -> Path:
    path.parent.mkdir(parents=True, exist_ok=True)
    chunk = 1 << 20
    with open(path, "wb") as out:
        for offset in range(0, size, chunk):
            out.write(patch_bytes(min(chunk, size - offset), f"{path.name}:{offset}"))
    return path


def same_bytes(a: Path, b: Path) -> bool:
    if a.stat().st_size != b.stat().st_size:
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def feed_xml(items: list[tuple[str, str]]) -> str:
    """An RSS 2.0 document; items are (title, link) in document order."""
    body = "".join(
        f"    <item>\n      <title>{escape(title)}</title>\n      <link>{escape(link)}</link>\n"
        f"      <description>Patch {escape(title)}</description>\n    </item>\n"
        for title, link in items
    )
    return (
        XML_DECLARATION
        + '<rss version="2.0">\n  <channel>\n    <title>Patches</title>\n'
        + "    <link>http://127.0.0.1/</link>\n    <description>Published patches</description>\n"
        + body
        + "  </channel>\n</rss>\n"
    )


def definitions_xml(games: list["SampleGame"]) -> str:
    """Velmorcfg.cfg: the game definitions."""
    body = "".join(
        f"    <game name={quoteattr(g.name)}>\n      <launcher>{escape(g.launcher)}</launcher>\n"
        f"      <exe>{escape(g.exe)}</exe>\n    </game>\n"
        for g in games
    )
    return XML_DECLARATION + "<velmorcfg>\n  <games>\n" + body + "  </games>\n</velmorcfg>\n"


def service_config_xml(entries: list[tuple["SampleGame", str, int]]) -> str:
    """Velmor.cfg; entries are (game, patch_info_url, interval in minutes)."""
    body = "".join(
        f"    <game name={quoteattr(g.name)}>\n      <path>{escape(windows_path(g.dir))}</path>\n"
        f"      <patch_info_url>{escape(url)}</patch_info_url>\n"
        f"      <interval>{interval}</interval>\n"
        + ("      <trust_launcher>1</trust_launcher>\n" if g.trust_launcher else "")
        + "    </game>\n"
        for g, url, interval in entries
    )
    return (
        XML_DECLARATION
        + "<velmor>\n  <velmorurl>http://127.0.0.1/software/Velmor/</velmorurl>\n  <games>\n"
        + body
        + "  </games>\n</velmor>\n"
    )


def write_service_files(program_dir: Path, entries: list[tuple["SampleGame", str, int]]) -> None:
    """Both configuration files the service reads from its program folder."""
    games = [g for g, _, _ in entries]
    (program_dir / "Velmorcfg.cfg").write_text(definitions_xml(games))
    (program_dir / "Velmor.cfg").write_text(service_config_xml(entries))


@dataclass
class PatchServer:
    """One region's folder of a patch server's tree, served by nginx at base_url."""

    root: Path
    base_url: str  # e.g. http://127.0.0.1:8080/eu/ ; always ends with "/"
    region: str = "eu"
    items: list[tuple[str, str]] = field(default_factory=list)

    @property
    def region_dir(self) -> Path:
        return self.root / self.region

    @property
    def feed_url(self) -> str:
        return self.base_url + "rss/"

    def file_path(self, title: str) -> Path:
        return self.region_dir / "files" / title

    def file_uri(self, title: str) -> str:
        return f"/{self.region}/files/{title}"

    def add_patch(self, title: str, size: int, link_name: str = "download") -> Path:
        """Publishes a patch file under its title; the item's link names another
        file in the same folder, since only the link's folder is used."""
        path = write_patch(self.file_path(title), size)
        self.items.append((title, f"{self.base_url}files/{link_name}"))
        self.write_feed()
        return path

    def add_item(self, title: str, link: str) -> None:
        """An item without a file of ours behind it (a redirect, an error status)."""
        self.items.append((title, link))
        self.write_feed()

    def write_feed(self) -> None:
        feed = self.region_dir / "rss" / "index.xml"
        feed.parent.mkdir(parents=True, exist_ok=True)
        feed.write_text(feed_xml(self.items))


@dataclass
class SampleGame:
    """A game folder with the test launcher at an installed client version."""

    dir: Path
    name: str = "Demo Game"
    launcher: str = "DemoLauncher"
    exe: str = "DemoGame.exe"
    # Under Wine every file belongs to the user's own account, so that the
    # service starts a launcher only where the administrator allowed it.
    trust_launcher: bool = True

    @property
    def launcher_exe(self) -> Path:
        return self.dir / f"{self.launcher}.exe"

    @property
    def cfg_path(self) -> Path:
        return self.dir / f"{self.launcher}.cfg"

    @property
    def log_path(self) -> Path:
        return self.dir / f"{self.launcher}.log"

    @property
    def scenario_path(self) -> Path:
        return self.dir / f"{self.launcher}.scenario"

    @property
    def updates_dir(self) -> Path:
        return self.dir / "Updates"

    @property
    def applied_dir(self) -> Path:
        return self.dir / "Applied"

    @property
    def windows_dir(self) -> str:
        return windows_path(self.dir)

    def create(self, launcher_program: Path, client_ver: str, server_urls: list[str]) -> "SampleGame":
        self.updates_dir.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(launcher_program, self.launcher_exe)
        urls = "".join(f"<item>{escape(u)}</item>" for u in server_urls)
        self.cfg_path.write_text(
            XML_DECLARATION
            + f"<info><client_ver>{escape(client_ver)}</client_ver>"
            + f"<patch_info_urls>{urls}</patch_info_urls><language>en</language></info>\n"
        )
        return self

    def client_ver(self) -> str:
        text = self.cfg_path.read_text()
        return text.split("<client_ver>", 1)[1].split("</client_ver>", 1)[0]

    def set_scenario(self, **settings: object) -> None:
        """Launcher behaviour (see tests/launcher/Scenario.h), e.g. outcome="error"."""
        self.scenario_path.write_text("".join(f"{k}={v}\n" for k, v in settings.items()))

    def launcher_log(self) -> list[str]:
        if not self.log_path.exists():
            return []
        return self.log_path.read_bytes().decode("utf-16-le", errors="replace").splitlines()
