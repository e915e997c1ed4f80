#!/usr/bin/env bash
# The expansion pass of real crates, counted in instructions as
# benches/expansion_instructions.sh counts its generated ones: each crate as
# it is, and with every function that has a body annotated (as
# tools/real-crates.sh annotates them) for the do-nothing attribute, the
# documented rebuild floor and ours. Prints ours against the do-nothing
# attribute and against the floor, per crate.
#
#   benches/real_crate_instructions.sh CRATE_DIR...
#
# CRATE_DIR is an unpacked crate, such as Debian's librust-*-dev packages
# install under /usr/share/cargo/registry, whose dependencies are taken from
# that directory (CRATE_REGISTRY), offline. Needs valgrind and
# build/annotate-functions (scripts/test builds it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
annotate="$root/build/annotate-functions"
registry=${CRATE_REGISTRY:-/usr/share/cargo/registry}
[ -x "$annotate" ] || { echo "build $annotate first (scripts/test or cmake --build build)" >&2; exit 2; }
command -v valgrind > /dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 2; }
export PATH="${CARGO_HOME:-$HOME/.cargo}/bin:$PATH" RUSTC_BOOTSTRAP=1 RUSTFLAGS="--cap-lints warn"
export RUSTC_WRAPPER="$root/benches/count-expansion.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/tools/crate-setup.sh"
offline_cargo_config "$work" "$registry"

# The crate in DIR for the variant: `plain` as it is, the others annotated
# and with `corresponds` as a dependency; without dev-dependencies.
prepare() {
    local source=$1 dir=$2 variant=$3
    cp -r "$source" "$dir"
    rm -f "$dir/.cargo-checksum.json" "$dir/Cargo.lock"
    awk '/^\[/ { skip = ($0 ~ /dev-dependencies/) } !skip' "$source/Cargo.toml" > "$dir/Cargo.toml"
    [ "$variant" = plain ] && return
    case $variant in
        ours) printf '\n[dependencies.corresponds]\npath = "%s"\n' "$root" ;;
        *) printf '\n[dependencies.corresponds]\npackage = "%s"\npath = "%s"\n' "$variant" "$root/benches/$variant" ;;
    esac >> "$dir/Cargo.toml"
    annotate_tree "$annotate" "$dir" > /dev/null 2>&1
}

# Instructions of the library's expansion pass: a first build makes the
# dependencies, the counted one rebuilds only the library.
instructions() {
    local dir=$1 target=$2 log=$3
    (cd "$dir" && CARGO_TARGET_DIR="$target" cargo rustc --lib --quiet) > "$log.build" 2>&1 || return 1
    touch "$dir/src/lib.rs"
    (cd "$dir" && CARGO_TARGET_DIR="$target" COUNT_INTO="$log" cargo rustc --lib --quiet) > "$log.build" 2>&1 || return 1
    awk '/Collected :/ { gsub(",", "", $NF); print $NF }' "$log"
}

status=0
for crate in "$@"; do
    name=$(basename "$crate")
    COUNT_CRATE=$(awk -F'"' '/^name *=/ { gsub("-", "_", $2); print $2; exit }' "$crate/Cargo.toml")
    export COUNT_CRATE
    declare -A count=()
    for variant in plain identity rebuild_documented ours; do
        prepare "$crate" "$work/$name-$variant" "$variant"
        if ! count[$variant]=$(instructions "$work/$name-$variant" "$work/target-$variant" "$work/$name-$variant.log"); then
            echo "$name: does not build with $variant:"; tail -5 "$work/$name-$variant.log.build"; status=1; continue 2
        fi
    done
    awk -v n="$name" -v p="${count[plain]}" -v i="${count[identity]}" -v d="${count[rebuild_documented]}" \
        -v o="${count[ours]}" 'BEGIN {
        printf "%s: ours / do-nothing = %.2f, documented rebuild / do-nothing = %.2f, ours / documented rebuild = %.2f\n",
            n, (o - p) / (i - p), (d - p) / (i - p), (o - p) / (d - p)
    }'
done
exit $status
