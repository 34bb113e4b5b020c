# Sourced: Debian roots kept in a cache outside the clone: making one,
# entering it (a mount namespace of our own, then chroot) and removing one.
# Needs lib/sudo.sh; root_make needs lib/debian-source.sh too.
#
# The caller sets:
#   cache     the cache folder: the roots, the lock and the logs; nothing
#             outside it is ever removed here
#   root      the root's folder, in $cache
# and, for root_make and root_ready:
#   here      the clone
#   suite     the Debian release the root holds
#   packages  the root's packages (an array)
# A root is made in $root.new and moved into place only when whole; its
# stamp .complete names the packages installed, so a root with another list
# gets them installed first, and a half-made one is never used.

root_mirror=http://deb.debian.org/debian

# ---- Entering ----

# root_namespace ARGS...: first thing in a script that mounts: runs the
# script again, with ARGS, as root in a mount namespace of its own, and
# returns only there. The host never sees its mounts, and the kernel drops
# them when the namespace ends, however the script ends. The environment
# is kept (sudo --preserve-env).
root_namespace() {
    if [ "${QUELMIRA_MOUNT_NS:-}" = 1 ]; then
        unset QUELMIRA_MOUNT_NS
        return 0
    fi
    root_words --preserve-env
    exec "${root_cmd[@]}" env QUELMIRA_MOUNT_NS=1 unshare --mount --propagation private -- "$0" "$@"
}

# root_mount DIR [--private-tmp] [--machine]: inside root_namespace, a
# fresh /proc in DIR and the host's name servers; --private-tmp gives it an
# empty /tmp of its own (X and Wine sockets of one run stay out of
# another's); --machine also what a booted machine has: /sys, ptys and
# shared memory of its own, /run and the sockets' folders. The root keeps
# its own device nodes (debootstrap made them); the host's /dev never goes in.
root_mount() {
    local dir=$1 opt private_tmp=0 machine=0
    shift
    for opt; do
        case $opt in
            --private-tmp) private_tmp=1 ;;
            --machine) machine=1 private_tmp=1 ;;
        esac
    done
    mkdir -p "$dir/proc"
    mount -t proc proc "$dir/proc"
    if [ $private_tmp = 1 ]; then
        mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$dir/tmp"
    fi
    if [ $machine = 1 ]; then
        mount -t sysfs -o ro sysfs "$dir/sys"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$dir/dev/pts"
        rm -f "$dir/dev/ptmx"
        ln -s pts/ptmx "$dir/dev/ptmx"
        mount -t tmpfs -o mode=1777,nosuid,nodev shm "$dir/dev/shm"
        mount -t tmpfs -o mode=0755,nosuid,nodev run "$dir/run"
        # What the init system and the login make.
        mkdir -m 1777 "$dir/run/lock" "$dir/tmp/.X11-unix" "$dir/tmp/.ICE-unix"
    fi
    cp -L /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
}

# root_bind FOLDER DIR: FOLDER at its own path inside the root DIR, so that
# paths read the same inside and out.
root_bind() {
    mkdir -p "$2$1"
    mount --bind "$1" "$2$1"
}

# ---- Removing ----

# root_mounts_under DIR: the mount points at or below DIR, deepest first.
root_mounts_under() {
    findmnt -rn -o TARGET | awk -v d="$1" '$0 == d || index($0, d "/") == 1' | sort -r
}

# root_unmount_all DIR: unmounts everything at or below DIR (in our own
# namespace: these are our mounts); fails if anything stays.
root_unmount_all() {
    local m
    for m in $(root_mounts_under "$1"); do
        umount "$m" 2>/dev/null || umount -l "$m" || true
    done
    [ -z "$(root_mounts_under "$1")" ]
}

# root_remove_tree DIR: deletes a folder of the cache, never across a
# mount: it refuses while anything is mounted beneath it (rm's
# --one-file-system alone would miss a bind mount from the same file
# system, the clone's say), and rm stays on the folder's file system.
root_remove_tree() {
    local dir=$1
    case "$dir" in "$cache"/?*) ;; *) echo "${0##*/}: will not delete $dir" >&2; exit 1 ;; esac
    [ -e "$dir" ] || return 0
    if [ -n "$(root_mounts_under "$dir")" ]; then
        echo "${0##*/}: something is mounted under $dir; not deleting it:" >&2
        root_mounts_under "$dir" >&2
        return 1
    fi
    as_root rm -rf --one-file-system "$dir"
}

# ---- Making ----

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
    echo "${packages[*]}" | as_root tee "$1/.complete" >/dev/null
}

# root_make [--deb-src]: makes the root (debootstrap) unless it is whole, and
# installs the packages it lacks; --deb-src gives its apt the release's source
# entry. Call it holding root_lock.
root_make() {
    local start
    start=$(date +%s)
    if [ ! -f "$root/.complete" ]; then
        echo "${0##*/}: making a Debian $suite root in $root" >&2
        root_remove_tree "$root.new"
        root_remove_tree "$root"
        as_root debootstrap --variant=minbase "$suite" "$root.new" "$root_mirror" >"$cache/debootstrap.log" 2>&1 \
            || { echo "${0##*/}: debootstrap failed; see $cache/debootstrap.log" >&2; exit 1; }
        if [ "${1:-}" = --deb-src ]; then
            add_deb_src "$suite" "$root.new" || true
        fi
        root_install_packages "$root.new"
        as_root mv "$root.new" "$root"
        echo "${0##*/}: root ready in $(( $(date +%s) - start )) s" >&2
    elif ! root_ready; then
        root_install_packages "$root"
    fi
}
