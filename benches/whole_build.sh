#!/usr/bin/env bash
# Whole-build benchmark against a real rustc, side by side in one run:
#  1. the expansion pass (`expand_crate` of -Ztime-passes) over two generated
#     binding crates of N documented functions each, one of short bodies and
#     one of bodies like real bindings', for the three documentation
#     attributes written by hand, the do-nothing attribute (benches/identity),
#     the three floors (benches/walk reads every token, benches/rebuild also
#     builds them again, benches/rebuild_documented also writes the three
#     documentation attributes that our output holds), the floor of our
#     bridge (benches/bridge_floor: the bridge around a core that reads
#     nothing) and ours; the cost per function that an attribute adds is its
#     time less the hand-written one's. The same builds give rustc's peak
#     memory, ours and the documented floor's against the hand-written
#     crate's;
#  2. a clean release build of a dependent of each macro crate, CPU and
#     wall, side by side: the do-nothing crate, the floor of a C++ core,
#     ours, a syn-based macro and, with BASELINE_ROOT, an earlier checkout;
#  3. with BASELINE_ROOT and valgrind, the expansion's instructions per
#     function, ours and the baseline's (benches/expansion_instructions.sh).
# Prints the ratios of ours to each yardstick.
# Usage: benches/whole_build.sh [N] [ROUNDS], pinned with taskset as wanted;
# CLEAN_ONLY=1 leaves out the expansion pass of part 1, NO_INSTRUCTIONS=1
# part 3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
functions=${1:-5000}
rounds=${2:-3}
export PATH="${CARGO_HOME:-$HOME/.cargo}/bin:$PATH" RUSTC_BOOTSTRAP=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The crates: attribute(), manifest(), generate_plain(), generate_real()
# and generate SHAPE VARIANT.
. "$root/benches/generate.sh"

# One build of the crate: the expansion pass in seconds and rustc's peak
# memory in KiB (the largest process's, which rustc is).
expansion_run() {
    local dir="$work/$1" log="$work/$1.log"
    touch "$dir/src/lib.rs"
    if ! (cd "$dir" && /usr/bin/time -f 'peak %M' cargo rustc --quiet -- -Ztime-passes > "$log" 2>&1); then
        cat "$log" >&2
        echo "failed"
        return
    fi
    awk '$NF == "expand_crate" && !t { sub(";", "", $2); t = $2 } $1 == "peak" { m = $2 } END { print t, m }' "$log"
}

# The lesser of two numbers.
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }'; }

# CPU (user + sys) and wall seconds of a clean release build of the crate
# in the directory.
clean_build() {
    local dir=$1 start end cpu
    rm -rf "$dir/target"
    start=$(date +%s.%N)
    cpu=$( { /usr/bin/env time -f '%U %S' bash -c "cd '$dir' && cargo build --release --quiet" ; } 2>&1 | tail -1 | awk '{ print $1 + $2 }')
    end=$(date +%s.%N)
    echo "$cpu $(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
}

# A first build of each crate with the same flags, so that every round is
# the same incremental rebuild of a touched file. Rounds alternate the
# variants, so that the machine's load falls on all alike; each variant's
# best round counts, for time and memory apart.
# CLEAN_ONLY=1 measures only the clean builds.
shapes="plain real"
[ -n "${CLEAN_ONLY:-}" ] && shapes=""
variants="hand identity walk rebuild rebuild_documented bridge_floor ours"
declare -A time memory
for shape in $shapes; do
    for variant in $variants; do
        generate "$shape" "$variant"
        expansion_run "$shape-$variant" > /dev/null
    done
done
for ((r = 0; r < rounds; r++)); do
    for shape in $shapes; do
        for variant in $variants; do
            read -r t m < <(expansion_run "$shape-$variant")
            [ "$t" != failed ] || { echo "the $shape crate does not build with $variant" >&2; exit 1; }
            time[$shape-$variant]=$(least "$t" "${time[$shape-$variant]:-}")
            memory[$shape-$variant]=$(least "$m" "${memory[$shape-$variant]:-}")
        done
    done
done
for shape in $shapes; do
    awk -v s="$shape" -v n="$functions" -v h="${time[$shape-hand]}" -v i="${time[$shape-identity]}" \
        -v w="${time[$shape-walk]}" -v b="${time[$shape-rebuild]}" -v d="${time[$shape-rebuild_documented]}" \
        -v f="${time[$shape-bridge_floor]}" -v o="${time[$shape-ours]}" \
        -v hm="${memory[$shape-hand]}" -v dm="${memory[$shape-rebuild_documented]}" -v om="${memory[$shape-ours]}" 'BEGIN {
        printf "expansion pass, %s crate, %d functions: hand-written %.3f s, do-nothing %.3f s, walk %.3f s, rebuild %.3f s, documented rebuild %.3f s, bridge floor %.3f s, ours %.3f s\n",
            s, n, h, i, w, b, d, f, o
        printf "  added per function: do-nothing %.1f us, walk %.1f us, rebuild %.1f us, documented rebuild %.1f us, bridge floor %.1f us, ours %.1f us\n",
            (i - h) / n * 1e6, (w - h) / n * 1e6, (b - h) / n * 1e6, (d - h) / n * 1e6, (f - h) / n * 1e6, (o - h) / n * 1e6
        printf "  ours / do-nothing = %.2f, ours / walk = %.2f, ours / rebuild = %.2f, ours / documented rebuild = %.2f, ours / bridge floor = %.2f\n",
            (o - h) / (i - h), (o - h) / (w - h), (o - h) / (b - h), (o - h) / (d - h), (o - h) / (f - h)
        printf "  floors / do-nothing: rebuild = %.2f, documented rebuild = %.2f, bridge floor = %.2f\n",
            (b - h) / (i - h), (d - h) / (i - h), (f - h) / (i - h)
        printf "  rustc peak memory: hand-written %.0f MiB, documented rebuild %.0f MiB, ours %.0f MiB; documented rebuild / hand-written = %.3f, ours / hand-written = %.3f\n",
            hm / 1024, dm / 1024, om / 1024, dm / hm, om / hm
    }'
