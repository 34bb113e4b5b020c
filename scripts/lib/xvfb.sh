# Sourced: a private Xvfb on a display number the server picks itself
# (-displayfd), so that runs beside ours never race us for one.
#
#   xvfb_start [XVFB-ARGS...]   starts it, sets and exports DISPLAY
#   xvfb_stop                   stops it (at exit it stops by itself)
#
# The server gets SIGTERM when the shell that started it ends, however it
# ends (setpriv's parent-death signal); xvfb_stop is for stopping earlier.

xvfb_pid=

xvfb_start() {
    local dir number=
    dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX")
    mkfifo "$dir/display"
    setpriv --pdeathsig TERM Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$dir/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    # The number comes once the server listens; end of file, if it dies first.
    read -r number <"$dir/display" || true
    rm -rf "$dir"
    if [ -z "$number" ]; then
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
        echo "${0##*/}: Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=:$number
}

xvfb_stop() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}
