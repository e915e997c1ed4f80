# Sourced by the scripts that try the macro on real crates.

# offline_cargo_config DIR REGISTRY writes DIR/.cargo/config.toml, so that
# cargo run below DIR takes every crate from REGISTRY, an unpacked crate
# directory such as Debian's /usr/share/cargo/registry, offline.
offline_cargo_config() {
    mkdir -p "$1/.cargo"
    cat > "$1/.cargo/config.toml" <<CONFIG
[source.crates-io]
replace-with = "local-packages"
[source.local-packages]
directory = "$2"
[net]
offline = true
CONFIG
}

# prepare_crate SOURCE DEST [KEEP_DEV] copies the crate in SOURCE to DEST with
# this repository (`root`) as its dependency `corresponds`; without its
# dev-dependencies unless KEEP_DEV is 1 (they may not be at hand).
prepare_crate() {
    local source=$1 dest=$2 keep_dev=${3:-0}
    cp -r "$source" "$dest"
    rm -f "$dest/.cargo-checksum.json" "$dest/Cargo.lock"
    if [ "$keep_dev" = 0 ]; then
        awk '/^\[/ { skip = ($0 ~ /dev-dependencies/) } !skip' "$source/Cargo.toml" > "$dest/Cargo.toml"
    fi
    printf '\n[dependencies.corresponds]\npath = "%s"\n' "$root" >> "$dest/Cargo.toml"
}

# annotate_tree ANNOTATE DIR puts the attribute on every function with a body
# of the crate in DIR (its tests, benches and examples aside) with the
# annotate-functions tool ANNOTATE, and prints how many. On edition 2015 the
# crate root also names the crate: `extern crate`.
annotate_tree() {
    local annotate=$1 dir=$2 count=0 file n root_file="" flags log
    if grep -q '^edition *= *"2015"' "$dir/Cargo.toml" || ! grep -q '^edition' "$dir/Cargo.toml"; then
        root_file="$dir/src/lib.rs"
        [ -f "$root_file" ] || root_file="$dir/lib.rs"
    fi
    log=$(mktemp)
    while IFS= read -r -d '' file; do
        flags=()
        [ "$file" = "$root_file" ] && flags=(--extern-crate)
        n=$("$annotate" "${flags[@]}" "$file" 2>"$log" >"$file.annotated" && cat "$log") || {
            echo "  $(cat "$log")" >&2; n=0; }
        mv "$file.annotated" "$file"
        count=$((count + n))
    done < <(find "$dir" \( -path "$dir/tests" -o -path "$dir/benches" -o -path "$dir/examples" -o -path "$dir/target" \) -prune \
                 -o -name '*.rs' ! -name build.rs -print0)
    rm -f "$log"
    echo "$count"
}
