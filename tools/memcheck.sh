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
# test_app is the longest by far under valgrind: it runs as several shards
# (each its own process and bus), which gtest splits between them.
app_shards=4
runs=()
for p in $programs; do
    if [ "$p" = test_app ]; then
        for ((i = 0; i < app_shards; i++)); do runs+=("$p:$i"); done
    else
        runs+=("$p:")
    fi
done
pids=()
for run in "${runs[@]}"; do
    p=${run%%:*}
    shard=${run#*:}
    name=$p${shard:+-$shard}
    exe="$build/tests/$p"
    [ -x "$exe" ] || { echo "missing $exe"; exit 1; }
    # Each program gets its own session bus: the automation name is claimed once per bus.
    (
        if [ -n "$shard" ]; then
            export GTEST_TOTAL_SHARDS=$app_shards GTEST_SHARD_INDEX=$shard
        fi
        exec dbus-run-session -- valgrind --tool=memcheck --error-exitcode=99 --leak-check=no \
            --num-callers=40 --suppressions="$here/memcheck.supp" --gen-suppressions=all \
            --log-file="$logs/$name.valgrind" "$exe" --gtest_filter="$filter"
    ) >"$logs/$name.out" 2>&1 &
    pids+=($!)
done

status=0
i=0
for pid in "${pids[@]}"; do
    run=${runs[$i]}
    p=${run%%:*}
    shard=${run#*:}
    name=$p${shard:+-$shard}
    i=$((i + 1))
    wait "$pid"
    rc=$?
    errors=$(grep -Eo 'ERROR SUMMARY: [0-9]+' "$logs/$name.valgrind" | tail -1)
    tests=$(grep -E '^\[  (PASSED|FAILED)  \]' "$logs/$name.out" | tr '\n' ' ')
    printf '%-22s exit %-3s %s  %s\n' "$name" "$rc" "$errors" "$tests"
    [ "$rc" -eq 0 ] || status=1
done
[ "$status" -eq 0 ] || echo "memcheck: failures; see $logs"
exit $status
