#!/usr/bin/env bash
# Peak memory of `cargo corresponds expand` against the size of the largest
# file and of the output: a generated crate of one file with many bindings
# (BINDINGS, default 200000: about 50 MB), expanded as JSON and as text
# (laid out by the tool: rustfmt kept off PATH), and checked, each under
# `/usr/bin/time -v`. Streaming keeps the peak near what `check` takes,
# however large the output grows.
# Usage: benches/expand_memory.sh [CARGO_CORRESPONDS]   (default: target/release/cargo-corresponds)
# BASELINE=OTHER_CARGO_CORRESPONDS (an earlier commit's build) runs each
# command with it too, side by side, and prints ours against it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/target/release/cargo-corresponds}
bindings=${BINDINGS:-200000}
[ -x "$program" ] || { echo "no $program: cargo build --release --features cli" >&2; exit 2; }
cargo=$(command -v "${CARGO:-cargo}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/big/src" "$work/empty"
printf '[package]\nname = "big"\nversion = "0.1.0"\nedition = "2021"\n[workspace]\n' > "$work/big/Cargo.toml"
awk -v n="$bindings" 'BEGIN {
    print "pub struct Buffer { data: Vec<u8> }"
    print "impl Buffer {"
    for (i = 0; i < n; i++) {
        print "    /// Copies `n` bytes into the buffer at `offset`, and says how many it copied."
        printf "    #[corresponds::corresponds(c_copy_%d)]\n", i
        printf "    pub fn copy_%d(&mut self, offset: usize, bytes: &[u8], n: usize) -> usize {\n", i
        print "        let end = (offset + n).min(self.data.len());"
        print "        self.data[offset..end].copy_from_slice(&bytes[..end - offset]);"
        print "        end - offset"
        print "    }"
    }
    print "}"
}' > "$work/big/src/lib.rs"
file_bytes=$(stat -c %s "$work/big/src/lib.rs")
echo "file: $bindings bindings, $((file_bytes / 1048576)) MiB"
printf '%-30s %-9s %12s %11s %9s %12s\n' run program "peak RSS MiB" "output MiB" "RSS/file" "vs baseline"
# Peak RSS in KiB of one run (PATH is $path: rustfmt on it or not), its
# output's size in $work/out.
path=$work/empty
peak() {
    local binary=$1
    shift
    (cd "$work/big" && PATH="$path" CARGO="$cargo" /usr/bin/time -v -o "$work/time" \
        "$binary" corresponds "$@" > "$work/out" 2> "$work/err") || true
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time"
}
row() {
    printf '%-30s %-9s %12d %11d %9.2f %12s\n' "$1" "$2" $(($3 / 1024)) $(($(stat -c %s "$work/out") / 1048576)) \
        "$(awk -v r="$3" -v f="$file_bytes" 'BEGIN { print r * 1024 / f }')" "$4"
}
measure() {
    local label=$1 ours base=""
    shift
    if [ -n "${BASELINE:-}" ]; then
        base=$(peak "$BASELINE" "$@")
        row "$label" baseline "$base" ""
    fi
    ours=$(peak "$program" "$@")
    row "$label" ours "$ours" "${base:+$(awk -v o="$ours" -v b="$base" 'BEGIN { printf "%.2f", o / b }')}"
}
measure "check" check
measure "expand (text, own layout)" expand
measure "expand --message-format json" expand --message-format json
measure "expand copy_7 (one, by path)" expand copy_7
# Through rustfmt (in chunks of a mebibyte), when it is installed: the peak
# is the larger of the subcommand's and rustfmt's, whose runs time counts.
if rustfmt=$(command -v rustfmt); then
    mkdir -p "$work/rustfmt" && ln -s "$rustfmt" "$work/rustfmt/rustfmt"
    path=$work/rustfmt
    BASELINE="" measure "expand (text, rustfmt)" expand
fi
