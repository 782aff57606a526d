#!/usr/bin/env bash
# The nginx fixture serves files from a folder that only its own user may
# enter, as a checkout in root's home or a mktemp -d folder is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap '"$here/nginx-fixture.sh" stop "$dir/state/nginx"; rm -rf "$dir"' EXIT
chmod 700 "$dir"
mkdir -p "$dir/state/root"
printf served >"$dir/state/root/file.txt"
"$here/nginx-fixture.sh" serve "$dir/state"
answer=$(curl -sS -o "$dir/body" -w '%{http_code}' "$(cat "$dir/state/base_url")file.txt")
if [ "$answer" != 200 ] || [ "$(cat "$dir/body")" != served ]; then
  echo "nginx answered $answer for a file in a private folder" >&2
  exit 1
fi
