"""A publisher's key installed beside Velmor.exe: the real service under Wine
applies only what the key signed. One service start serves four games, each
with a patch server of its own: a signed feed and patch, a patch changed on
the server after it was signed, a feed changed after it was signed, and a
feed without a signature. Keys and signatures are made with openssl, as a
publisher makes them.
"""
import hashlib
import re
import subprocess

from conftest import REPO
from patching_bed import bed  # noqa: F401 (a fixture)
from sample_game import same_bytes

MiB = 1 << 20
EXECUTE = "TDownloader::Execute"
APPLY = "TDownloader::ApplyPatches"
STEP = "demo_0.10_0.9_client.pkg"


def openssl(*args):
    subprocess.run(["openssl", *map(str, args)], check=True, capture_output=True, timeout=30)


def sign_feed(server, private_key, game, *switches):
    """Signs the server's feed with the publisher's tool, as a publisher does."""
    (server.region_dir / "files").mkdir(parents=True, exist_ok=True)
    subprocess.run([REPO / "tools" / "sign-feed.sh", "-o", server.region_dir / "rss.sig", *switches, private_key,
                    game, server.region_dir / "files", server.region_dir / "rss" / "index.xml"],
                   check=True, capture_output=True, timeout=60)
    return server.region_dir / "rss" / "index.xml"


def publish_signed(server, private_key, size, game, *switches):
    """The step patch in a feed for the game whose item names its size and
    SHA-256, and the feed's signature beside it."""
    patch = server.add_patch(STEP, size)
    return patch, sign_feed(server, private_key, game, *switches)


def make_key(tmp_path, name):
    """A private key and its public key file, as a publisher makes them."""
    private_key = tmp_path / f"{name}-private.pem"
    openssl("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", private_key)
    openssl("ec", "-in", private_key, "-pubout", "-out", tmp_path / f"{name}.pem")
    return private_key, (tmp_path / f"{name}.pem").read_bytes()


def flip_byte(path, offset):
    data = bytearray(path.read_bytes())
    data[offset] ^= 0x01
    path.write_bytes(bytes(data))


