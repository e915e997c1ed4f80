#!/usr/bin/env bash
# Whole-build benchmark against a real rustc, side by side in one run:
#  1. the expansion pass (`expand_crate` of -Ztime-passes) over a generated
#     binding crate of N documented functions, for the three documentation
#     attributes written by hand, the do-nothing attribute (benches/identity)
#     and ours; the cost per function that an attribute adds is its time
#     less the hand-written one's;
#  2. a clean release build of each macro crate as a dependency, CPU and wall.
# Prints the ratios ours / do-nothing. Usage: benches/whole_build.sh [N] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
functions=${1:-5000}
rounds=${2:-3}
export PATH="$PATH:${CARGO_HOME:-$HOME/.cargo}/bin" RUSTC_BOOTSTRAP=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One binding crate per variant: `hand` writes the attributes itself.
generate() {
    local variant=$1 dir="$work/$1" i
    mkdir -p "$dir/src"
    {
        echo '[package]'; echo "name = \"bindings_$variant\""; echo 'version = "0.1.0"'; echo 'edition = "2021"'
        echo '[workspace]'
        case $variant in
            ours) echo '[dependencies]'; echo "corresponds = { path = \"$root\" }" ;;
            identity) echo '[dependencies]'; echo "corresponds = { package = \"identity\", path = \"$root/benches/identity\" }" ;;
        esac
    } > "$dir/Cargo.toml"
    {
        echo '#![allow(dead_code)]'
        echo 'pub struct Buffer { data: Vec<u8> }'
        echo 'impl Buffer {'
        for ((i = 0; i < functions; i++)); do
            echo "    /// Copies \`n\` bytes into the buffer at \`offset\`."
            if [ "$variant" = hand ]; then
                echo "    #[doc = \"\"]"
                echo "    #[doc = \"This corresponds to [\`c_copy_$i\`](https://man.example.org/docs/manmaster/man3/c_copy_$i.html).\"]"
                echo "    #[doc(alias = \"c_copy_$i\")]"
            else
                echo "    #[corresponds::corresponds(c_copy_$i)]"
            fi
            echo "    pub fn copy_$i(&mut self, offset: usize, n: usize) -> Option<&[u8]> {"
            echo "        let end = offset.checked_add(n)?;"
            echo "        if end > self.data.len() { return None; }"
            echo "        Some(&self.data[offset..end])"
            echo "    }"
        done
        echo '}'
    } > "$dir/src/lib.rs"
}

# One expansion pass of the variant, in seconds.
expansion_time() {
    local dir="$work/$1"
    touch "$dir/src/lib.rs"
    (cd "$dir" && cargo rustc --quiet -- -Ztime-passes 2>&1 | awk '$NF == "expand_crate" { sub(";", "", $2); print $2; exit }')
}

# The lesser of two times.
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

# CPU (user + sys) and wall seconds of a clean release build of the crate.
clean_build() {
    local dir="$work/$1" start end cpu
    rm -rf "$dir/target"
    start=$(date +%s.%N)
    cpu=$( { /usr/bin/env time -f '%U %S' bash -c "cd '$dir' && cargo build --release --quiet" ; } 2>&1 | tail -1 | awk '{ print $1 + $2 }')
    end=$(date +%s.%N)
    echo "$cpu $(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
}

# Rounds alternate the variants, so that the machine's load falls on all
# three alike; each variant's best round counts.
hand="" identity="" ours=""
for variant in hand identity ours; do
    generate "$variant"
    (cd "$work/$variant" && cargo build --quiet 2>/dev/null)
done
for ((r = 0; r < rounds; r++)); do
    hand=$(least "$(expansion_time hand)" "$hand")
    identity=$(least "$(expansion_time identity)" "$identity")
    ours=$(least "$(expansion_time ours)" "$ours")
done
awk -v h="$hand" -v i="$identity" -v o="$ours" -v n="$functions" 'BEGIN {
    printf "expansion pass, %d functions: hand-written %.3f s, do-nothing %.3f s, ours %.3f s\n", n, h, i, o
    printf "added per function: do-nothing %.1f us, ours %.1f us; ours / do-nothing = %.2f\n",
        (i - h) / n * 1e6, (o - h) / n * 1e6, (o - h) / (i - h)
}'

# The clean builds: only the dependency differs, so a library with one function.
for variant in identity ours; do
    mkdir -p "$work/build-$variant/src"
    sed "s/bindings_$variant/build_$variant/" "$work/$variant/Cargo.toml" > "$work/build-$variant/Cargo.toml"
    echo '#[corresponds::corresponds(strlen)] pub fn length() {}' > "$work/build-$variant/src/lib.rs"
done
read -r identity_cpu identity_wall < <(clean_build build-identity)
read -r ours_cpu ours_wall < <(clean_build build-ours)
awk -v ic="$identity_cpu" -v iw="$identity_wall" -v oc="$ours_cpu" -v ow="$ours_wall" 'BEGIN {
    printf "clean release build: do-nothing %.2f s CPU %.2f s wall, ours %.2f s CPU %.2f s wall\n", ic, iw, oc, ow
    printf "ours / do-nothing: CPU %.1f, wall %.1f\n", oc / ic, ow / iw
}'
