#!/bin/sh
# Starts the toolkit in the demo folder against a controller simulator of
# the kind the folder's hard.cfg names (tolmar-sim writes one for the
# TX100/TX400 when there is none), with COM1 on the simulator's link. The
# simulator is stopped when the toolkit ends, however it ends.
# Usage: run-demo.sh BUILD-FOLDER
set -e
build=$(cd "$1" && pwd)
demo="$build/demo"
mkdir -p "$demo"
cp "$build"/share/* "$demo"/
cp -n data/samples/* "$demo"/ 2>/dev/null || true
cd "$demo"
# The demo's line: COM1 at 9600 baud, 8 data bits, no parity, 1 stop bit,
# no axis address (the 5 bytes Init Serial Port writes), so that the demo
# starts without the missing-file message; Init Serial Port changes it.
[ -e port.cfg ] || printf '\370\003\000\343\000' >port.cfg

# The simulator's own files stay out of the demo folder, whose files the
# toolkit's file picker lists.
out="$build/sim.out" err="$build/sim.err"
rm -f "$out"
"$build/tolmar-sim" --kind-of hard.cfg --link COM1 --log "$build/sim.log" >"$out" 2>"$err" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM HUP

# Its first line, the device, says it is ready; give it five seconds.
tries=50
while [ ! -s "$out" ]; do
    if ! kill -0 "$sim" 2>/dev/null || [ "$tries" -eq 0 ]; then
        echo "The controller simulator did not start:" >&2
        cat "$err" >&2
        exit 1
    fi
    tries=$((tries - 1))
    sleep 0.1
done

TOLMAR_COM1="$demo/COM1" "$build/tolmar"