def test_only_what_the_publishers_key_signed_is_applied(bed, velmor, nginx, tmp_path):
    private_key, public_key = make_key(tmp_path, "publisher")
    (velmor.dir / "publisher.pem").write_bytes(public_key)

    signed = bed.add_game(name="Signed Game", region="signed")
    patch, _ = publish_signed(bed.region("signed"), private_key, MiB + 5, "Signed Game")
    tampered_patch = bed.add_game(name="Tampered Patch", region="tpatch")
    changed, _ = publish_signed(bed.region("tpatch"), private_key, MiB, "Tampered Patch")
    flip_byte(changed, MiB // 2)
    tampered_feed = bed.add_game(name="Tampered Feed", region="tfeed")
    _, feed = publish_signed(bed.region("tfeed"), private_key, 1000, "Tampered Feed")
    feed.write_text(feed.read_text().replace("Published patches", "Published patcheS"))
    unsigned = bed.add_game(name="Unsigned", region="unsigned")
    publish_signed(bed.region("unsigned"), private_key, 1000, "Unsigned")
    (bed.region("unsigned").region_dir / "rss.sig").unlink()
    run_signed(bed, velmor, private_key)

    bed.wait_message("Patching done", timeout=90)
    bed.wait_for_cycle_end(timeout=90)
    assert same_bytes(signed.applied_dir / STEP, patch)
    assert signed.client_ver() == "0.10"

    # The changed patch: refused whole, nothing of it kept, no launcher.
    failed = bed.wait_message("Download failed")
    assert failed.text == STEP + "\r\nthe patch's SHA-256 is not the one the signed feed names"
    assert "Download failed: the patch's SHA-256 is not the one the signed feed names" in bed.log_messages(EXECUTE)
    assert list(tampered_patch.updates_dir.iterdir()) == []
    assert tampered_patch.client_ver() == "0.9"
    assert tampered_patch.launcher_log() == []
    assert not any(tampered_patch.windows_dir in m for m in bed.log_messages(APPLY))

    # The changed feed and the unsigned one: nothing of theirs fetched.
    could_not = "Could not download {}rss/: the feed's signature "
    assert could_not.format(bed.region("tfeed").base_url) + "does not verify with the publisher's key" \
        in bed.log_messages(EXECUTE)
    assert any(m.startswith(could_not.format(bed.region("unsigned").base_url) + "could not be fetched: ")
               for m in bed.log_messages(EXECUTE))
    for game, region in ((tampered_feed, "tfeed"), (unsigned, "unsigned")):
        assert list(game.updates_dir.iterdir()) == []
        assert game.client_ver() == "0.9"
        assert not [line for line in nginx.access_log() if line.split(" ")[1].startswith(f"/{region}/files/")]


def run_signed(bed, velmor, private_key):
    """Starts the service on definitions signed as the configurator keeps
    them, the signature beside them."""
    bed.write_config()
    openssl("dgst", "-sha256", "-sign", private_key, "-out", velmor.dir / "Velmorcfg.cfg.sig",
            velmor.dir / "Velmorcfg.cfg")
    velmor.install()
    velmor.start()


def state_outcome(velmor, game):
    state = (velmor.dir / "Velmor.state").read_text()
    found = re.search(r'<game name="' + re.escape(game) + r'"[^>]*outcome="([^"]*)"', state)
    return found.group(1) if found else None


def test_a_signed_feed_must_name_its_game_be_fresh_and_never_go_back(bed, velmor, nginx, tmp_path):
    """Another game's feed, an expired one and, after a service restart, an
    older one served again are refused; a feed signed with the new key of a
    rolling pair is applied."""
    old_key, old_public = make_key(tmp_path, "old")
    new_key, new_public = make_key(tmp_path, "new")
    (velmor.dir / "publisher.pem").write_bytes(old_public + new_public)

    rolled = bed.add_game(name="Rolled Key", region="rolled")
    patch, _ = publish_signed(bed.region("rolled"), new_key, MiB, "Rolled Key")
    mixed = bed.add_game(name="Mixed Up", region="mixed")
    publish_signed(bed.region("mixed"), old_key, 1000, "Other Game")
    expired = bed.add_game(name="Expired", region="expired")
    _, feed = publish_signed(bed.region("expired"), old_key, 1000, "Expired")
    feed.write_text(re.sub(r"<expires>.*?</expires>", "<expires>2020-01-01T00:00:00Z</expires>", feed.read_text()))
    openssl("dgst", "-sha256", "-sign", old_key, "-out", bed.region("expired").region_dir / "rss.sig", feed)
    replayed_server = bed.region("replayed")
    replayed = bed.add_game(name="Replayed", region="replayed")
    # The feed of an earlier signing, kept by someone who will serve it again.
    feed = sign_feed(replayed_server, new_key, "Replayed", "-s", "4")
    older = feed.read_bytes(), (replayed_server.region_dir / "rss.sig").read_bytes()
    sign_feed(replayed_server, new_key, "Replayed")
    assert "<sequence>5</sequence>" in feed.read_text()
    run_signed(bed, velmor, old_key)

    bed.wait_message("Patching done", timeout=90)
    bed.wait_for_cycle_end(timeout=90)
    assert same_bytes(rolled.applied_dir / STEP, patch)
    assert rolled.client_ver() == "0.10"
    could_not = "Could not download {}rss/: "
    logged = bed.log_messages(EXECUTE)
    assert could_not.format(bed.region("mixed").base_url) + "the feed is signed for Other Game" in logged
    assert could_not.format(bed.region("expired").base_url) + "the feed expired at 2020-01-01T00:00:00Z" in logged
    for game, region in ((mixed, "mixed"), (expired, "expired")):
        assert list(game.updates_dir.iterdir()) == []
        assert not [line for line in nginx.access_log() if line.split(" ")[1].startswith(f"/{region}/files/")]
    told = bed.messages("Feed out of date")
    assert [m.text for m in told] == [
        "The publisher's feed for Expired is out of date, so Velmor cannot tell whether a newer patch exists"]
    assert state_outcome(velmor, "Expired") == "Feed out of date"
    assert state_outcome(velmor, "Mixed Up") == "Feed not read"
    assert state_outcome(velmor, "Replayed") == "No new patch"
    assert re.fullmatch(r"(?s).*^5 \d+ Replayed$.*", (velmor.dir / "Velmor.sequences").read_text(), re.M)

    # The service restarts, and the older feed is served again.
    velmor.stop()
    feed.write_bytes(older[0])
    (replayed_server.region_dir / "rss.sig").write_bytes(older[1])
    start = len(velmor.log())
    velmor.start()
    bed.wait_for_cycle_end(start=start, timeout=90)
    refused = could_not.format(replayed_server.base_url) + "the feed, sequence 4, is older than the feed accepted on "
    assert any(m.startswith(refused) for m in bed.log_messages(EXECUTE, start=start)), bed.log_messages(EXECUTE, start)
    assert state_outcome(velmor, "Replayed") == "Feed out of date"
    assert [m.text for m in bed.messages("Feed out of date")][-1].startswith("The publisher's feed for Replayed ")


def test_definitions_whose_kept_signature_does_not_verify_are_not_merged(bed, velmor, tmp_path):
    private_key, public_key = make_key(tmp_path, "publisher")
    (velmor.dir / "publisher.pem").write_bytes(public_key)
    bed.add_game(name="Signed Game", region="signed")
    publish_signed(bed.region("signed"), private_key, 1000, "Signed Game")
    bed.write_config()
    openssl("dgst", "-sha256", "-sign", private_key, "-out", velmor.dir / "Velmorcfg.cfg.sig",
            velmor.dir / "Velmorcfg.cfg")
    definitions = velmor.dir / "Velmorcfg.cfg"
    definitions.write_bytes(definitions.read_bytes().replace(b"DemoLauncher", b"EvilLauncher"))
    velmor.install()
    velmor.start()

    velmor.wait_for_log("TServThread::Execute", r"^No valid games", timeout=60)
    assert any(m.endswith("\\Velmorcfg.cfg is not used: its kept signature does not verify with the publisher's key")
               for m in bed.log_messages("MergeGameList")), bed.log_messages("MergeGameList")
    assert not bed.log_messages(EXECUTE)
