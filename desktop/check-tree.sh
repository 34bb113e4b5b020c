#!/usr/bin/env bash
# Checks an installed tree (a prefix such as /usr, or a package unpacked into
# a directory with its usr/ inside): the exact file list, the validators, the
# icon sizes and the names the files refer to.
# Usage: check-tree.sh <prefix>
set -euo pipefail

prefix=${1:?usage: check-tree.sh <prefix>}
id=org.quelmira.Quelmira
fail=0
complain() { echo "FAIL: $*" >&2; fail=1; }

expected=(
    bin/quelmira
    share/applications/$id.desktop
    share/doc/quelmira/changelog.gz
    share/doc/quelmira/copyright
    share/icons/hicolor/128x128/apps/$id.png
    share/icons/hicolor/256x256/apps/$id.png
    share/icons/hicolor/32x32/apps/$id.png
    share/icons/hicolor/48x48/apps/$id.png
    share/icons/hicolor/64x64/apps/$id.png
    share/man/en/man1/quelmira.1.gz
    share/man/man1/quelmira.1.gz
    share/metainfo/$id.metainfo.xml
)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
    complain "installed files differ from the expected list"
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi

[ -x "$prefix/bin/quelmira" ] || complain "bin/quelmira is not executable"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
if [ -f "$desktop" ]; then
    # Hints (such as two main categories, Education and Science) pass.
    out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out" >&2; complain "desktop-file-validate rejected $id.desktop"; }
    # The entry must start what was installed and name the icon that was installed.
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ -x "$prefix/bin/${exec_line%% *}" ] || complain "Exec=$exec_line is not an installed program"
    [ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || complain "Icon= is not $id"
fi
if [ -f "$metainfo" ]; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || { echo "$out" >&2; complain "appstreamcli rejected $id.metainfo.xml"; }
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
        || complain "the metadata does not launch $id.desktop"
    grep -q "<id>$id</id>" "$metainfo" || complain "the metadata id is not $id"
fi

for n in 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${n}x$n/apps/$id.png
    [ -f "$icon" ] || continue
    file -b "$icon" | grep -q "PNG image data, $n x $n," \
        || complain "${n}x$n icon is $(file -b "$icon")"
done

exit $fail
