#!/bin/bash
# Runs the GUI test programs under valgrind memcheck, in parallel, and fails
# when any reports an invalid read or write (or another memcheck error).
# Usage: tools/memcheck.sh BUILD_DIR [gtest filter]
# Sanitizer builds cannot run under valgrind: BUILD_DIR is a plain Debug build.
set -u
build=${1:?build directory}
filter=${2:-*}
here=$(cd "$(dirname "$0")" && pwd)
logs="$build/memcheck-logs"
mkdir -p "$logs"
programs="test_app test_scope test_models_hh test_models_patch test_models_cable
          test_models_goldman test_models_neuron test_models_network"

export QT_QPA_PLATFORM=offscreen
# Code that the regular-expression engine compiles at run time is opaque to
# memcheck and reads as uninitialised: Qt's own switch turns that off.
export QT_ENABLE_REGEXP_JIT=0
pids=()
for p in $programs; do
    exe="$build/tests/$p"
    [ -x "$exe" ] || { echo "missing $exe"; exit 1; }
    # Each program gets its own session bus: the automation name is claimed once per bus.
    dbus-run-session -- valgrind --tool=memcheck --error-exitcode=99 --leak-check=no \
        --num-callers=40 --suppressions="$here/memcheck.supp" --gen-suppressions=all \
        --log-file="$logs/$p.valgrind" "$exe" --gtest_filter="$filter" \
        >"$logs/$p.out" 2>&1 &
    pids+=($!)
done

status=0
set -- $programs
for pid in "${pids[@]}"; do
    wait "$pid"
    rc=$?
    errors=$(grep -Eo 'ERROR SUMMARY: [0-9]+' "$logs/$1.valgrind" | tail -1)
    tests=$(grep -E '^\[  (PASSED|FAILED)  \]' "$logs/$1.out" | tr '\n' ' ')
    printf '%-22s exit %-3s %s  %s\n' "$1" "$rc" "$errors" "$tests"
    [ "$rc" -eq 0 ] || status=1
    shift
done
[ "$status" -eq 0 ] || echo "memcheck: failures; see $logs"
exit $status
