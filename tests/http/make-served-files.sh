#!/usr/bin/env bash
# Writes the files that the HTTP client tests ask the nginx fixture for into
# ROOT (STATE_DIR/root of tests/support/nginx-fixture.sh).
#
#   make-served-files.sh ROOT
set -euo pipefail

root=${1:?root folder}
mkdir -p "$root/text"
# Bytes of every value, in an order that shows a shifted or repeated piece.
/usr/bin/python3 - "$root/blob.bin" <<'PY'
import random, sys
random.seed(4711)
with open(sys.argv[1], "wb") as out:
    out.write(random.randbytes(3 * 1024 * 1024 + 123))
PY
printf 'caf\303\251' >"$root/text/utf8.txt"
printf 'caf\303\251' >"$root/text/quoted-utf8.txt"
printf 'caf\303\251' >"$root/text/none.txt"
printf 'caf\303\251' >"$root/text/unknown.txt"
printf 'caf\351' >"$root/text/latin1.txt"
printf 'caf\351' >"$root/text/cp1252.txt"
printf '\300\341' >"$root/text/cp1251.txt"
printf 'plain' >"$root/text/ascii.txt"
# A text answer of exactly the client's limit, and one byte over it.
head -c $((2 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$root/text/limit.txt"
head -c $((2 * 1024 * 1024 + 1)) /dev/zero | tr '\0' 'x' >"$root/text/over-limit.txt"
