#!/usr/bin/env bash
# What rustc spends on the crate's Rust in a clean build of a dependent:
# the build script and the macro (src/lib.rs and the bridge), each compiled
# again by the command cargo ran for it (`cargo build --release -v`),
# counted in instructions under valgrind's callgrind, rustc's own and its
# linker's apart; beside them the do-nothing macro (benches/identity) and,
# with BASELINE_ROOT, an earlier checkout of this crate. Each crate comes as
# its users get it, packaged and unpacked.
# Usage: benches/rust_compile_instructions.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PATH="${CARGO_HOME:-$HOME/.cargo}/bin:$PATH"
command -v valgrind > /dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# unpacked() and the build script's registry: benches/generate.sh.
. "$root/benches/generate.sh"

# counted LOG CRATE: the instructions of rustc and of the programs it runs
# (the linker), in millions, for the unit named CRATE in cargo's log.
counted() {
    local line out
    line=$(grep -o "Running \`[^\`]* --crate-name $2 [^\`]*\`" "$1" | head -1)
    [ -n "$line" ] || { echo "no rustc command for $2 in the build's log" >&2; exit 1; }
    line=${line#Running \`}
    line=${line%\`}
    out=$(mktemp -d "$work/callgrind.XXXX")
    eval "valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=$out/cg.%p -q $line" > "$out/log" 2>&1 ||
        { cat "$out/log" >&2; exit 1; }
    awk '/^cmd:/ { own = ($2 ~ /\/rustc$/) } /^totals:/ { if (own) r += $2; else c += $2 }
         END { printf "%.1f %.1f\n", r / 1e6, c / 1e6 }' "$out"/cg.*
}

variants="identity ours"
[ -n "${BASELINE_ROOT:-}" ] && variants="$variants baseline"
declare -A script bridge
for variant in $variants; do
    case $variant in
        identity) crate=$(unpacked "$root/benches/identity" identity) package=identity ;;
        ours) crate=$(unpacked "$root" ours) package=corresponds ;;
        baseline) crate=$(unpacked "$BASELINE_ROOT" baseline) package=corresponds ;;
    esac
    dir="$work/build-$variant"
    mkdir -p "$dir/src"
    printf '[package]\nname = "build_%s"\nversion = "0.1.0"\nedition = "2021"\n[workspace]\n[dependencies]\n' "$variant" \
        > "$dir/Cargo.toml"
    echo "corresponds = { package = \"$package\", path = \"$crate\" }" >> "$dir/Cargo.toml"
    echo '#[corresponds::corresponds(strlen)] pub fn length() {}' > "$dir/src/lib.rs"
    (cd "$dir" && cargo build --release -v) > "$work/$variant.log" 2>&1 || { cat "$work/$variant.log" >&2; exit 1; }
    [ "$variant" = identity ] || script[$variant]=$(counted "$work/$variant.log" build_script_build)
    bridge[$variant]=$(counted "$work/$variant.log" "$package")
done
echo "rustc's instructions in millions, its own + its linker's:"
for variant in ours baseline; do
    [ -n "${script[$variant]:-}" ] || continue
    read -r s sl <<< "${script[$variant]}"
    read -r b bl <<< "${bridge[$variant]}"
    printf '  %-9s build script %.1f + %.1f, macro %.1f + %.1f\n' "$variant" "$s" "$sl" "$b" "$bl"
done
read -r b bl <<< "${bridge[identity]}"
printf '  %-9s macro %.1f + %.1f\n' do-nothing "$b" "$bl"
if [ -n "${BASELINE_ROOT:-}" ]; then
    read -r s _ <<< "${script[ours]}"
    read -r b _ <<< "${bridge[ours]}"
    read -r bs _ <<< "${script[baseline]}"
    read -r bb _ <<< "${bridge[baseline]}"
    awk -v s="$s" -v b="$b" -v bs="$bs" -v bb="$bb" 'BEGIN {
        printf "  ours / baseline, rustc alone: build script %.3f, macro %.3f\n", s / bs, b / bb
    }'
fi
