#!/usr/bin/env bash
# The core and a small C host (dll/host.c) linked as an x86_64 windows-gnu
# DLL with the C++ runtime as the build script links it into the macro,
# then loaded under wine by LoadLibrary and GetProcAddress (dll/loader.c).
# The DLL must import only system DLLs, and expand each case as the native
# corresponds-expand does, byte for byte, errors included.
#
#   windows_dll.sh NATIVE_TOOL WORK_DIR [RUNTIME_LINES]
#
# RUNTIME_LINES is a file of the build script's output lines for
# x86_64-pc-windows-gnu; by default the build script is compiled and run
# for that target with the mingw compiler, so that the core and the lines
# are its own. A missing tool skips the test (status 77), or fails it when
# CI=true.
set -euo pipefail
native=$(realpath "$1")
work=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
lines=${3:-}
test_name=cross_windows_dll
source "$here/common.sh"
need cmake cmake
need x86_64-w64-mingw32-gcc-posix gcc-mingw-w64-x86-64-posix
need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
need x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64
need wine wine
need flock util-linux
[ -n "$lines" ] || need rustc rustc
cc=x86_64-w64-mingw32-gcc-posix
use_wine_prefix "$work"

# The build script, run as cargo runs it for x86_64-pc-windows-gnu: it
# compiles the core with the mingw compiler and prints how to link it.
if [ -z "$lines" ]; then
    script="$work/windows-dll-build-script"
    mkdir -p "$script/out"
    rustc --edition 2021 --crate-name build_script_build -o "$script/build-script" "$root/build.rs" ||
        fail "build.rs does not compile"
    lines="$script/lines"
    if ! env -i PATH="$PATH" CARGO_MANIFEST_DIR="$root" OUT_DIR="$script/out" NUM_JOBS="$(cross_jobs)" \
            TARGET=x86_64-pc-windows-gnu HOST=x86_64-pc-windows-gnu CARGO_CFG_TARGET_ARCH=x86_64 \
            CARGO_CFG_TARGET_VENDOR=pc CARGO_CFG_TARGET_OS=windows CARGO_CFG_TARGET_ENV=gnu \
            CARGO_CFG_TARGET_FAMILY=windows CARGO_CFG_TARGET_FEATURE=fxsr,sse,sse2 \
            CXX=x86_64-w64-mingw32-g++-posix AR=x86_64-w64-mingw32-ar \
            "$script/build-script" >"$lines" 2>"$script/stderr"; then
        cat "$script/stderr" >&2
        fail "the build script failed for x86_64-pc-windows-gnu"
    fi
fi

# The core as the build script compiles it: optimised at -Og, hidden
# symbols, no RTTI.
tree="$work/windows-dll"
log="$work/windows-dll.log"
start=$SECONDS
if ! cmake -S "$root" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-Og -fvisibility=hidden -fno-rtti" \
        -DCORRESPONDS_FUZZER=OFF -DCORRESPONDS_BENCHMARKS=OFF -DCORRESPONDS_RUST_TESTS=OFF \
        -DCORRESPONDS_CROSS_TESTS=OFF >"$log" 2>&1 ||
   ! cmake --build "$tree" -j "$(cross_jobs)" --target corresponds_core >>"$log" 2>&1 ||
   ! "$cc" -std=c11 -O1 -Wall -Wextra -Werror -I "$root/src" -c "$here/dll/host.c" -o "$tree/host.o" >>"$log" 2>&1 ||
   ! "$cc" -std=c11 -O1 -Wall -Wextra -Werror "$here/dll/loader.c" -o "$tree/loader.exe" >>"$log" 2>&1; then
    tail -40 "$log" >&2
    fail "the core or the host did not build (whole log: $log)"
fi

# The build script's lines as the linker flags rustc passes for them:
# a search path, static libraries after -Bstatic (rustc switches back to
# -Bdynamic for a dynamic one and at the end), verbatim names as -l:FILE,
# and link arguments as they are.
flags=()
names_core=false
linking_static=false
link_mode() {  # static|dynamic
    if [ "$1" = static ] && ! $linking_static; then flags+=(-Wl,-Bstatic); linking_static=true; fi
    if [ "$1" = dynamic ] && $linking_static; then flags+=(-Wl,-Bdynamic); linking_static=false; fi
}
while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
        cargo:rustc-link-search=* | cargo::rustc-link-search=*)
            path=${line#*rustc-link-search=}
            flags+=("-L${path#*=}") ;;
        cargo:rustc-link-lib=* | cargo::rustc-link-lib=*)
            library=${line#*rustc-link-lib=}
            kind=dylib name=$library
            [[ $library == *=* ]] && kind=${library%%=*} name=${library#*=}
            modifiers=
            [[ $kind == *:* ]] && modifiers=${kind#*:} kind=${kind%%:*}
            [ "$name" = corresponds_core ] && names_core=true
            option=-l$name
            [[ ,$modifiers, == *,+verbatim,* ]] && option=-l:$name
            case $kind in
                static) link_mode static; flags+=("$option") ;;
                dylib) link_mode dynamic; flags+=("$option") ;;
                *) fail "$lines: a library kind rustc does not link on windows-gnu: $line" ;;
            esac ;;
        cargo:rustc-link-arg=* | cargo::rustc-link-arg=*)
            flags+=("${line#*rustc-link-arg=}") ;;
    esac
