"""tools/sign-feed.sh as a publisher runs it: the feed it leaves names each
patch's size and digest, its game, its expiry and its next sequence, and its
signature verifies with the public key."""

import datetime
import hashlib
import pathlib
import re
import subprocess

import pytest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "tools" / "sign-feed.sh"

FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0">
  <channel>
    <title>Patches</title>
    <item>
      <title>q_0.2_0.1_client.pkg</title>
      <link>http://127.0.0.1/eu/files/q_0.2_0.1_client.pkg</link>
      <size>1</size>
      <sha256>00</sha256>
    </item>
    <item><title>caf\u00e9 &amp; co_0.3_0.2_client.pkg</title><link>http://127.0.0.1/eu/files/</link></item>
  </channel>
</rss>
"""
PATCHES = {"q_0.2_0.1_client.pkg": b"first patch\x00\xff" * 1000, "caf\u00e9 & co_0.3_0.2_client.pkg": b"second"}


@pytest.fixture
def publisher(tmp_path):
    subprocess.run(["openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout",
                    "-out", tmp_path / "publisher-key.pem"], check=True)
    subprocess.run(["openssl", "ec", "-in", tmp_path / "publisher-key.pem", "-pubout",
                    "-out", tmp_path / "publisher.pem"], check=True, stderr=subprocess.DEVNULL)
    (tmp_path / "files").mkdir()
    for name, data in PATCHES.items():
        (tmp_path / "files" / name).write_bytes(data)
    (tmp_path / "rss").mkdir()
    (tmp_path / "rss" / "index.xml").write_text(FEED, encoding="utf-8")
    (tmp_path / "Velmorcfg.cfg").write_bytes(b"<velmorcfg><games/></velmorcfg>\r\n")
    return tmp_path


def sign(folder, *arguments):
    return subprocess.run([SCRIPT, *arguments], cwd=folder, capture_output=True)


def claims(feed):
    """The channel's game, the seconds from now to its expiry, rounded to
    the minute, and its sequence; each may appear once only."""
    head = re.sub(r"<item>.*?</item>", "", feed, flags=re.S)
    game, expires, sequence = (re.findall(rf"<{name}>(.*?)</{name}>", head) for name in ("game", "expires", "sequence"))
    assert len(game) == len(expires) == len(sequence) == 1, head
    at = datetime.datetime.strptime(expires[0], "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
    left = (at - datetime.datetime.now(datetime.timezone.utc)).total_seconds()
    return game[0], round(left / 60) * 60, sequence[0]


def verifies(folder, signature, signed):
    result = subprocess.run(["openssl", "dgst", "-sha256", "-verify", folder / "publisher.pem",
                             "-signature", folder / signature, folder / signed], capture_output=True)
    return result.returncode == 0 and result.stdout.strip() == b"Verified OK"


def test_every_item_names_its_patch_and_the_feed_and_definitions_verify(publisher):
    result = sign(publisher, "-o", "rss.sig", "publisher-key.pem", "Demo Game", "files", "rss/index.xml",
                  "Velmorcfg.cfg")
    assert result.returncode == 0, result.stderr

    feed = (publisher / "rss" / "index.xml").read_text(encoding="utf-8")
    items = re.findall(r"<item>.*?</item>", feed, re.S)
    assert len(items) == len(PATCHES)
    for item, data in zip(items, PATCHES.values()):
        assert re.findall(r"<size>(.*?)</size>", item) == [str(len(data))]
        assert re.findall(r"<sha256>(.*?)</sha256>", item) == [hashlib.sha256(data).hexdigest()]
    # Nothing else of the feed changed.
    bare = re.sub(r"\s*<(size|sha256|game|expires|sequence)>.*?</\1>", "", feed)
    assert bare == re.sub(r"\s*<(size|sha256)>.*?</\1>", "", FEED)
    assert claims(feed) == ("Demo Game", 7 * 86400, "1")

    assert verifies(publisher, "rss.sig", "rss/index.xml")
    assert verifies(publisher, "Velmorcfg.cfg.sig", "Velmorcfg.cfg")
    (publisher / "Velmorcfg.cfg").write_bytes(b"<velmorcfg><games/></velmorcfg>\n")
    assert not verifies(publisher, "Velmorcfg.cfg.sig", "Velmorcfg.cfg")


@pytest.mark.parametrize("title", ["missing_0.4_0.3_client.pkg", "../publisher-key.pem", "", ".."])
def test_an_item_naming_no_patch_stops_before_anything_is_written(publisher, title):
    (publisher / "files" / "missing").mkdir()
    feed = FEED.replace("<title>q_0.2_0.1_client.pkg</title>", f"<title>{title}</title>")
    (publisher / "rss" / "index.xml").write_text(feed, encoding="utf-8")

    result = sign(publisher, "publisher-key.pem", "Demo Game", "files", "rss/index.xml")

    assert result.returncode != 0
    assert (publisher / "rss" / "index.xml").read_text(encoding="utf-8") == feed
    assert sorted(path.name for path in (publisher / "rss").iterdir()) == ["index.xml"]


def test_each_signing_raises_the_sequence_and_sets_the_expiry_afresh(publisher):
    feed = publisher / "rss" / "index.xml"
    # A sequence and claims of an earlier signing, inside an item too, which
    # are not the channel's.
    feed.write_text(FEED.replace("<title>Patches</title>",
                                 "<title>Patches</title>\n    <sequence>41</sequence><game>Old Name</game>")
                    .replace("<size>1</size>", "<size>1</size><sequence>99</sequence>"), encoding="utf-8")
    runs = [((), ("Demo Game", 7 * 86400, "42")),
            (("-d", "2"), ("Demo Game", 2 * 86400, "43")),
            (("-s", "100", "-d", "30"), ("Demo Game", 30 * 86400, "100")),
            ((), ("Demo Game", 7 * 86400, "101"))]
    for switches, expected in runs:
        result = sign(publisher, *switches, "publisher-key.pem", "Demo Game", "files", "rss/index.xml")
        assert result.returncode == 0, result.stderr
        assert claims(feed.read_text(encoding="utf-8")) == expected
        assert verifies(publisher, "rss/rss.sig", "rss/index.xml")
    assert "<sequence>99</sequence>" in feed.read_text(encoding="utf-8")


@pytest.mark.parametrize("arguments", [
    ("publisher-key.pem", "Demo & Co", "files", "rss/index.xml"),
    ("publisher-key.pem", "", "files", "rss/index.xml"),
    ("-d", "0", "publisher-key.pem", "Demo Game", "files", "rss/index.xml"),
    ("-d", "x", "publisher-key.pem", "Demo Game", "files", "rss/index.xml"),
    ("-s", "-1", "publisher-key.pem", "Demo Game", "files", "rss/index.xml"),
    ("publisher-key.pem", "files", "rss/index.xml"),
])
def test_a_name_or_switch_that_does_not_read_stops_before_anything_is_written(publisher, arguments):
    result = sign(publisher, *arguments)
    assert result.returncode != 0
    assert (publisher / "rss" / "index.xml").read_text(encoding="utf-8") == FEED
    assert sorted(path.name for path in (publisher / "rss").iterdir()) == ["index.xml"]
