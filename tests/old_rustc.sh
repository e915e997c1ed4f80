#!/usr/bin/env bash
# The oldest toolchain the crate declares (`rust-version` in Cargo.toml):
# its cargo builds the macro and the cargo subcommand, runs the crate's
# documented examples and documents example/, and the suites that go
# through the compiler (diagnostics with their spans, the expansion,
# rustdoc's link line and alias, callers on every edition it knows,
# and every grammar form the expansion must give back as written) run
# with their fixtures compiled and documented by its rustc and rustdoc. The
# suites themselves run on the default toolchain.
#
#   old_rustc.sh BIN_DIR WORK_DIR CARGO [CARGO_OPTION...]
#
# BIN_DIR holds the old rustc, rustdoc and cargo (Debian's: /usr/bin);
# WORK_DIR takes the build trees; CARGO is the default toolchain's cargo,
# with the options (`--config FILE`) this machine needs. A missing
# toolchain skips the test (status 77), or fails it when CI=true.
set -euo pipefail
bin=$1
work=$2
cargo=("${@:3}")
root=$(cd "$(dirname "$0")/.." && pwd)

for tool in rustc rustdoc cargo; do
    if [ ! -x "$bin/$tool" ]; then
        if [ "${CI:-}" = true ]; then
            echo "old_rustc_test: FAIL: $bin/$tool is missing (install Debian's rustc and cargo)" >&2
            exit 1
        fi
        echo "old_rustc_test: SKIPPED: $bin/$tool is missing (install Debian's rustc and cargo)"
        exit 77
    fi
done

# The declared minimum is the release tested here, no more and no less.
declared=$(sed -n 's/^rust-version = "\(.*\)"/\1/p' "$root/Cargo.toml")
release=$("$bin/rustc" -vV | sed -n 's/^release: \([0-9]*\.[0-9]*\).*/\1/p')
if [ "$declared" != "$release" ]; then
    echo "old_rustc_test: FAIL: Cargo.toml declares rust-version $declared, the old rustc is $release" >&2
    exit 1
fi

# cargo writes a lock file of version 3, which cargo 1.65 reads, for this
# rust-version; one written while the crate declared a newer one stays 4.
if grep -q '^version = 4$' "$root/Cargo.lock" 2>/dev/null; then
    echo "old_rustc_test: FAIL: Cargo.lock is of version 4, which the old cargo cannot read: delete it" >&2
    exit 1
fi

export CORRESPONDS_RUSTC=$bin/rustc CORRESPONDS_RUSTDOC=$bin/rustdoc CORRESPONDS_CARGO=$bin/cargo
cd "$root"
old_cargo() {
    RUSTC=$CORRESPONDS_RUSTC RUSTDOC=$CORRESPONDS_RUSTDOC "$bin/cargo" "${cargo[@]:1}" "$@" --target-dir "$work/old"
}
# The subcommand, built and run, and the crate's documented examples.
old_cargo build --quiet --features cli --bin cargo-corresponds
"$work/old/debug/cargo-corresponds" corresponds --version
old_cargo test --quiet --doc
# The example documented as a dependent's users document it: no warning
# (rustdoc documents this crate too), and the link lines on its pages. A
# copy of its own, with a lock file of its own: the new cargo writes
# example/'s in version 4 at the same time.
rm -rf "$work/example" && mkdir -p "$work/example"
cp -r example/src "$work/example/"
sed "s|path = \"..\"|path = \"$root\"|" example/Cargo.toml >"$work/example/Cargo.toml"
doc_log=$(old_cargo doc --quiet --manifest-path "$work/example/Cargo.toml" 2>&1) || { echo "$doc_log" >&2; exit 1; }
if [ -n "$doc_log" ]; then
    echo "old_rustc_test: FAIL: cargo doc of the example is not quiet:" >&2
    echo "$doc_log" >&2
    exit 1
fi
names=$(grep -o '#\[corresponds([a-z_0-9]*)\]' "$work/example/src/lib.rs" | sed 's/.*(\(.*\)).*/\1/' | sort -u)
[ -n "$names" ] || { echo "old_rustc_test: FAIL: example/src/lib.rs holds no binding" >&2; exit 1; }
for name in $names; do
    line="This corresponds to <a href=\"https://[^\"]*/man3/$name.html\"><code>$name</code></a>."
    grep -rq --include='*.html' "$line" "$work/old/doc/buffer_binding" ||
        { echo "old_rustc_test: FAIL: no page of the example shows the link line of $name" >&2; exit 1; }
done
# Shown: the cases this rustc reads otherwise by itself, left out.
"${cargo[@]}" test --quiet --features cli --target-dir "$work/suites" \
    --test diagnostics --test expansion --test documentation --test editions --test grammar -- --nocapture
