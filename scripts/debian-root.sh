# Sourced by the scripts that keep a Debian root in a cache outside the clone
# (build-qt-web: the browser's build tools; wine-root: Wine 10 for the
# Windows build's reader test). The caller sets:
#   here      the clone
#   cache     the cache folder: the root, its lock and its logs
#   root      the root's folder, in $cache
#   suite     the Debian release the root holds
#   packages  the root's packages (an array)
# The root is made in $root.new and moved into place only when whole; its
# stamp .complete names the packages installed, so a root with another list
# gets them installed first, and a half-made one is never used.

root_mirror=http://deb.debian.org/debian

# Whether the root is whole and holds today's packages.
root_ready() {
    [ -f "$root/.complete" ] && [ "$(cat "$root/.complete")" = "${packages[*]}" ]
}

# One maker at a time: a second run waits here (then asks root_ready again).
root_lock() {
    mkdir -p "$cache"
    exec 9>"$cache/.lock"
    flock 9
}

# Deletes a folder of the cache, never across a mount: it refuses while
# anything is mounted beneath it (rm's --one-file-system alone would miss a
# bind mount from the same file system, the clone's say), and rm stays on
# the folder's file system.
root_remove_tree() {
    local dir=$1
    case "$dir" in "$cache"/?*) ;; *) echo "${0##*/}: will not delete $dir" >&2; exit 1 ;; esac
    [ -e "$dir" ] || return 0
    if findmnt -rn -o TARGET | awk -v d="$dir" 'index($0 "/", d "/") == 1 { found = 1 } END { exit !found }'; then
        echo "${0##*/}: something is mounted under $dir; not deleting it" >&2
        exit 1
    fi
    rm -rf --one-file-system "$dir"
}

# root_run ROOT CMD...: CMD inside ROOT, from the clone's top folder.
root_run() { (cd "$here" && "$here/scripts/root-run" "$@"); }

root_apt() {
    root_run "$1" env DEBIAN_FRONTEND=noninteractive apt-get -q -o APT::Install-Recommends=false "${@:2}" </dev/null
}

# The root's packages, and the stamp naming them.
root_install_packages() {
    root_apt "$1" update >/dev/null
    root_apt "$1" install -y "${packages[@]}" >"$cache/packages.log" 2>&1 \
        || { echo "${0##*/}: installing the root's packages failed; see $cache/packages.log" >&2; exit 1; }
    root_apt "$1" clean
    echo "${packages[*]}" > "$1/.complete"
}

# root_make [--deb-src]: makes the root (debootstrap) unless it is whole, and
# installs the packages it lacks; --deb-src gives its apt the release's source
# entry. Call it holding root_lock.
root_make() {
    local start sudo_cmd=()
    start=$(date +%s)
    if [ ! -f "$root/.complete" ]; then
        echo "${0##*/}: making a Debian $suite root in $root" >&2
        root_remove_tree "$root.new"
        root_remove_tree "$root"
        [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
        "${sudo_cmd[@]}" debootstrap --variant=minbase "$suite" "$root.new" "$root_mirror" >"$cache/debootstrap.log" 2>&1 \
            || { echo "${0##*/}: debootstrap failed; see $cache/debootstrap.log" >&2; exit 1; }
        if [ "${1:-}" = --deb-src ]; then
            add_deb_src "$suite" "$root.new" || true
        fi
        root_install_packages "$root.new"
        mv "$root.new" "$root"
        echo "${0##*/}: root ready in $(( $(date +%s) - start )) s" >&2
    elif ! root_ready; then
        root_install_packages "$root"
    fi
}
