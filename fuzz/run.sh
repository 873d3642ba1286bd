#!/bin/sh
# Runs every fuzz target of a fuzz build for the given number of seconds,
# starting from its seed corpus in fuzz/corpus/NAME, and prints the runs and
# executions per second of each. A finding (a crash, a sanitizer report, a
# failed property, an input slower than 10 s) prints the target's log and
# makes the exit status 1; the input is kept in the build folder under
# fuzz-work/NAME/artifacts. A finding, once mended, becomes a unit test
# beside the code it broke and a seed of the target's corpus.
#
#   sh fuzz/run.sh BUILD_FOLDER SECONDS
set -u
# Absolute paths: the targets work in a folder of their own.
build=$(cd "$1" && pwd)
seconds=$2
corpora=$(cd "$(dirname "$0")" && pwd)/corpus
# The files the targets write each run go to the temporary folder.
scratch_base=${TMPDIR:-/tmp}
status=0
found=0
for target in "$build"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    found=1
    name=$(basename "$target" _fuzz)
    work=$build/fuzz-work/$name
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    scratch=$(mktemp -d "$scratch_base/tolmar-fuzz-$name-XXXXXX")
    # New inputs go to the work corpus; the seeds in the tree stay as they are.
    if TMPDIR=$scratch "$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "$corpora/$name" >"$work/log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log")
        printf '%-16s %10s runs %8s exec/s\n' "$name" "$runs" "$rate"
    else
        echo "$name: FINDING, input kept in $work/artifacts/"
        tail -n 40 "$work/log"
        status=1
    fi
    rm -rf "$scratch"
done
if [ "$found" -eq 0 ]; then
    echo "no fuzz targets in $build/fuzz" >&2
    exit 1
fi
exit $status
