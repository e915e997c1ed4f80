#!/usr/bin/env bash
# What the attribute costs a real binding crate, in its users' terms: a
# crate of about 500 bindings over `libc` and a small C shim that its own
# build script compiles with `cc`, as binding crates do, in ten module
# files. The same crate twice: with `#[corresponds(NAME)]` on every binding,
# and with the three documentation attributes written by hand. For each,
# the clean build and the rebuild after a touch of one module file, CPU and
# wall, medians of paired rounds (each round builds both, in an order that
# turns round), and the attribute's extra cost in percent.
# Usage: benches/binding_crate.sh [ROUNDS] [PROFILE], pinned with taskset
# (`taskset -c 0-3` for 4 cores); PROFILE is dev (cargo build, the default)
# or release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
profile=${2:-dev}
export PATH="$PATH:${CARGO_HOME:-$HOME/.cargo}/bin"
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
modules=10 per_module=50
functions=0
# local_registry() and unpacked().
. "$root/benches/generate.sh"
local_registry "$work" cc libc

# The shim: what the C library of such a crate would add to libc.
shim() {
    cat <<'C'
#include <stddef.h>

long shim_sum(const int* values, size_t count) {
    long sum = 0;
    for (size_t i = 0; i < count; ++i) sum += values[i];
    return sum;
}

int shim_version(void) { return 3; }
C
}

# Binding N of a module: one of seven shapes of safe wrappers over libc and
# the shim (strings, integers, characters, processes, slices, a handle's
# method, searches), each with the C name it wraps.
binding() {
    local variant=$1 n=$2 name line
    case $((n % 7)) in
        0) name=strlen line="pub fn length_$n(s: &CStr) -> usize { unsafe { libc::strlen(s.as_ptr()) } }" ;;
        1) name=abs line="pub fn absolute_$n(n: i32) -> i32 { unsafe { libc::abs(n) } }" ;;
        2) name=toupper line="pub fn upper_$n(c: u8) -> u8 { unsafe { libc::toupper(libc::c_int::from(c)) as u8 } }" ;;
        3) name=getpid line="pub fn process_id_$n() -> u32 { unsafe { libc::getpid() as u32 } }" ;;
        4) name=shim_sum line="pub fn sum_$n(values: &[i32]) -> Result<i64, Error> {
    let sum = unsafe { crate::ffi::shim_sum(values.as_ptr(), values.len()) };
    if sum < 0 { Err(Error(sum)) } else { Ok(sum as i64) }
}" ;;
        5) name=read line="pub fn read_$n(handle: &mut Handle, buffer: &mut [u8]) -> std::io::Result<usize> {
    let n = unsafe { libc::read(handle.fd, buffer.as_mut_ptr().cast(), buffer.len()) };
    if n < 0 { Err(std::io::Error::last_os_error()) } else { Ok(n as usize) }
}" ;;
        6) name=memchr line="pub fn find_$n(haystack: &[u8], byte: u8) -> Option<usize> {
    let found = unsafe { libc::memchr(haystack.as_ptr().cast(), libc::c_int::from(byte), haystack.len()) };
    if found.is_null() { None } else { Some(found as usize - haystack.as_ptr() as usize) }
}" ;;
    esac
    echo "/// Binding $n: the safe form of \`$name\`."
    attribute "$variant" "" "$name"
    echo "$line"
    echo
}

# The crate: its manifest, build script, shim, root and modules.
binding_crate() {
    local variant=$1 dir="$work/$1" m i
    mkdir -p "$dir/src"
    {
        printf '[package]\nname = "bindings_%s"\nversion = "0.1.0"\nedition = "2021"\nbuild = "build.rs"\n[workspace]\n' "$variant"
        printf '[dependencies]\nlibc = "0.2"\n'
        [ "$variant" = hand ] || echo "corresponds = { path = \"$crate\" }"
        printf '[build-dependencies]\ncc = "1"\n'
    } > "$dir/Cargo.toml"
    echo 'fn main() { cc::Build::new().file("src/shim.c").compile("shim"); }' > "$dir/build.rs"
    shim > "$dir/src/shim.c"
    {
        echo '#![allow(clippy::all)]'
        echo '#[derive(Debug)] pub struct Error(pub libc::c_long);'
        echo 'pub struct Handle { pub fd: libc::c_int }'
        echo 'mod ffi { extern "C" { pub fn shim_sum(values: *const i32, count: usize) -> libc::c_long; } }'
        for ((m = 0; m < modules; m++)); do echo "pub mod m$m;"; done
    } > "$dir/src/lib.rs"
    for ((m = 0; m < modules; m++)); do
        {
            echo 'use crate::{Error, Handle};'
            echo 'use std::ffi::CStr;'
            for ((i = 0; i < per_module; i++)); do binding "$variant" $((m * per_module + i)); done
        } > "$dir/src/m$m.rs"
    done
    (cd "$dir" && cargo generate-lockfile --quiet)
}

crate=$(unpacked "$root" ours)
binding_crate hand
binding_crate ours
flags=()
[ "$profile" = release ] && flags=(--release)

# CPU (user + sys) and wall seconds of one build of the crate in DIR.
timed_build() {
    local dir=$1 start end cpu
    start=$(date +%s.%N)
    cpu=$( { /usr/bin/env time -f '%U %S' bash -c "cd '$dir' && cargo build --quiet ${flags[*]}" ; } 2>&1 | tail -1 | awk '{ print $1 + $2 }')
    end=$(date +%s.%N)
    echo "$cpu $(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
}

median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A cpus walls
order="hand ours"
for ((r = 0; r < rounds; r++)); do
    for variant in $order; do
        rm -rf "$work/$variant/target"
        read -r cpu wall < <(timed_build "$work/$variant")
        cpus[clean-$variant]="${cpus[clean-$variant]:-} $cpu" walls[clean-$variant]="${walls[clean-$variant]:-} $wall"
        touch "$work/$variant/src/m3.rs"
        read -r cpu wall < <(timed_build "$work/$variant")
        cpus[touch-$variant]="${cpus[touch-$variant]:-} $cpu" walls[touch-$variant]="${walls[touch-$variant]:-} $wall"
    done
    order=$(echo "$order" | awk '{ print $2, $1 }')
done
bindings=$((modules * per_module))
echo "binding crate, $bindings bindings over libc and a C shim built by cc, $profile profile, medians of $rounds paired rounds:"
for build in clean touch; do
    label="clean build"
    [ "$build" = touch ] && label="rebuild after a touch of src/m3.rs"
    awk -v l="$label" \
        -v hc="$(echo ${cpus[$build-hand]} | median)" -v hw="$(echo ${walls[$build-hand]} | median)" \
        -v oc="$(echo ${cpus[$build-ours]} | median)" -v ow="$(echo ${walls[$build-ours]} | median)" 'BEGIN {
        printf "  %s: hand-written %.2f s CPU %.2f s wall, with the attribute %.2f s CPU %.2f s wall: %+.0f%% CPU, %+.0f%% wall\n",
            l, hc, hw, oc, ow, (oc / hc - 1) * 100, (ow / hw - 1) * 100
    }'
done
