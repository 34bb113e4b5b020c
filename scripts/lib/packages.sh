# Sourced: installs the Debian packages that are missing, and only those.
# Nothing missing means no output and no apt-get at all.
# Needs lib/sudo.sh.

# apt_get ARGS...: apt-get as root, never asking, waiting for another
# apt-get's lock rather than failing on it.
apt_get() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@" </dev/null
}

# package_list FILE: the packages FILE names, one a line, '#' starting a
# comment. "PACKAGE unless-command CMD" is left out when CMD is on PATH.
package_list() {
    local name word cmd
    while read -r name word cmd; do
        [ -n "$name" ] || continue
        if [ "$word" = unless-command ] && command -v "$cmd" >/dev/null; then
            continue
        fi
        echo "$name"
    done < <(sed 's/#.*//' "$1")
}

# missing_packages PACKAGE...: those of them not installed, one a line.
missing_packages() {
    local p
    for p; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

# install_packages [--update] PACKAGE...: installs the missing ones; a
# PACKAGE:ARCH first gives dpkg that architecture. --update refreshes apt's
# lists even when nothing is missing (a new source entry).
install_packages() {
    local update=0 missing arch
    if [ "${1:-}" = --update ]; then
        update=1
        shift
    fi
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -gt 0 ] || [ $update = 1 ] || return 0
    for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
        if [ "$arch" != "$(dpkg --print-architecture)" ] \
                && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            as_root dpkg --add-architecture "$arch"
        fi
    done
    [ ${#missing[@]} -eq 0 ] || echo "${0##*/}: installing ${missing[*]}"
    apt_get update -q
    [ ${#missing[@]} -eq 0 ] || apt_get install -y -q --no-install-recommends "${missing[@]}"
}
