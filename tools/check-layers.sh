#!/bin/bash
# Checks every quoted include under src/ against tools/layers.txt: a file
# may include its own layer and the layers its layer builds on, directly or
# through them. Prints each include against the order as FILE:LINE and
# exits 1 when there is any. Usage: check-layers.sh [SOURCE-ROOT]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2
find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort |
    xargs awk '
    # The layers file: "layer: what it builds on", comments after "#".
    FNR == NR {
        sub(/#.*/, "")
        if ($0 !~ /:/) next
        name = $0; sub(/:.*/, "", name); gsub(/[ \t]/, "", name)
        below = $0; sub(/^[^:]*:/, "", below)
        layers[++count] = name
        builds_on[name] = below
        next
    }
    # Whether layer from may include layer to: itself, or through what it builds on.
    function reaches(from, to,    parts, n, i, key) {
        if (from == to) return 1
        key = from SUBSEP to
        if (key in known) return known[key]
        known[key] = 0
        n = split(builds_on[from], parts, /[ \t]+/)
        for (i = 1; i <= n; ++i)
            if (parts[i] != "" && reaches(parts[i], to)) return known[key] = 1
        return 0
    }
    # The longest layer that starts the path.
    function layer_of(path,    i, best) {
        best = ""
        for (i = 1; i <= count; ++i)
            if ((path == layers[i] || index(path, layers[i] "/") == 1) &&
                length(layers[i]) > length(best))
                best = layers[i]
        return best
    }
    FNR == 1 {
        own = layer_of(substr(FILENAME, 5))
        if (own == "") { print FILENAME ": belongs to no layer of tools/layers.txt" > "/dev/stderr"; bad = 1 }
    }
    own != "" && /^[ \t]*#[ \t]*include[ \t]*"/ {
        included = $0
        sub(/^[^"]*"/, "", included); sub(/".*/, "", included)
        target = layer_of(included)
        if (target != "" && !reaches(own, target)) {
            printf "%s:%d: includes \"%s\": %s may not include %s\n", FILENAME, FNR, included,
                   own, target > "/dev/stderr"
            bad = 1
        }
    }
    END { exit bad }
    ' tools/layers.txt || exit 1
