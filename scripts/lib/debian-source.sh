# Sourced by the scripts that build Qt and libjpeg-turbo from Debian's own
# sources (build-qt-windows, build-qt-web) and by those that install their
# tools: which version a package has, its source, and the deb-src entry
# that source comes from.

# debian_version PACKAGE [DPKG-ADMINDIR]: an installed package's full Debian
# version (revision included), of this machine's architecture where there is
# one (the arm64 build may have installed a second one beside it).
debian_version() {
    local admin=() arch
    [ -n "${2:-}" ] && admin=(--admindir="$2")
    arch=$(dpkg --print-architecture)
    dpkg-query "${admin[@]}" -W -f='${Version}\n' "$1:$arch" 2>/dev/null | head -n1 | grep . \
        || dpkg-query "${admin[@]}" -W -f='${Version}\n' "$1" 2>/dev/null | head -n1
}

# upstream_version PACKAGE [DPKG-ADMINDIR]: the same without epoch and revision.
upstream_version() {
    debian_version "$@" | sed 's/-[^-]*$//; s/^[0-9]*://'
}

# fetch SOURCE-PACKAGE VERSION: unpacks Debian's source (with its patches)
# under $work, logging to $log, and prints its folder.
fetch() {
    local pkg=$1 version=$2
    if ! ls -d "$work/$pkg-$version"*/ >/dev/null 2>&1; then
        (cd "$work" && apt-get source -q "$pkg" >>"$log" 2>&1)
    fi
    ls -d "$work/$pkg-$version"*/ | head -n1
}

# add_deb_src SUITE [ROOT]: gives apt a source entry for Debian's archive at
# SUITE, in ROOT's apt (default: this machine's) unless it has one.
# Succeeds only when it added one (apt-get update is due). Needs lib/sudo.sh.
add_deb_src() {
    local suite=$1 root=${2:-} list
    list=$root/etc/apt/sources.list.d/quelmira-src.sources
    if grep -rqs '^Types:.*deb-src' "$root/etc/apt/sources.list.d/" || grep -qs '^deb-src' "$root/etc/apt/sources.list"; then
        return 1
    fi
    echo "adding a deb-src entry for $suite ($list)" >&2
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' "$suite" \
        | as_root tee "$list" >/dev/null
}
