# Sourced: the one rule for running something as root. Root runs it itself;
# anyone else goes through sudo, and without sudo gets told what to do.
# sudo clears the environment: whatever must survive (DEBIAN_FRONTEND, say)
# goes on the command line through env, e.g. as_root env VAR=value CMD.

# root_words [SUDO-OPTION...]: sets the array root_cmd to the words that
# run a command as root: none for root, else sudo with the options given.
root_words() {
    root_cmd=()
    [ "$(id -u)" -ne 0 ] || return 0
    if ! command -v sudo >/dev/null; then
        echo "${0##*/}: this needs root: run it as root, or install sudo and add yourself to the sudo group" >&2
        exit 1
    fi
    root_cmd=(sudo "$@")
}

# as_root CMD [ARGS...]: CMD as root.
as_root() {
    root_words
    "${root_cmd[@]}" "$@"
}
