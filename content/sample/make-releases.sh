#!/usr/bin/env bash
# Builds the sample game's two releases with the content packer:
#   make-releases.sh PACK OUT  ->  OUT/v1/{package.zip,server/}  OUT/v2/{package.zip,server/}
# A release's content folder is base/ with the release's own folder (v1/, v2/) laid over it.
# OUT must be empty or missing.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: make-releases.sh PACK OUT" >&2
  exit 2
fi
pack=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
  echo "make-releases.sh: $out is not empty" >&2
  exit 1
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for release in v1 v2; do
  mkdir -p "$work/$release"
  cp -R "$here/base/." "$work/$release/"
  cp -R "$here/$release/." "$work/$release/"
  "$pack" "$work/$release" "$out/$release"
done
