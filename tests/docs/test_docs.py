"""The README and the guides in docs/ hold together: every link between them
leads to a file and a heading that exist, every screenshot is shown in a
guide, and the README's first screen holds the two set-up commands."""

import pathlib
import re

REPO = pathlib.Path(__file__).resolve().parents[2]
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$", re.MULTILINE)
FENCE = re.compile(r"^```.*?^```", re.MULTILINE | re.DOTALL)
FIRST_SCREEN_LINES = 40


def documents(root=REPO):
    return [root / "README.md", *sorted((root / "docs").glob("*.md"))]


def slug(heading):
    """The anchor a heading gets where the docs are read: lower case, the
    marks left out, blanks as hyphens."""
    text = re.sub(r"[`*_]", "", heading).lower()
    return re.sub(r"\s", "-", re.sub(r"[^\w\s-]", "", text))


def anchors(path):
    return {slug(heading) for heading in HEADING.findall(FENCE.sub("", path.read_text(encoding="utf-8")))}


def link_faults(root=REPO):
    faults = []
    for document in documents(root):
        for target in LINK.findall(FENCE.sub("", document.read_text(encoding="utf-8"))):
            if re.match(r"[a-z]+:", target):
                continue  # a web address
            file_part, _, anchor = target.partition("#")
            linked = (document.parent / file_part).resolve() if file_part else document
            where = f"{document.relative_to(root)}: {target}"
            if not linked.is_file():
                faults.append(f"{where}: no such file")
            elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                faults.append(f"{where}: no such heading")
    return faults


def test_every_link_leads_to_a_file_and_a_heading_that_exist():
    assert link_faults() == []


def test_a_moved_link_or_a_renamed_heading_is_found(tmp_path):
    (tmp_path / "docs" / "screenshots").mkdir(parents=True)
    (tmp_path / "docs" / "screenshots" / "a.png").write_bytes(b"")
    (tmp_path / "README.md").write_text("# Top\n[guide](docs/guide.md#the-publishers-key)\n"
                                        "[gone](docs/screenshots/a.png)\n")
    (tmp_path / "docs" / "guide.md").write_text("## The publisher's key\n![kept](screenshots/a.png)\n"
                                                "![moved](docs/screenshots/a.png)\n[top](../README.md#top)\n"
                                                "[old](../README.md#signing-feeds)\n```\n# not a heading\n```\n"
                                                "[fenced](#not-a-heading)\n")
    assert link_faults(tmp_path) == [
        "docs/guide.md: docs/screenshots/a.png: no such file",
        "docs/guide.md: ../README.md#signing-feeds: no such heading",
        "docs/guide.md: #not-a-heading: no such heading",
    ]


def test_every_screenshot_is_shown_in_a_guide():
    shown = {(document.parent / target).resolve()
             for document in documents() for target in LINK.findall(document.read_text(encoding="utf-8"))}
    unshown = [path.name for path in sorted((REPO / "docs" / "screenshots").iterdir()) if path.resolve() not in shown]
    assert unshown == []


def test_the_readmes_first_screen_holds_the_two_set_up_commands():
    first_screen = (REPO / "README.md").read_text(encoding="utf-8").splitlines()[:FIRST_SCREEN_LINES]
    commands = [line.strip() for line in first_screen if line.startswith("    bash scripts/")]
    assert commands[:2] == ["bash scripts/demo.sh", "bash scripts/test.sh"]