done <"$lines"
link_mode dynamic
[ ${#flags[@]} -gt 0 ] || fail "$lines holds no link line"
# The core from this tree unless the lines name the build script's own.
core=()
$names_core || core=("$tree/libcorresponds_core.a")

# Linked as rustc links a proc macro for windows-gnu: with the C driver, so
# that no C++ runtime comes in but through the lines.
dll="$tree/host.dll"
if ! "$cc" -shared -o "$dll" "$tree/host.o" "${core[@]}" "${flags[@]}" >>"$log" 2>&1; then
    tail -20 "$log" >&2
    fail "linking the DLL with the lines of $lines failed (whole log: $log)"
fi
echo "$test_name: built in $((SECONDS - start)) s; linked with: ${flags[*]}"

keep_wineserver

# imports_only_system DLL: every DLL it imports is one that Windows has.
imports_only_system() {
    local imports
    imports=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
    [ -n "$imports" ] || fail "objdump lists no import of $1"
    echo "$test_name: $(basename "$1") imports: $(echo $imports)"
    # From a here-string, not a pipe: grep -q stops at the first match, and
    # under pipefail the writer's broken pipe would turn the answer round.
    ! grep -qviE '^(kernel32|msvcrt|ntdll|user32|advapi32|ws2_32|bcrypt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' <<< "$imports"
}
imports_only_system "$dll" || fail "host.dll needs a DLL that Windows does not have"

# A control: linked with the C++ driver's default, the shared runtime, the
# check sees its DLLs, and the DLL does not load.
control="$tree/host-shared-runtime.dll"
x86_64-w64-mingw32-g++-posix -shared -o "$control" "$tree/host.o" "$tree/libcorresponds_core.a" >>"$log" 2>&1 ||
    fail "the control DLL did not link"
if imports_only_system "$control"; then
    fail "the import check misses the shared C++ runtime of the control DLL"
fi
cd "$tree"
set +e
out=$(printf '#[corresponds(x)] fn f() {}' | wine loader.exe host-shared-runtime.dll 2>&1); status=$?
set -e
[ "$status" = 3 ] || fail "the control DLL loaded without its runtime DLLs (status $status): $out"
echo "$test_name: control: $out"

# The cases: each as the DLL expands it under wine and as the native tool
# does on standard input; same bytes, same status. The status says which
# are to expand and which to fail.
cases=(
    0 '#[corresponds(strlen)]
pub fn length(s: &str) -> usize { s.len() }'
    0 "#[corresponds(r#type)]
fn kind<'a>(a: &'a u8) -> u8 { *a + 1 }"
    0 '#[corresponds(memcpy)]
fn memcpy(a: [u8; 4], b: (u8, u8)) -> Option<u8> { if a[0] >= 1 && b.0 != 2 { None } else { Some(1) } }'
    1 '#[corresponds(type)]
fn f() {}'
    1 '#[corresponds(x)]
struct S;'
    1 '#[corresponds(x, y)]
fn f() {}'
)
compared=0
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    expected_status=${cases[i]} source=${cases[i + 1]}
    set +e
    from_dll=$(printf '%s' "$source" | wine loader.exe host.dll 2>&1; echo "status $?")
    from_tool=$(printf '%s' "$source" | "$native" 2>&1; echo "status $?")
    set -e
    if [ "$from_dll" != "$from_tool" ]; then
        printf 'case:\n%s\nthe DLL under wine:\n%s\nthe native tool:\n%s\n' "$source" "$from_dll" "$from_tool" >&2
        fail "the DLL's expansion differs from the native tool's"
    fi
    [ "${from_dll##*status }" = "$expected_status" ] ||
        fail "status ${from_dll##*status } instead of $expected_status for: $source"
    compared=$((compared + 1))
done
echo "$test_name: $compared cases expanded by the DLL as by the native tool (tokens, errors and positions)"
echo "$test_name: passed in $((SECONDS - start)) s"
