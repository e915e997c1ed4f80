#!/usr/bin/env bash
# Writes a package whose library holds many failing bindings, for the
# renderer's benchmark (benches/render_errors.sh):
#
#   benches/generate_errors.sh DIR items N   N five-line functions, each with a keyword for its argument
#   benches/generate_errors.sh DIR line N    N such functions on one line (about 52 bytes each)
#
# Every binding is an error (`expected identifier, found keyword `type``),
# so each one is rendered with its source line.
set -euo pipefail
dir=$1 shape=$2 count=$3
mkdir -p "$dir/src"
printf '[package]\nname = "many_errors"\nversion = "0.1.0"\nedition = "2021"\n\n[workspace]\n' > "$dir/Cargo.toml"
case $shape in
    items)
        awk -v n="$count" 'BEGIN {
            for (i = 0; i < n; i++)
                printf "#[corresponds(type)]\npub fn f%d(x: u32) -> u32 {\n    let y = x + %d;\n    y\n}\n", i, i
        }' > "$dir/src/lib.rs" ;;
    line)
        awk -v n="$count" 'BEGIN {
            for (i = 0; i < n; i++) printf "#[corresponds(type)] pub fn g%06d() -> u32 {  0 } ", i
            printf "\n"
        }' > "$dir/src/lib.rs" ;;
    *) echo "usage: generate_errors.sh DIR items|line N" >&2; exit 2 ;;
esac
