#!/usr/bin/env bash
# Tries the macro on real crates: every function with a body in the crate's
# library gets #[::corresponds::corresponds(c_NAME)]; the crate is expanded
# with and without the attributes and the expansions must be the same but for
# the three added documentation attributes; the annotated crate must build,
# and its own unit tests must pass where their dependencies are at hand.
#
#   tools/real-crates.sh [-t] CRATE_DIR...
#
# CRATE_DIR is an unpacked crate, such as Debian's librust-*-dev packages
# install under /usr/share/cargo/registry (the crates' dependencies are taken
# from that directory, offline). -t also runs `cargo test --lib`. Needs
# build/annotate-functions and build/compare-expansions (scripts/test builds
# them); -Zunpretty is reached through RUSTC_BOOTSTRAP on a stable rustc.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
annotate="$root/build/annotate-functions"
compare="$root/build/compare-expansions"
registry=${CRATE_REGISTRY:-/usr/share/cargo/registry}
run_tests=0
if [ "${1:-}" = "-t" ]; then run_tests=1; shift; fi
[ -x "$annotate" ] || { echo "build $annotate first (scripts/test or cmake --build build)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/tools/crate-setup.sh"
offline_cargo_config "$work" "$registry"
# Lints a crate denies for itself may fire on a newer compiler: warnings only.
export CARGO_TARGET_DIR="$work/target" RUSTC_BOOTSTRAP=1 RUSTFLAGS="--cap-lints warn"

expanded() {
    (cd "$1" && cargo rustc --lib --quiet -- -Zunpretty=expanded)
}

status=0
for crate in "$@"; do
    name=$(basename "$crate")
    prepare_crate "$crate" "$work/plain-$name" 0
    prepare_crate "$crate" "$work/annotated-$name" 0
    count=$(annotate_tree "$annotate" "$work/annotated-$name")
    if ! expanded "$work/plain-$name" > "$work/$name.plain" 2>"$work/$name.err"; then
        echo "$name: does not build without the attribute:"; head -5 "$work/$name.err"; continue
    fi
    if ! expanded "$work/annotated-$name" > "$work/$name.annotated" 2>"$work/$name.err"; then
        echo "$name: FAILED to expand with the attribute:"; head -20 "$work/$name.err"; status=1; continue
    fi
    if ! "$compare" "$work/$name.plain" "$work/$name.annotated" 2>"$work/$name.err"; then
        echo "$name: FAILED: expansions differ"; cat "$work/$name.err"
        status=1; continue
    fi
    if ! (cd "$work/annotated-$name" && cargo build --lib --quiet 2>"$work/$name.err"); then
        echo "$name: FAILED to build with the attribute:"; head -20 "$work/$name.err"; status=1; continue
    fi
    line="$name: $count functions, same expansion, builds"
    if [ "$run_tests" = 1 ]; then
        prepare_crate "$crate" "$work/tested-$name" 1
        annotate_tree "$annotate" "$work/tested-$name" >/dev/null
        if (cd "$work/tested-$name" && cargo test --lib --quiet >"$work/$name.test" 2>&1); then
            line="$line, unit tests pass"
        elif grep -q -e 'no matching package' -e 'failed to select a version' -e 'failed to load source' "$work/$name.test"; then
            line="$line, unit tests skipped (dev-dependencies not at hand)"
        else
            line="$line, unit tests FAILED"; status=1; tail -20 "$work/$name.test"
        fi
    fi
    echo "$line"
done
exit $status
