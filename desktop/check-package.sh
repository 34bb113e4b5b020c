#!/usr/bin/env bash
# Builds the .deb of a build into a scratch directory, leaving the build's
# own package output alone, and checks it.
# Usage: check-package.sh <build dir>
set -euo pipefail

build=$(cd "${1:?usage: check-package.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
debs=("$out"/*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no .deb" >&2; exit 1; }
"$here/check-deb.sh" "${debs[0]}" "$build/quelmira"
