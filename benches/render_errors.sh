#!/usr/bin/env bash
# How long `cargo corresponds check` takes to render many errors of one
# file, against corresponds-expand on the same file (which prints each error
# without its source lines), side by side in one run:
#   - items: N five-line functions (default 200000), each a failing binding;
#   - line: M failing bindings on one line (default 4000, about 208 KB).
# Prints each program's median of ROUNDS rounds (default 5), run in turn,
# and the subcommand's time as a multiple of the tool's.
#
#   benches/render_errors.sh [N] [M] [ROUNDS]
#
# The tool is build/corresponds-expand (CMake; EXPAND=path for another);
# the subcommand is built with `cargo build --release --features cli`
# (SUBCOMMAND=path for another). Its time includes one `cargo metadata`,
# and its crate walk is built as build.rs builds it (GCC's -Og), the tool's
# by CMake (-O2). With INSTRUCTIONS=1 (and valgrind), each case also runs
# once under callgrind, which a loaded machine does not move: the
# instructions of the renderer alone (render_message, inclusive) against
# those of the whole corresponds-expand run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
items=${1:-200000} line=${2:-4000} rounds=${3:-5}
expand=${EXPAND:-$root/build/corresponds-expand}
subcommand=${SUBCOMMAND:-}
if [ -z "$subcommand" ]; then
    config=$(bash "$root/scripts/cargo-config")
    (cd "$root" && cargo ${config:+--config "$config"} build --quiet --release --features cli)
    subcommand=$root/target/release/cargo-corresponds
fi
[ -x "$expand" ] || { echo "no $expand: build it with CMake first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds of one run, its output dropped (both fail: every binding is an error).
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

measure() {  # NAME SHAPE COUNT
    local dir=$work/$1
    local ours=() theirs=()
    bash "$root/benches/generate_errors.sh" "$dir" "$2" "$3"
    local errors
    errors=$(cd "$dir" && { "$subcommand" corresponds check 2>&1 >/dev/null || true; } | tail -1)
    for ((round = 0; round < rounds; round++)); do
        ours+=("$(cd "$dir" && seconds "$subcommand" corresponds check)")
        theirs+=("$(seconds "$expand" "$dir/src/lib.rs")")
    done
    local a b
    a=$(printf '%s\n' "${ours[@]}" | median)
    b=$(printf '%s\n' "${theirs[@]}" | median)
    printf '%-6s %s (%s bytes)\n' "$1" "$errors" "$(wc -c < "$dir/src/lib.rs")"
    printf '       cargo corresponds check %ss, corresponds-expand %ss: %.2f times\n' "$a" "$b" \
        "$(echo "$a / $b" | bc -l)"
    [ "${INSTRUCTIONS:-}" = 1 ] && instructions "$dir"
    return 0
}

# The renderer's instructions and the tool's, each counted by callgrind.
instructions() {  # DIR
    local renderer tool
    (cd "$1" && valgrind --tool=callgrind --callgrind-out-file="$work/ours.out" \
        "$subcommand" corresponds check >/dev/null 2>&1 || true)
    valgrind --tool=callgrind --callgrind-out-file="$work/tool.out" "$expand" "$1/src/lib.rs" >/dev/null 2>&1 || true
    renderer=$(callgrind_annotate --inclusive=yes "$work/ours.out" 2>/dev/null |
        awk '/corresponds::cli::render_message/ && !seen { gsub(",", "", $1); print $1; seen = 1 }')
    tool=$(callgrind_annotate "$work/tool.out" 2>/dev/null |
        awk '/PROGRAM TOTALS/ && !seen { gsub(",", "", $1); print $1; seen = 1 }')
    printf '       instructions: the renderer %s, corresponds-expand %s: %.2f times\n' "$renderer" "$tool" \
        "$(echo "$renderer / $tool" | bc -l)"
}

measure items items "$items"
measure line line "$line"
