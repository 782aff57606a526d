"""Feeds and patches over https, end to end: nginx on loopback with
certificates made by the test, one of them trusted by the Wine prefix's
machine store (tests/e2e/tools/trustcert.cpp), the other not. One service
cycle runs three games: a feed read over https whose patch link is plain
http, one whose link is https, and one on a server whose certificate is not
trusted.
"""
import os
import pathlib
import subprocess

import pytest

from conftest import BUILD, Nginx, free_port
from patching_bed import bed  # noqa: F401 (a fixture)
from sample_game import PatchServer, same_bytes

TRUSTCERT = pathlib.Path(os.environ.get("VELMOR_TRUSTCERT", BUILD / "tests" / "e2e" / "trustcert.exe"))
EXECUTE = "TDownloader::Execute"
DISCOVERY = "TDownloader::getValidPatches"
STEP = "_0.10_0.9_client.pkg"


def serve_over_tls(server, folder, name):
    """Restarts an nginx with an https listener of its own beside its plain
    one, under a certificate made for localhost (Wine checks the name, and
    matches no address). Returns the https port and the certificate's DER."""
    key, pem, der = (folder / f"{name}.{ext}" for ext in ("key", "pem", "der"))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-days", "2",
                    "-keyout", key, "-out", pem], check=True, capture_output=True, timeout=60)
    subprocess.run(["openssl", "x509", "-in", pem, "-outform", "DER", "-out", der], check=True, timeout=60)
    port = free_port()
    server.restart(f"listen 127.0.0.1:{port} ssl;\nssl_certificate {pem};\nssl_certificate_key {key};\n")
    return port, der


@pytest.fixture
def untrusted_nginx(tmp_path):
    folder = tmp_path / "untrusted"
    folder.mkdir()
    server = Nginx(folder)
    yield server
    server.stop()


def requests_for(server, uri):
    return [line for line in server.access_log() if line.split(" ")[1] == uri]


def test_an_https_feed_yields_only_https_patches_from_servers_whose_certificate_is_trusted(
        bed, velmor, nginx, untrusted_nginx, wine, tmp_path):
    if not TRUSTCERT.exists():
        pytest.exit(f"build output missing: {TRUSTCERT} (build the windows preset first)", returncode=2)
    port, trusted = serve_over_tls(nginx, tmp_path, "trusted")
    wine.run(TRUSTCERT, trusted, check=True)
    untrusted_port, _ = serve_over_tls(untrusted_nginx, tmp_path, "untrusted")

    # The feed over https, its patch link over plain http to the same server.
    plain = bed.region("plain")
    plain.add_patch("plain" + STEP, 1000)
    plain_game = bed.add_game(name="Plain Link", launcher="PlainLauncher", url=f"https://localhost:{port}/plain/")
    # Feed and patch over https.
    secure = bed.region("secure", base_url=f"https://localhost:{port}/secure/")
    secure_patch = secure.add_patch("secure" + STEP, (1 << 20) + 3)
    secure_game = bed.add_game(name="Secure Link", launcher="SecureLauncher", region="secure", after="exit")
    # A server whose certificate nobody trusts, with a patch that would do.
    untrusted_url = f"https://localhost:{untrusted_port}/eu/"
    PatchServer(untrusted_nginx.root, untrusted_url).add_patch("untrusted" + STEP, 1000)
    untrusted_game = bed.add_game(name="Untrusted Server", launcher="UntrustedLauncher", url=untrusted_url)
    bed.run()
    bed.wait_message("Patching done", timeout=120)
    bed.wait_for_cycle_end(timeout=120)

    assert ("Patch passed over, link not over https in a feed read over https: plain" + STEP + " (plain" + STEP + ")"
            in bed.log_messages(DISCOVERY))
    assert len(requests_for(nginx, "/plain/rss/")) == 1
    assert not requests_for(nginx, plain.file_uri("plain" + STEP))
    assert list(plain_game.updates_dir.iterdir()) == []

    assert "Downloading new patch: " + secure.base_url + "files/secure" + STEP in bed.log_messages(EXECUTE)
    assert secure_game.client_ver() == "0.10"
    assert same_bytes(secure_game.applied_dir / secure_patch.name, secure_patch)

    # Wine's client reports a certificate it does not trust as error 12157.
    refused = [m for m in bed.log_messages(EXECUTE) if m.startswith("Could not download " + untrusted_url + "rss/: ")]
    assert len(refused) == 1 and refused[0].endswith(": error 12157"), refused
    assert untrusted_nginx.access_log() == []
    assert list(untrusted_game.updates_dir.iterdir()) == []
