#!/usr/bin/env bash
# The expansion pass of benches/whole_build.sh counted in instructions
# instead of seconds: valgrind's callgrind counts only inside rustc's
# expansion pass (`MacroExpander::expand_crate`), so a shared, noisy machine
# does not move the figures. The same two generated crates, the same
# variants and the same ratios, one build each.
# Usage: benches/expansion_instructions.sh [N]   (functions per crate, 1000)
# With BASELINE_ROOT, an earlier checkout is counted beside ours.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
functions=${1:-1000}
export PATH="${CARGO_HOME:-$HOME/.cargo}/bin:$PATH" RUSTC_BOOTSTRAP=1
command -v valgrind > /dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The crates: attribute(), manifest(), generate_plain(), generate_real()
# and generate SHAPE VARIANT.
. "$root/benches/generate.sh"

# Cargo runs every rustc through the counting wrapper, which counts the
# binding crates' expansion pass when COUNT_INTO is set.
export RUSTC_WRAPPER="$root/benches/count-expansion.sh" COUNT_CRATE="bindings_*"

# Instructions of the crate's expansion pass: a first build makes its
# dependencies, the counted one rebuilds only the crate.
instructions() {
    local dir="$work/$1" log="$work/$1.callgrind"
    (cd "$dir" && cargo rustc --quiet) > "$work/$1.build" 2>&1 || { cat "$work/$1.build" >&2; exit 1; }
    touch "$dir/src/lib.rs"
    (cd "$dir" && COUNT_INTO="$log" cargo rustc --quiet) > "$work/$1.build" 2>&1 || { cat "$work/$1.build" >&2; exit 1; }
    awk '/Collected :/ { gsub(",", "", $NF); print $NF }' "$log"
}

variants="hand identity walk rebuild rebuild_documented bridge_floor ours"
# BASELINE_ROOT, when set, names another checkout of this crate (an earlier
# commit, say), counted beside ours.
[ -n "${BASELINE_ROOT:-}" ] && variants="$variants baseline"
declare -A count
for shape in plain real; do
    for variant in $variants; do
        generate "$shape" "$variant"
        count[$shape-$variant]=$(instructions "$shape-$variant")
    done
    awk -v s="$shape" -v n="$functions" -v h="${count[$shape-hand]}" -v i="${count[$shape-identity]}" \
        -v w="${count[$shape-walk]}" -v b="${count[$shape-rebuild]}" -v d="${count[$shape-rebuild_documented]}" \
        -v f="${count[$shape-bridge_floor]}" -v o="${count[$shape-ours]}" 'BEGIN {
        printf "expansion pass, %s crate, %d functions, instructions added per function: do-nothing %.1fk, walk %.1fk, rebuild %.1fk, documented rebuild %.1fk, bridge floor %.1fk, ours %.1fk\n",
            s, n, (i - h) / n / 1e3, (w - h) / n / 1e3, (b - h) / n / 1e3, (d - h) / n / 1e3, (f - h) / n / 1e3, (o - h) / n / 1e3
        printf "  ours / do-nothing = %.2f, ours / walk = %.2f, ours / rebuild = %.2f, ours / documented rebuild = %.2f, ours / bridge floor = %.2f\n",
            (o - h) / (i - h), (o - h) / (w - h), (o - h) / (b - h), (o - h) / (d - h), (o - h) / (f - h)
        printf "  floors / do-nothing: rebuild = %.2f, documented rebuild = %.2f, bridge floor = %.2f\n",
            (b - h) / (i - h), (d - h) / (i - h), (f - h) / (i - h)
    }'
    [ -n "${BASELINE_ROOT:-}" ] || continue
    awk -v n="$functions" -v h="${count[$shape-hand]}" -v d="${count[$shape-rebuild_documented]}" \
        -v o="${count[$shape-ours]}" -v b="${count[$shape-baseline]}" 'BEGIN {
        printf "  per function, baseline %.1fk, ours %.1fk: ours / baseline = %.3f; against the documented rebuild, baseline %.3f, ours %.3f\n",
            (b - h) / n / 1e3, (o - h) / n / 1e3, (o - h) / (b - h), (b - h) / (d - h), (o - h) / (d - h)
    }'
done
