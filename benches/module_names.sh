#!/usr/bin/env bash
# The attribute's names across the files of a crate of COUNT modules, each
# with one binding, walked by build/corresponds-expand --list side by side
# in one run, with the time and the peak memory of each walk (the best of
# three):
#   plain     no rename: every file expanded as soon as it is read;
#   parent    `use super::man;` of the root's rename, read first;
#   sibling   `use crate::names::man;` of a sibling read last: every file
#             waits for it, so all are held until the end;
#   upward    a chain of COUNT/5 module directories, each re-exporting its
#             child's name (`pub use self::a::man;`) and using it, the
#             rename at the bottom: every import settles once it is read;
#   tests     `mod tests { use super::*; #[test] … }` in every file, whose
#             glob may bring any name: files wait, as in `sibling`.
# BASE=/path/to/an/older/corresponds-expand adds its figures beside.
#
#   benches/module_names.sh [COUNT] (default 10000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${CORRESPONDS_EXPAND:-$root/build/corresponds-expand}
base=${BASE:-}
count=${1:-10000}
[ -x "$tool" ] || { echo "build $tool first (cmake --build build)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# flat DIR HEADER BODY [LAST]: a root with HEADER and COUNT modules m1…,
# each BODY then its binding; LAST, if given, is a module `names` declared last.
flat() {
    mkdir -p "$1/src"
    { printf '%s\n' "$2"; for i in $(seq 1 "$count"); do echo "mod m$i;"; done
      [ -n "${4:-}" ] && echo 'mod names;'; } > "$1/src/lib.rs"
    for i in $(seq 1 "$count"); do printf '%s\n#[man(f%d)] pub fn f() {}\n' "$3" "$i" > "$1/src/m$i.rs"; done
    [ -n "${4:-}" ] && printf '%s\n' "$4" > "$1/src/names.rs"
    return 0
}

upward() {
    local depth=$((count / 5))
    mkdir -p "$1/src"
    printf 'mod a;\nuse a::man;\n#[man(f0)] pub fn f() {}\n' > "$1/src/lib.rs"
    (cd "$1/src" && for i in $(seq 1 "$depth"); do
        if [ "$i" -lt "$depth" ]; then printf 'mod a;\npub use self::a::man;\n'; else
            printf 'pub use corresponds::corresponds as man;\n'; fi > a.rs
        printf '#[man(f%d)] pub fn f() {}\n' "$i" >> a.rs
        mkdir a && cd a
    done)
}

flat "$work/plain" 'use corresponds::corresponds as man;' 'use std::io;' 
sed -i 's/#\[man(/#[corresponds(/' "$work"/plain/src/m*.rs
flat "$work/parent" 'use corresponds::corresponds as man;' 'use super::man;'
flat "$work/sibling" '' 'use crate::names::man;' 'pub use corresponds::corresponds as man;'
flat "$work/tests" 'use corresponds::corresponds as man;' \
    'use super::man;
#[cfg(test)]
mod tests {
    use super::*;
    #[test]
    fn t() {}
}'
upward "$work/upward"

# run TOOL DIR: "SECONDS KIB LINES", the best time of three.
run() {
    local best="" kib lines
    for _ in 1 2 3; do
        local out
        out=$(cd "$2" && /usr/bin/time -f '%e %M' "$1" --list src/lib.rs 2>&1 >"$work/listed" | tail -1)
        lines=$(wc -l < "$work/listed")
        if [ -z "$best" ] || [ "$(echo "${out% *} < ${best% *}" | bc -l)" = 1 ]; then best=$out; fi
    done
    echo "$best $lines"
}

printf '%-8s %10s %10s %8s' shape seconds 'peak KiB' listed
[ -n "$base" ] && printf ' | %10s %10s %8s' 'base s' 'base KiB' listed
echo
for shape in plain parent sibling tests upward; do
    read -r s kib lines <<< "$(run "$tool" "$work/$shape")"
    printf '%-8s %10s %10s %8s' "$shape" "$s" "$kib" "$lines"
    if [ -n "$base" ]; then
        read -r s kib lines <<< "$(run "$base" "$work/$shape")"
        printf ' | %10s %10s %8s' "$s" "$kib" "$lines"
    fi
    echo
done
