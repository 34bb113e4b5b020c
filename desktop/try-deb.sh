#!/usr/bin/env bash
# Installs a built .deb into this system, starts the installed program on a
# virtual display and removes the package again, whatever happened.
# Needs root (or sudo); meant for a throwaway machine or CI, not a desk.
# Usage: try-deb.sh <package.deb>
set -euo pipefail

deb=$(realpath "${1:?usage: try-deb.sh <package.deb>}")
lib=$(cd "$(dirname "$0")/../scripts/lib" && pwd)
. "$lib/sudo.sh"
. "$lib/packages.sh"
. "$lib/xvfb.sh"

if [ -z "$(missing_packages quelmira)" ]; then
    echo "try-deb: quelmira is already installed here; not touching it" >&2
    exit 1
fi

remove() { as_root dpkg -r quelmira >/dev/null || true; }
trap remove EXIT

if ! as_root dpkg -i "$deb"; then
    # Pull in whatever Depends names that this machine lacks.
    apt_get install -f -y -q
fi
[ -z "$(missing_packages quelmira)" ]

xvfb_start -screen 0 1280x1024x24

# The program runs until it is stopped: its window must come up, and it
# must still be running a moment later.
/usr/bin/quelmira &
pid=$!
if ! timeout 5 xdotool search --sync --onlyvisible --name "^Quelmira\$" >/dev/null; then
    echo "try-deb: no Quelmira window within 5 s" >&2
    kill $pid 2>/dev/null; wait $pid 2>/dev/null; exit 2
fi
sleep 1
if ! kill -0 $pid 2>/dev/null; then
    rc=0; wait $pid || rc=$?
    echo "try-deb: it ended ($rc) with its window just up" >&2; exit 3
fi
kill $pid; wait $pid 2>/dev/null || true

# And as a user would start it: timeout's 124 is the good outcome.
rc=0
timeout 5 /usr/bin/quelmira || rc=$?
if [ $rc -ne 124 ]; then
    echo "try-deb: quelmira ended with $rc before the 5 s were up" >&2
    exit 1
fi
echo "try-deb: installed, ran 5 s on Xvfb with its window up, removed"
