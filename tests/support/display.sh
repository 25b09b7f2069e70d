# Sourced by script tests that need a real window. own_display starts an X server of the script's own: Xvfb
# picks a free display number itself (-displayfd), so runs side by side never take the same one, as
# numbers guessed from lock files can. It exports DISPLAY and sets display_pid (the caller ends it); it
# returns 1 where there is no Xvfb or it does not start.
# Arguments: a folder for the server's files, the screen (WxHxD, 1280x800x24 unless given).
own_display() {
    command -v Xvfb > /dev/null || return 1
    local folder="$1" screen="${2:-1280x800x24}"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3> "$folder/display" 2> "$folder/xvfb.err" &
    display_pid=$!
    for _ in $(seq 300); do
        [ -s "$folder/display" ] && break
        kill -0 "$display_pid" 2> /dev/null || return 1
        sleep 0.1
    done
    [ -s "$folder/display" ] || return 1
    export DISPLAY=":$(head -1 "$folder/display")"
}
