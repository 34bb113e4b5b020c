#!/usr/bin/env bash
# Checks a built .deb: its control fields, its file list (dpkg-deb -c),
# lintian, the packaged program's hardening and, unpacked, the same
# installed-tree checks as a plain install. Given the unstripped program it
# was packaged from, also the flags its code was compiled with.
# Usage: check-deb.sh <package.deb> [<unstripped program>]
set -euo pipefail

deb=${1:?usage: check-deb.sh <package.deb> [<unstripped program>]}
built=${2:-}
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

# Debian's rules for a package: no error and no warning.
rc=0
out=$(lintian --fail-on error,warning "$deb" 2>&1) || rc=$?
grep -v '^running with root privileges' <<<"$out" >&2 || true
[ $rc -eq 0 ] || complain "lintian found errors or warnings"

changes=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quelmira/changelog.gz 2>/dev/null \
          | gzip -dc 2>/dev/null | dpkg-parsechangelog -l- -SVersion 2>/dev/null) || true
[ "$changes" = "$(field Version)" ] \
    || complain "the changelog's last entry is version '$changes', the package's $(field Version)"

program=$tree/usr/bin/quelmira
if [ -f "$program" ]; then
    if readelf -S "$program" | grep -q " \\.comment "; then complain "usr/bin/quelmira keeps its .comment section"; fi
    # hardening-check reads the x86 control-flow mark only; on arm64 that
    # line says no. Stack clash probes show only in functions whose frame
    # needs them, and the program has none: "unknown" then, and the flags
    # below tell whether it was built with them.
    report=$(hardening-check "$program" 2>/dev/null | tail -n +2) || true
    # A build without the hardening (the sanitizer build) has nothing to check here.
    [ "${QUELMIRA_HARDENED:-1}" = 1 ] || report=""
    while IFS= read -r line; do
        case $line in
        ""|*": yes"*) ;;
        *"Stack clash protection: unknown, no -fstack-clash-protection instructions found") ;;
        *"Control flow integrity: no"*) if [ "$arch" = amd64 ]; then complain "hardening-check:$line"; fi ;;
        *) complain "hardening-check:$line" ;;
        esac
    done <<<"$report"
fi
if [ -n "$built" ] && [ "${QUELMIRA_HARDENED:-1}" = 1 ]; then
    # Every compile unit in the program is ours and must carry the flags.
    case $arch in
        amd64) wanted=(-fstack-protector-strong -fstack-clash-protection -fcf-protection=full) ;;
        arm64) wanted=(-fstack-protector-strong -fstack-clash-protection -mbranch-protection=standard) ;;
        *) wanted=() ;;
    esac
    producers=$(readelf --debug-dump=info "$built" | sed -n 's/.*DW_AT_producer *:.*): //p' | sort -u)
    [ -n "$producers" ] || complain "$built has no compile units to read"
    while IFS= read -r producer; do
        for flag in "${wanted[@]}"; do
            grep -q -- " $flag\( \|$\)" <<<"$producer" || complain "compiled without $flag: $producer"
        done
    done <<<"$producers"
fi

exit $fail
