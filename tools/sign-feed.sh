#!/bin/bash
# Signs a patch feed for players who installed the publisher's key.
#
#   tools/sign-feed.sh [-o SIGNATURE] [-d DAYS] [-s SEQUENCE] KEY GAME PATCHES FEED [DEFINITIONS]
#
# KEY is the publisher's private key (publisher-key.pem), GAME the game's
# name as the definitions spell it, PATCHES the folder that holds the patch
# files, FEED the feed file. Every <item> of FEED gets <size> and <sha256> of
# the file in PATCHES that its <title> names (any it had are replaced); the
# channel gets <game>, <expires> DAYS days from now (7 unless -d says) and
# <sequence>, one above the one it had (1 for a feed without) unless -s names
# it; then FEED is signed into SIGNATURE: rss.sig beside FEED unless -o names
# another file (the server must serve it as <patch_info_url>rss.sig).
# DEFINITIONS, when given, is signed into DEFINITIONS.sig. A title naming no
# plain file in PATCHES, or a switch or name that does not read, stops the
# script before anything is written.
set -euo pipefail

usage() {
    echo "usage: $0 [-o SIGNATURE] [-d DAYS] [-s SEQUENCE] KEY GAME PATCHES FEED [DEFINITIONS]" >&2
    exit 2
}

signature="" days=7 sequence=""
while getopts "o:d:s:" option; do
    case $option in
        o) signature=$OPTARG ;;
        d) days=$OPTARG ;;
        s) sequence=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 4 ] || [ $# -eq 5 ] || usage
key=$1 game=$2 patches=$3 feed=$4 definitions=${5:-}
[ -n "$signature" ] || signature=$(dirname "$feed")/rss.sig

# The feed is rewritten in memory and written back only once every item's
# patch was found; everything outside the two elements keeps its bytes.
/usr/bin/env python3 - "$patches" "$feed" "$game" "$days" "$sequence" <<'PYTHON'
import datetime, hashlib, os, re, sys
from xml.sax.saxutils import unescape

patches, feed, game, days, sequence = sys.argv[1:6]
# The service reads the name byte for byte and decodes no entities.
if game == "" or re.search(r'[<>&"\r\n]', game):
    sys.exit(f"the game's name {game!r} cannot be written into a feed")
if not re.fullmatch(r"[0-9]{1,4}", days) or int(days) == 0:
    sys.exit(f"-d {days!r}: the days until the feed expires, 1 to 9999")
if sequence and not re.fullmatch(r"[0-9]{1,18}", sequence):
    sys.exit(f"-s {sequence!r}: a decimal number")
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

# The channel's own <game>, <expires> and <sequence>, outside its items, are
# replaced by new ones right after the channel's start tag.
items = re.findall(r"<item\b[^>]*>.*?</item>", text, flags=re.S)
masked = re.sub(r"<item\b[^>]*>.*?</item>", "\0", text, flags=re.S)
if not sequence:
    previous = re.search(r"<sequence>\s*([0-9]{1,18})\s*</sequence>", masked)
    sequence = str(int(previous.group(1)) + 1 if previous else 1)
masked = re.sub(r"\s*<(game|expires|sequence)>.*?</\1>", "", masked, flags=re.S)
start = re.search(r"<channel\b[^>]*>", masked)
if not start:
    sys.exit(f"{feed}: no <channel>")
expires = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(days=int(days))
claims = (f"\n    <game>{game}</game>\n    <expires>{expires.strftime('%Y-%m-%dT%H:%M:%SZ')}</expires>"
          f"\n    <sequence>{sequence}</sequence>")
masked = masked[:start.end()] + claims + masked[start.end():]
pieces = masked.split("\0")
text = pieces[0] + "".join(item + piece for item, piece in zip(items, pieces[1:]))
with open(feed + ".new", "wb") as f:
    f.write(text.encode("utf-8", "surrogateescape"))
os.replace(feed + ".new", feed)
PYTHON

openssl dgst -sha256 -sign "$key" -out "$signature" "$feed"
if [ -n "$definitions" ]; then
    openssl dgst -sha256 -sign "$key" -out "$definitions.sig" "$definitions"
fi
