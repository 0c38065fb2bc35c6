#!/bin/bash
# Drives voltaris at random for a while, one run per seed, the runs in
# parallel, each on its own X server (Xvfb), session bus and home folder;
# fails when any run met a sanitizer report, a crash or a hang.
#
# Usage: tools/monkey.sh VOLTARIS SECONDS "SEEDS" [OUT] [--keep-going]
#        tools/monkey.sh VOLTARIS --replay "ACTIONS_LOG..." [--until N] [OUT]
#        tools/monkey.sh VOLTARIS --reduce ACTIONS_LOG [SECONDS]
#   tools/monkey.sh build/test/voltaris 600 "1 2 3"
#   tools/monkey.sh build/test/voltaris --replay build/test/monkey/0100-seed-2/actions.log
#   tools/monkey.sh build/test/voltaris --replay "tools/monkey-sequences/*.log"
# Each run writes OUT/<time>-seed-N/: actions.log (every action, replayable;
# lines may be deleted to shorten a sequence), program.log (the program's
# output), finding-*.txt and summary.txt. OUT defaults to build/test/monkey
# beside VOLTARIS. --reduce replays shorter and shorter parts of a log that
# ended in a finding, keeps the shortest that still ends in the same finding
# and writes it to reduce-<time>/reduced.log beside the log (a rerun of each
# trial, so it takes minutes; SECONDS bounds it). Needs Xvfb, dbus-daemon,
# gdbus, xdotool and python3, and gdb for the stacks of a hang (tools/setup.sh
# installs them). Not part of test.
set -u
for tool in Xvfb dbus-daemon gdbus xdotool python3; do
    command -v "$tool" >/dev/null || { echo "monkey: $tool is missing; run tools/setup.sh" >&2; exit 2; }
done
exe=$(realpath "${1:?path to voltaris}")
shift
here=$(cd "$(dirname "$0")" && pwd)
stamp=$(date -u +%m%d-%H%M%S)

if [ "${1:-}" = --reduce ]; then
    log=$(realpath "${2:?actions log}")
    dir="$(dirname "$log")/reduce-$stamp"
    python3 "$here/monkey.py" --exe "$exe" --out "$dir" --reduce "$log" --seconds "${3:-1800}"
    exit
fi

if [ "${1:-}" = --replay ]; then
    logs=${2:?actions log}
    shift 2
    extra=()
    if [ "${1:-}" = --until ]; then
        [ -n "${2:-}" ] && extra=(--until "$2")
        shift 2
    fi
    out=$(realpath -m "${1:-$(dirname "$exe")/monkey}")
    # Several logs (or a pattern) run one after the other.
    status=0
    for log in $logs; do
        dir="$out/$stamp-replay-$(basename "$log" .log)"
        python3 "$here/monkey.py" --exe "$exe" --out "$dir" --replay "$(realpath "$log")" "${extra[@]}" ||
            status=1
    done
    exit $status
fi

seconds=${1:?seconds}
seeds=${2:?seeds}
out=$(realpath -m "${3:-$(dirname "$exe")/monkey}")
extra=()
[ "${4:-}" = --keep-going ] && extra=(--keep-going)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null' INT TERM
for s in $seeds; do
    dir="$out/$stamp-seed-$s"
    mkdir -p "$dir"
    python3 "$here/monkey.py" --exe "$exe" --seed "$s" --seconds "$seconds" --out "$dir" "${extra[@]}" \
        >"$dir/driver.out" 2>&1 &
    pids+=($!)
done
status=0
set -- $seeds
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
    cat "$out/$stamp-seed-$1/summary.txt" 2>/dev/null || {
        echo "seed $1: the driver failed; see $out/$stamp-seed-$1/driver.out"
        status=1
    }
    shift
done
[ "$status" -eq 0 ] && echo "monkey: no findings" || echo "monkey: findings; replay one with make monkey REPLAY=<actions.log>"
exit $status
