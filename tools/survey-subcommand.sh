#!/usr/bin/env bash
# Compares what `cargo corresponds` lists with what rustc expands, on real
# crates annotated as tools/real-crates.sh annotates them (every function with
# a body gets #[::corresponds::corresponds(c_NAME)]).
#
#   tools/survey-subcommand.sh [-v] [--all-features | --features=LIST] CRATE_DIR...
#
# Per crate: the crate must build without the attribute (else it is reported
# and left out of the totals); then, annotated, `cargo corresponds check` must
# exit 0, and every binding that rustc expands must be among those that
# `cargo corresponds list --lib` lists. rustc's bindings are read twice: by C
# name from `-Zunpretty=expanded` (the "This corresponds to" line, which every
# expansion has, alias or not), and by C name and the attribute's FILE:LINE
# from `-Zunpretty=ast-tree,expanded`, whose spans say where each came from.
# One line per crate:
#
#   NAME VERSION check=STATUS listed=N expanded=N missing=N extra=N located-missing=N located-extra=N
#
# missing: expanded by rustc but not listed (with multiplicity), which must be
# 0; extra: listed but not expanded in this configuration (cfg'd-out code,
# such as other platforms' modules). -v prints the missing and extra bindings;
# --all-features (or --features=LIST) builds and expands each crate with
# every feature (those listed) on; the subcommand reads every configuration
# in any case.
# The exit status is 1 when a crate's check fails or a binding is missing.
#
# Needs build/annotate-functions (cmake --build build) and `cargo corresponds`
# on PATH (cargo install --path . --features cli); -Zunpretty is reached
# through RUSTC_BOOTSTRAP on a stable rustc. Crates' dependencies are taken
# from CRATE_REGISTRY (default Debian's /usr/share/cargo/registry), offline.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
annotate="$root/build/annotate-functions"
registry=${CRATE_REGISTRY:-/usr/share/cargo/registry}
verbose=0 features=()
while [ $# -gt 0 ]; do
    case $1 in
        -v) verbose=1 ;;
        --all-features | --features=*) features=("$1") ;;
        *) break ;;
    esac
    shift
done
[ -x "$annotate" ] || { echo "build $annotate first (cmake --build build)" >&2; exit 2; }
cargo corresponds --version >/dev/null 2>&1 ||
    { echo "cargo corresponds is not installed (cargo install --path . --features cli)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/tools/crate-setup.sh"
offline_cargo_config "$work" "$registry"
export CARGO_TARGET_DIR="$work/target" RUSTC_BOOTSTRAP=1 RUSTFLAGS="--cap-lints warn"

# C names, one a line, from pretty-printed source.
expanded_names() {
    sed -n 's/.*This corresponds to \[`\([^`]*\)`\](.*/\1/p' "$1"
}

# "FILE:LINE C_NAME" from the AST's debug print: the string of the doc
# attribute, then the span of its expression.
expanded_located() {
    awk '
        /^ *symbol: "This corresponds to \[`/ {
            name = $0; sub(/^[^`]*`/, "", name); sub(/`.*/, "", name); next }
        name != "" && /^ *span: / {
            where = $2; sub(/:[0-9]+:$/, "", where); print where " " name; name = "" }
    ' "$1"
}

# Lines of $1 not in $2, with multiplicity.
minus() {
    awk 'FILENAME == ARGV[1] { have[$0]++; next } have[$0] > 0 { have[$0]--; next } { print }' "$2" "$1"
}

status=0 crates=0 total_listed=0 total_expanded=0 total_missing=0 total_extra=0
total_located_missing=0 total_located_extra=0
for crate in "$@"; do
    crate=${crate%/}
    dir_name=$(basename "$crate")
    name=${dir_name%-*} version=${dir_name##*-}
    out="$work/$dir_name"
    mkdir -p "$out"
    prepare_crate "$crate" "$out/plain"
    if ! (cd "$out/plain" && cargo build --lib --quiet ${features[@]+"${features[@]}"}) >"$out/err" 2>&1; then
        echo "$name $version: does not build without the attribute, left out:"
        grep -m3 -e '^error' "$out/err" | sed 's/^/  /'
        continue
    fi
    prepare_crate "$crate" "$out/annotated"
    annotate_tree "$annotate" "$out/annotated" >/dev/null
    cd "$out/annotated"
    check=0
    cargo corresponds check --offline >"$out/check" 2>&1 || check=$?
    summary=$(tail -1 "$out/check")
    list=0
    cargo corresponds list --lib --offline >"$out/list" 2>"$out/list.err" || list=$?
    if ! cargo rustc --lib --quiet ${features[@]+"${features[@]}"} -- -Zunpretty=expanded >"$out/expanded" 2>"$out/err" ||
       ! cargo rustc --lib --quiet ${features[@]+"${features[@]}"} -- -Zunpretty=ast-tree,expanded 2>"$out/err" |
           expanded_located /dev/stdin >"$out/rustc.located"; then
        cd "$root"
        echo "$name $version: FAILED: rustc does not expand the annotated crate:"; head -10 "$out/err"
        status=1; continue
    fi
    cd "$root"
    # list lines: FILE:LINE: RUST_PATH -> C_NAME [cfg(...)]
    sed -n 's/^\([^ ]*\): .* -> \([^ ]*\).*/\1 \2/p' "$out/list" > "$out/listed.located"
    cut -d' ' -f2 "$out/listed.located" > "$out/listed.names"
    expanded_names "$out/expanded" > "$out/rustc.names"
    listed=$(wc -l < "$out/listed.names")
    expanded=$(wc -l < "$out/rustc.names")
    minus "$out/rustc.names" "$out/listed.names" > "$out/missing"
    minus "$out/listed.names" "$out/rustc.names" > "$out/extra"
    minus "$out/rustc.located" "$out/listed.located" > "$out/located.missing"
    minus "$out/listed.located" "$out/rustc.located" > "$out/located.extra"
    missing=$(wc -l < "$out/missing") extra=$(wc -l < "$out/extra")
    located_missing=$(wc -l < "$out/located.missing") located_extra=$(wc -l < "$out/located.extra")
    located_count=$(wc -l < "$out/rustc.located")
    echo "$name $version check=$check listed=$listed expanded=$expanded missing=$missing extra=$extra" \
         "located-missing=$located_missing located-extra=$located_extra"
    [ "$check" = 0 ] || { echo "  check: $summary"; grep -m5 -e '^error' "$out/check" | sed 's/^/  /'; status=1; }
    [ "$list" = 0 ] || { echo "  list exited $list:"; head -5 "$out/list.err" | sed 's/^/  /'; status=1; }
    [ "$located_count" = "$expanded" ] ||
        echo "  rustc's AST has $located_count bindings, its pretty print $expanded"
    if [ "$missing" != 0 ] || [ "$located_missing" != 0 ]; then status=1; fi
    if [ "$verbose" = 1 ] || [ "$located_missing" != 0 ]; then
        sed 's/^/  missing: /' "$out/located.missing"
    fi
    [ "$verbose" = 1 ] && sed 's/^/  extra: /' "$out/located.extra"
    crates=$((crates + 1))
    total_listed=$((total_listed + listed)) total_expanded=$((total_expanded + expanded))
    total_missing=$((total_missing + missing)) total_extra=$((total_extra + extra))
    total_located_missing=$((total_located_missing + located_missing))
    total_located_extra=$((total_located_extra + located_extra))
done
echo "total: $crates crates listed=$total_listed expanded=$total_expanded missing=$total_missing" \
     "extra=$total_extra located-missing=$total_located_missing located-extra=$total_located_extra"
exit $status
