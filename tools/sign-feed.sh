#!/bin/bash
# Signs a patch feed for players who installed the publisher's key.
#
#   tools/sign-feed.sh [-o SIGNATURE] KEY PATCHES FEED [DEFINITIONS]
#
# KEY is the publisher's private key (publisher-key.pem), PATCHES the folder
# that holds the patch files, FEED the feed file. Every <item> of FEED gets
# <size> and <sha256> of the file in PATCHES that its <title> names (any it
# had are replaced), then FEED is signed into SIGNATURE: rss.sig beside FEED
# unless -o names another file (the server must serve it as
# <patch_info_url>rss.sig). DEFINITIONS, when given, is signed into
# DEFINITIONS.sig. A title naming no plain file in PATCHES stops the script
# before anything is written.
set -euo pipefail

usage() {
    echo "usage: $0 [-o SIGNATURE] KEY PATCHES FEED [DEFINITIONS]" >&2
    exit 2
}

signature=""
while getopts "o:" option; do
    case $option in
        o) signature=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 3 ] || [ $# -eq 4 ] || usage
key=$1 patches=$2 feed=$3 definitions=${4:-}
[ -n "$signature" ] || signature=$(dirname "$feed")/rss.sig

# The feed is rewritten in memory and written back only once every item's
# patch was found; everything outside the two elements keeps its bytes.
/usr/bin/env python3 - "$patches" "$feed" <<'PYTHON'
import hashlib, os, re, sys
from xml.sax.saxutils import unescape

patches, feed = sys.argv[1], sys.argv[2]
with open(feed, "rb") as f:
    text = f.read().decode("utf-8", "surrogateescape")

def filled(item):
    body = item.group(0)
    title = re.search(r"<title>(.*?)</title>", body, re.S)
    if not title:
        sys.exit(f"{feed}: an item without a title")
    name = unescape(title.group(1).strip(), {"&quot;": '"', "&apos;": "'"})
    if name in ("", ".", "..") or "/" in name or "\\" in name:
        sys.exit(f"{feed}: the title {name!r} is not a plain file name")
    path = os.path.join(patches, name)
    if not os.path.isfile(path):
        sys.exit(f"{feed}: no patch {path} for the item {name!r}")
    digest = hashlib.sha256()
    with open(path, "rb") as patch:
        for block in iter(lambda: patch.read(1 << 20), b""):
            digest.update(block)
    body = re.sub(r"\s*<(size|sha256)>.*?</\1>", "", body, flags=re.S)
    fields = f"<size>{os.path.getsize(path)}</size><sha256>{digest.hexdigest()}</sha256>"
    end = re.search(r"\s*</item>$", body).start()
    return body[:end] + fields + body[end:]

text = re.sub(r"<item\b[^>]*>.*?</item>", filled, text, flags=re.S)
with open(feed + ".new", "wb") as f:
    f.write(text.encode("utf-8", "surrogateescape"))
os.replace(feed + ".new", feed)
PYTHON

openssl dgst -sha256 -sign "$key" -out "$signature" "$feed"
if [ -n "$definitions" ]; then
    openssl dgst -sha256 -sign "$key" -out "$definitions.sig" "$definitions"
fi
