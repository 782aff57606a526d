"""A publisher's key installed beside Velmor.exe: the real service under Wine
applies only what the key signed. One service start serves four games, each
with a patch server of its own: a signed feed and patch, a patch changed on
the server after it was signed, a feed changed after it was signed, and a
feed without a signature. Keys and signatures are made with openssl, as a
publisher makes them.
"""
import hashlib
import subprocess

from patching_bed import bed  # noqa: F401 (a fixture)
from sample_game import feed_xml, same_bytes

MiB = 1 << 20
EXECUTE = "TDownloader::Execute"
APPLY = "TDownloader::ApplyPatches"
STEP = "demo_0.10_0.9_client.pkg"


def openssl(*args):
    subprocess.run(["openssl", *map(str, args)], check=True, capture_output=True, timeout=30)


def publish_signed(server, private_key, size):
    """The step patch in a feed whose item names its size and SHA-256, and
    the feed's signature beside it."""
    patch = server.add_patch(STEP, size)
    digest = hashlib.sha256(patch.read_bytes()).hexdigest()
    feed = server.region_dir / "rss" / "index.xml"
    feed.write_text(feed_xml(server.items).replace(
        "    </item>", f"      <size>{size}</size>\n      <sha256>{digest}</sha256>\n    </item>"))
    openssl("dgst", "-sha256", "-sign", private_key, "-out", server.region_dir / "rss.sig", feed)
    return patch, feed


def flip_byte(path, offset):
    data = bytearray(path.read_bytes())
    data[offset] ^= 0x01
    path.write_bytes(bytes(data))


def test_only_what_the_publishers_key_signed_is_applied(bed, velmor, nginx, tmp_path):
    private_key = tmp_path / "publisher-private.pem"
    openssl("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", private_key)
    openssl("ec", "-in", private_key, "-pubout", "-out", velmor.dir / "publisher.pem")

    signed = bed.add_game(name="Signed Game", region="signed")
    patch, _ = publish_signed(bed.region("signed"), private_key, MiB + 5)
    tampered_patch = bed.add_game(name="Tampered Patch", region="tpatch")
    changed, _ = publish_signed(bed.region("tpatch"), private_key, MiB)
    flip_byte(changed, MiB // 2)
    tampered_feed = bed.add_game(name="Tampered Feed", region="tfeed")
    _, feed = publish_signed(bed.region("tfeed"), private_key, 1000)
    feed.write_text(feed.read_text().replace("Published patches", "Published patcheS"))
    unsigned = bed.add_game(name="Unsigned", region="unsigned")
    publish_signed(bed.region("unsigned"), private_key, 1000)
    (bed.region("unsigned").region_dir / "rss.sig").unlink()
    bed.run()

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
