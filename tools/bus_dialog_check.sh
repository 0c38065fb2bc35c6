#!/bin/bash
# Drives the program as a user and a script would at once: a dialog opened
# from a menu stays open while bus calls switch the pane or load a document,
# then closes, and more bus calls follow. Each run must end with a clean exit.
#
# Usage: tools/bus_dialog_check.sh VOLTARIS [RUNS] [WRAPPER...]
#   tools/bus_dialog_check.sh build/release/voltaris 20
#   tools/bus_dialog_check.sh build/memcheck/voltaris 1 valgrind --error-exitcode=99 \
#       --suppressions=tools/memcheck.supp
# Needs Xvfb (xvfb-run), dbus-run-session, gdbus, xdotool and xwininfo
# (tools/setup.sh installs them). Not part of test.
set -u
exe=$(realpath "${1:?path to voltaris}")
runs=${2:-1}
shift $(($# >= 2 ? 2 : 1))
wrapper=("$@")
here=$(cd "$(dirname "$0")" && pwd)

# Every run gets its own X server and session bus. The search for a free
# display starts at a random number: runs started together would otherwise
# race for the same one.
if [ -z "${BUS_DIALOG_CHECK_INNER:-}" ]; then
    failed=0
    for i in $(seq 1 "$runs"); do
        if BUS_DIALOG_CHECK_INNER=1 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -nolisten tcp" \
            dbus-run-session -- "$0" "$exe" 1 "${wrapper[@]}"; then
            echo "run $i: ok"
        else
            echo "run $i: FAILED"
            failed=$((failed + 1))
        fi
    done
    echo "$((runs - failed)) of $runs runs ok"
    [ "$failed" -eq 0 ]
    exit
fi

# Slow under valgrind: every wait and pause stretches.
scale=1
[ ${#wrapper[@]} -gt 0 ] && scale=10
timeout=$((30 * scale))
pause() { sleep "$(awk -v a="$1" -v b="$scale" 'BEGIN { print a * b }')"; }

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config" QT_ENABLE_REGEXP_JIT=0
corpus="$here/../fuzz/corpus/document"

fail() { echo "  $*" >&2; sed 's/^/  | /' "$work/log" >&2; exit 1; }

# The id of the visible window whose title matches, once it shows.
window() {
    local id t=0
    while [ "$t" -lt $((timeout * 10)) ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
        t=$((t + 1))
    done
    fail "no window \"$1\""
}

gone() {
    local t=0
    while xdotool getwindowname "$1" >/dev/null 2>&1 &&
        xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; do
        [ "$t" -lt $((timeout * 10)) ] || fail "window $1 stays open"
        sleep 0.1
        t=$((t + 1))
    done
}

keys() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    shift
    for k in "$@"; do
        xdotool key "$k"
        pause 0.3
    done
}

call() {
    gdbus call --session --dest org.voltaris.Voltaris --object-path /Document \
        --method "org.voltaris.Document.$1" "${@:2}" >/dev/null ||
        fail "bus call $1 failed"
}

calls() { for c in "$@"; do call "$c"; pause 0.2; done; }

# Opens a menu of the bar with its key and clicks an item with the mouse, as
# a user does: "last", or the Nth item of a menu with no separator before it.
menu_click() {
    keys "$1" "$2"
    local w x y width height geometry t=0
    while :; do
        for w in $(xwininfo -root -children | awk '/"Voltaris": \("voltaris"/ {print $1}'); do
            xwininfo -id "$w" | grep -q IsViewable && geometry=$(xdotool getwindowgeometry --shell "$w")
        done
        [ -n "${geometry:-}" ] && break
        [ "$t" -lt $((timeout * 10)) ] || fail "menu $2 does not open"
        sleep 0.1
        t=$((t + 1))
    done
    eval "$(echo "$geometry" | sed 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/local \1=/')"
    if [ "$3" = last ]; then y=$((Y + HEIGHT - 12)); else y=$((Y + 8 + ($3 - 1) * 20)); fi
    xdotool mousemove $((X + WIDTH / 3)) "$y"
    pause 0.3
    xdotool click 1
    pause 0.3
}

"${wrapper[@]}" "$exe" /1 >"$work/log" 2>&1 &
pid=$!

# A failing wait ends only its own subshell: each one is checked.
about=$(window '^About Voltaris$') || exit 1
keys "$about" Return
main=$(window '^Voltaris .*model') || exit 1
t=0
until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.voltaris.Voltaris 2>/dev/null | grep -q true; do
    [ "$t" -lt $((timeout * 10)) ] || fail "the program never took its bus name"
    sleep 0.1
    t=$((t + 1))
done

# View > Print options... from the Setup pane; the pane switches under it.
call SetupShow
pause 0.5
menu_click "$main" alt+v last
dlg=$(window '^Print options$') || exit 1
call ResultsShow
pause 0.5
keys "$dlg" Return
gone "$dlg"
calls SetupShow ResultsShow ResultsRun ResultsClear SetupShow ResultsShow

# File > Open legacy file; a document of another model loads under it.
menu_click "$main" alt+f 3
dlg=$(window '^Open$') || exit 1
call FileLoad "$corpus/ok_full_goldman_default.vtx"
pause 1
keys "$dlg" Escape
gone "$dlg"
calls SetupShow ResultsShow SetupShow
call FileLoad "$corpus/ok_full_cable_default.vtx"
pause 1
calls ResultsShow ResultsRun ResultsClear SetupShow

# File > Exit.
main=$(window '^Voltaris .*model') || exit 1
keys "$main" alt+f Up Return
t=0
while kill -0 "$pid" 2>/dev/null; do
    [ "$t" -lt $((timeout * 10)) ] || fail "the program does not exit"
    sleep 0.1
    t=$((t + 1))
done
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"
grep -Eq 'malloc|corrupt|double free|Segmentation|Aborted' "$work/log" && fail "heap fault reported"
exit 0
