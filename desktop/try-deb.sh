#!/usr/bin/env bash
# Installs a built .deb into this system, starts the installed program on a
# virtual display and removes the package again, whatever happened.
# Needs root (or sudo); meant for a throwaway machine or CI, not a desk.
# Usage: try-deb.sh <package.deb>
set -euo pipefail

deb=$(realpath "${1:?usage: try-deb.sh <package.deb>}")
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive

if dpkg-query -W -f='${Status}' quelmira 2>/dev/null | grep -q "install ok installed"; then
    echo "try-deb: quelmira is already installed here; not touching it" >&2
    exit 1
fi

remove() { "${as_root[@]}" dpkg -r quelmira >/dev/null || true; }
trap remove EXIT

if ! "${as_root[@]}" dpkg -i "$deb"; then
    # Pull in whatever Depends names that this machine lacks.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -f -y -q </dev/null
fi
dpkg-query -W -f='${Status}\n' quelmira | grep -q "install ok installed"

# The program runs until it is stopped: its window must come up, and it
# must still be running a moment later.
rc=0
xvfb-run -a bash -c '
    "$0" & pid=$!
    if ! timeout 5 xdotool search --sync --onlyvisible --name "^Quelmira\$" >/dev/null; then
        echo "try-deb: no Quelmira window within 5 s" >&2
        kill $pid 2>/dev/null; wait $pid 2>/dev/null; exit 2
    fi
    sleep 1
    if ! kill -0 $pid 2>/dev/null; then
        wait $pid; echo "try-deb: it ended ($?) with its window just up" >&2; exit 3
    fi
    kill $pid; wait $pid 2>/dev/null; exit 0
' /usr/bin/quelmira || rc=$?
[ $rc -eq 0 ] || exit $rc

# And as a user would start it: timeout's 124 is the good outcome.
rc=0
xvfb-run -a timeout 5 /usr/bin/quelmira || rc=$?
if [ $rc -ne 124 ]; then
    echo "try-deb: quelmira ended with $rc before the 5 s were up" >&2
    exit 1
fi
echo "try-deb: installed, ran 5 s on Xvfb with its window up, removed"