done

# The clean builds: only the dependency differs, so a library with one
# function. Side by side: the do-nothing crate, the floor of a C++ core
# (benches/cxx_floor: our bridge, a minimal build script and one stub C++
# unit), ours, the usual syn-based macro making the same rewrite
# (benches/syn_documented), and, with BASELINE_ROOT, another checkout of
# this crate (an earlier commit, say). Each round builds every crate once,
# in an order that turns round from one round to the next; each crate's
# median counts.
# Each of our crates comes as its users get it, packaged and unpacked
# (unpacked(), in benches/generate.sh). The yardsticks that take the bridge
# from this repository's src/ cannot be packaged; their directories hold
# nothing else.
clean_variants="identity cxx_floor ours syn"
[ -n "${BASELINE_ROOT:-}" ] && clean_variants="$clean_variants baseline"
# syn and its crates come from a registry copy of their own, so that the
# others' cargo reads no more crates than before.
local_registry "$work/syn" cc syn quote proc-macro2 unicode-ident
declare -A dirs
for variant in $clean_variants; do
    dir="$work/build-$variant"
    case $variant in
        identity) crate=$(unpacked "$root/benches/identity" identity) package=identity ;;
        cxx_floor) crate="$root/benches/cxx_floor" package=cxx_floor ;;
        ours) crate=$(unpacked "$root" ours) package=corresponds ;;
        syn) crate="$root/benches/syn_documented" package=syn_documented dir="$work/syn/build-syn" ;;
        baseline) crate=$(unpacked "$BASELINE_ROOT" baseline) package=corresponds ;;
    esac
    dirs[$variant]=$dir
    mkdir -p "$dir/src"
    printf '[package]\nname = "build_%s"\nversion = "0.1.0"\nedition = "2021"\n[workspace]\n[dependencies]\n' "$variant" \
        > "$dir/Cargo.toml"
    echo "corresponds = { package = \"$package\", path = \"$crate\" }" >> "$dir/Cargo.toml"
    echo '#[corresponds::corresponds(strlen)] pub fn length() {}' > "$dir/src/lib.rs"
    # Resolved once, outside the rounds, as a user's lock file is.
    (cd "$dir" && cargo generate-lockfile --quiet) || { echo "cannot resolve the $variant crate" >&2; exit 1; }
done
median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A cpus walls
order=$clean_variants
for ((r = 0; r < rounds; r++)); do
    for variant in $order; do
        read -r cpu wall < <(clean_build "${dirs[$variant]}")
        cpus[$variant]="${cpus[$variant]:-} $cpu"
        walls[$variant]="${walls[$variant]:-} $wall"
    done
    order=$(echo "$order" | awk '{ for (i = NF; i > 1; i--) printf "%s ", $i; print $1 }')
done
declare -A cpu wall
for variant in $clean_variants; do
    cpu[$variant]=$(echo ${cpus[$variant]} | median) wall[$variant]=$(echo ${walls[$variant]} | median)
done
name() { case $1 in identity) echo do-nothing ;; cxx_floor) echo "C++ floor" ;; *) echo "$1" ;; esac; }
echo "clean release build, medians of $rounds paired rounds, CPU / wall seconds:"
for variant in $clean_variants; do
    awk -v v="$(name "$variant")" -v c="${cpu[$variant]}" -v w="${wall[$variant]}" 'BEGIN { printf "  %-11s %.2f / %.2f\n", v, c, w }'
done
echo "  against do-nothing, CPU / wall:"
for variant in $clean_variants; do
    [ "$variant" = identity ] && continue
    awk -v v="$(name "$variant")" -v c="${cpu[$variant]}" -v w="${wall[$variant]}" -v ic="${cpu[identity]}" -v iw="${wall[identity]}" \
        'BEGIN { printf "  %-11s %.2f / %.2f\n", v, c / ic, w / iw }'
done
for variant in ours baseline; do
    [ -n "${cpu[$variant]:-}" ] || continue
    awk -v v="$variant" -v c="${cpu[$variant]}" -v w="${wall[$variant]}" -v fc="${cpu[cxx_floor]}" -v fw="${wall[cxx_floor]}" \
        -v sc="${cpu[syn]}" -v sw="${wall[syn]}" 'BEGIN {
        printf "  %s / C++ floor: CPU %.2f, wall %.2f; %s / syn: CPU %.2f, wall %.2f\n", v, c / fc, w / fw, v, c / sc, w / sw
    }'
done

# The expansion's cost in instructions per function, ours and the
# baseline's, where valgrind is at hand (benches/expansion_instructions.sh);
# NO_INSTRUCTIONS=1 leaves them out.
if [ -n "${BASELINE_ROOT:-}" ] && [ -z "${NO_INSTRUCTIONS:-}" ] && command -v valgrind > /dev/null; then
    "$root/benches/expansion_instructions.sh" "${EXPANSION_FUNCTIONS:-300}"
fi
