#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what a desktop reads from
# it: the exact file list, the desktop entry and AppStream metadata through
# their validators, the icon sizes and the names the files refer to.
# Usage: check-install.sh <build dir>
set -euo pipefail

build=${1:?usage: check-install.sh <build dir>}
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
"$here/check-tree.sh" "$prefix"
