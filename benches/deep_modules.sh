#!/usr/bin/env bash
# The crate walk through deep module directories: a chain of DEPTH levels
# (`mod a;` in src/a.rs, src/a/a.rs, …, each with one binding), walked by
# build/corresponds-expand --list at a quarter, half and all of DEPTH, side
# by side in one run. A walk that costs the same per file at every depth
# grows with the square of the depth at most (each path is as long as the
# depth); the ratios show how it grows.
#
#   benches/deep_modules.sh [DEPTH] (default 2000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${CORRESPONDS_EXPAND:-$root/build/corresponds-expand}
depth=${1:-2000}
[ -x "$tool" ] || { echo "build $tool first (cmake --build build)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make_chain DIR N: a crate whose module tree is N levels deep.
make_chain() {
    mkdir -p "$1/src"
    echo 'mod a;' > "$1/src/lib.rs"
    (cd "$1/src" && for i in $(seq 1 "$2"); do
        { [ "$i" -lt "$2" ] && echo 'mod a;'; echo "#[corresponds(f$i)] pub fn f() {}"; } > a.rs
        mkdir a && cd a
    done)
}

seconds() {  # the walk's time in seconds, and that it listed every level
    local start end listed
    start=$(date +%s.%N)
    listed=$(cd "$1" && "$tool" --list src/lib.rs | wc -l)
    end=$(date +%s.%N)
    [ "$listed" = "$2" ] || { echo "listed $listed of $2 levels" >&2; exit 1; }
    echo "$end - $start" | bc -l
}

declare -A time
for n in $((depth / 4)) $((depth / 2)) "$depth"; do
    make_chain "$work/$n" "$n"
    time[$n]=$(seconds "$work/$n" "$n")
    printf 'depth %5d: %.3f s\n' "$n" "${time[$n]}"
done
printf 'ratio %d/%d levels: %.2f (linear 2, square 4, cube 8)\n' "$depth" $((depth / 2)) \
    "$(echo "${time[$depth]} / ${time[$((depth / 2))]}" | bc -l)"
