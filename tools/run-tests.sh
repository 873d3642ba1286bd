#!/bin/bash
# Runs every test of a build folder and prints what a reader needs in an
# 80-column terminal: a line per test that failed or was skipped, with the
# output of each failure, and ctest's summary. Passed tests are only counted.
# Usage: run-tests.sh BUILD-FOLDER JOBS
set -uo pipefail
cd "$1" || exit 1
ctest --output-on-failure -j "$2" 2>&1 |
    grep --line-buffered -Ev '^ *([0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec|Start +[0-9]+: .*)$' |
    sed -u -E 's/ \.{3,}/ /'
exit "${PIPESTATUS[0]}"
