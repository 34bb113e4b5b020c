#!/usr/bin/env bash
# Checks a built .deb: its control fields, its file list (dpkg-deb -c) and,
# unpacked, the same installed-tree checks as a plain install.
# Usage: check-deb.sh <package.deb>
set -euo pipefail

deb=${1:?usage: check-deb.sh <package.deb>}
here=$(cd "$(dirname "$0")" && pwd)
fail=0
complain() { echo "FAIL: $*" >&2; fail=1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quelmira ] || complain "Package is $(field Package)"
[ "$(field Section)" = science ] || complain "Section is $(field Section)"
field Maintainer | grep -q '^Equipe Quelmira' || complain "Maintainer is $(field Maintainer)"
depends=$(field Depends)
# fonts-liberation and Qt's translations are added by hand; the Qt and JPEG
# libraries come from dpkg-shlibdeps.
for p in fonts-liberation qt6-translations-l10n libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo; do
    grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || complain "Depends lacks $p: $depends"
done
[ "$(field Recommends)" = qt6-wayland ] || complain "Recommends is $(field Recommends), not qt6-wayland"

listing=$(dpkg-deb -c "$deb")
for f in usr/bin/quelmira \
         usr/share/applications/org.quelmira.Quelmira.desktop \
         usr/share/metainfo/org.quelmira.Quelmira.metainfo.xml \
         usr/share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/org.quelmira.Quelmira.png; do
    grep -q " \./$f\$" <<<"$listing" || complain "the package lacks $f"
done
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/quelmira$' <<<"$listing" \
    || complain "usr/bin/quelmira is not root-owned mode 755"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
"$here/check-tree.sh" "$tree/usr" || fail=1

# A cross-built package must say the architecture its program is built for.
arch=$(field Architecture)
case $arch in
    amd64) machine=x86-64 ;;
    arm64) machine="ARM aarch64" ;;
    *) machine=; complain "Architecture is $arch" ;;
esac
if [ -n "$machine" ] && [ -f "$tree/usr/bin/quelmira" ]; then
    file -b "$tree/usr/bin/quelmira" | grep -q "^ELF 64-bit LSB .*, $machine," \
        || complain "Architecture $arch, but usr/bin/quelmira is $(file -b "$tree/usr/bin/quelmira")"
fi

exit $fail
