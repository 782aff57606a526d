#!/usr/bin/env bash
# Writes what the signature tests read into DIR: a publisher's P-256 key pair
# and a second one, made by openssl now; data signed with the first key as a
# publisher signs a feed; and a key file longer than a key file may be.
#
#   make-signed-files.sh DIR
set -euo pipefail

dir=${1:?folder}
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
openssl ecparam -name prime256v1 -genkey -noout -out signer.key
openssl ec -in signer.key -pubout -out signer.pem 2>/dev/null
openssl ecparam -name prime256v1 -genkey -noout -out other.key
openssl ec -in other.key -pubout -out other.pem 2>/dev/null
head -c 100000 /dev/urandom >data
openssl dgst -sha256 -sign signer.key -out data.sig data
# A good key followed by more blank lines than a key file may hold.
{ cat signer.pem; head -c 20000 /dev/zero | tr '\0' '\n'; } >long.pem
# A key rolling: the new key shipped beside the old one, which signed data.
cat other.pem signer.pem >rolled.pem
# One key more than a key file may hold.
cat other.pem other.pem signer.pem >three.pem
