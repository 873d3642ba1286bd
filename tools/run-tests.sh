#!/bin/bash
# Checks that every include follows the layers' order (tools/layers.txt),
# then runs every test of a build folder and prints what a reader needs in an
# 80-column terminal: a line per test that failed or was skipped, with the
# output of each failure, ctest's summary, and the wall time the run took
# with that many jobs. Passed tests are only counted.
# Usage: run-tests.sh BUILD-FOLDER JOBS
set -uo pipefail
bash "$(dirname "$0")/check-layers.sh" || exit 1
cd "$1" || exit 1
started=$(date +%s%N)
ctest --output-on-failure -j "$2" 2>&1 |
    grep --line-buffered -Ev '^ *([0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec|Start +[0-9]+: .*)$' |
    sed -u -E 's/ \.{3,}/ /'
status="${PIPESTATUS[0]}"
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
printf 'Tests ran in %d.%d s of wall time with %s jobs.\n' \
    $((elapsed_ms / 1000)) $((elapsed_ms % 1000 / 100)) "$2"
exit "$status"
