#!/usr/bin/env bash
# The core, the tool, the subcommand's C++ and the C++ suites built for
# another host and run there: under wine, qemu-user, or natively for a
# 32-bit or libc++ build.
# The suites must pass, and the tool's outputs on the data cases and the CLI
# tests must equal the native build's byte for byte.
#
#   run.sh HOST NATIVE_TOOL WORK_DIR
#
# HOST is mingw, aarch64, i686 or libcxx; NATIVE_TOOL the native build's
# corresponds-expand; the host's build tree goes below WORK_DIR. A missing
# tool skips the test (status 77), or fails it when CI=true.
set -euo pipefail
host=$1
native=$(realpath "$2")
work=$(realpath -m "$3")
test_name="cross_$host"
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/common.sh"
need cmake cmake

# How the host's programs run here: the command before each program.
runner=()
exe=
case $host in
    mingw)
        need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
        need wine wine
        need flock util-linux
        toolchain=mingw-w64
        runner=(wine)
        exe=.exe
        use_wine_prefix "$work"
        ;;
    aarch64)
        need aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
        need qemu-aarch64 qemu-user
        toolchain=aarch64-linux-gnu
        # The cross sysroot, where the dynamic loader and libraries are.
        libc=$(aarch64-linux-gnu-g++ -print-file-name=libc.so.6)
        [ -e "$libc" ] || missing "the aarch64 C library" libc6-dev-arm64-cross
        runner=(qemu-aarch64 -L "$(dirname "$(dirname "$libc")")")
        # qemu-user follows no exec: without a binfmt_misc handler, the
        # suites' own programs do not start as children.
        [ -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ] ||
            export CORRESPONDS_NO_CHILD_PROGRAMS="skipped on aarch64: qemu-user without a binfmt_misc handler starts no child program of the host"
        ;;
    i686)
        need i686-linux-gnu-g++ g++-i686-linux-gnu
        toolchain=i686-linux-gnu
        ;;
    libcxx)
        clang=${CORRESPONDS_CLANG:-$(command -v clang++ || command -v clang++-14 || true)}
        [ -n "$clang" ] && command -v "$clang" >/dev/null || missing "${clang:-clang++}" clang
        export CORRESPONDS_CLANG=$clang
        probe=$(mktemp)
        echo '#include <version>
int main() { return _LIBCPP_VERSION > 0 ? 0 : 1; }' | "$clang" -stdlib=libc++ -x c++ - -o "$probe" >/dev/null 2>&1 &&
            "$probe" || { rm -f "$probe"; missing "libc++ for $clang" "libc++-dev and libc++abi-dev"; }
        rm -f "$probe"
        toolchain=clang-libcxx
        ;;
    *) echo "usage: run.sh mingw|aarch64|i686|libcxx NATIVE_TOOL WORK_DIR" >&2; exit 2 ;;
esac

gtest=${CORRESPONDS_GTEST_SOURCE:-/usr/src/googletest/googletest}
[ -f "$gtest/CMakeLists.txt" ] || missing "GoogleTest's sources ($gtest)" "googletest, or set CORRESPONDS_GTEST_SOURCE"

tree="$work/$host"
log="$work/$host.log"
mkdir -p "$work"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -e "$tree/CMakeCache.txt" ] && generator=()  # the tree keeps its generator
start=$SECONDS
if ! cmake -S "$root" -B "$tree" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
        -DCORRESPONDS_FUZZER=OFF -DCORRESPONDS_BENCHMARKS=OFF -DCORRESPONDS_RUST_TESTS=OFF \
        -DCORRESPONDS_CROSS_TESTS=OFF -DCORRESPONDS_GTEST_SOURCE="$gtest" >"$log" 2>&1 ||
   ! cmake --build "$tree" -j "$(cross_jobs)" \
        --target corresponds-expand core_tests lexer_test literal_string_test cargo_cli_test >>"$log" 2>&1; then
    tail -40 "$log" >&2
    fail "the build for $host failed (whole log: $log)"
fi
# Warnings in the project's own sources (none is expected on any host).
grep -E "(^|/)(src|tools|tests)/[^:]*:[0-9]+:[0-9]+: warning:" "$log" | head -20 >&2 || true
echo "$test_name: built in $((SECONDS - start)) s"

# The suites, run where the host's programs run.
[ "$host" != mingw ] || keep_wineserver
export GTEST_COLOR=no
for suite in core_tests lexer_test literal_string_test cargo_cli_test; do
    if ! out=$(cd "$tree" && "${runner[@]}" "./$suite$exe" 2>&1); then
        printf '%s\n' "$out" | grep -v '^\[       OK \]\|^\[ RUN      \]' | tail -60 >&2
        fail "$suite failed on $host"
    fi
    passed=$(printf '%s\n' "$out" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' | tr -d '\r')
    [ -n "$passed" ] || fail "$suite on $host printed no count of passed tests"
    skipped=$(printf '%s\n' "$out" | sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\},.*/\1/p' | tr -d '\r')
    echo "$test_name: $suite: $passed tests passed${skipped:+, $skipped skipped (${CORRESPONDS_NO_CHILD_PROGRAMS:-see the suite})}"
done

# The tool's outputs, standard output, standard error and status, on every
# data case and the module tree fixture, in each format, against the native
# build's. Run from the checkout's root, so that both name the files alike.
tool="$tree/corresponds-expand$exe"
outputs="$work/$host-outputs"
rm -rf "$outputs"
mkdir -p "$outputs/native" "$outputs/host"
cd "$root"
inputs=()
while IFS= read -r file; do inputs+=("$file"); done < <(find tests/cases -name '*.rs' | LC_ALL=C sort)
inputs+=(tests/cli/crates/tree/src/lib.rs tests/cross/crates/paths/src/lib.rs)
run_one() {  # KIND FORMAT FILE
    local out
    out="$outputs/$1/$(printf '%s%s' "$3" "$2" | tr '/ ' '__')"
    local command=("$native")
    [ "$1" = native ] || command=("${runner[@]}" "$tool")
    set +e
    "${command[@]}" $2 "$3" >"$out.stdout" 2>"$out.stderr"
    echo $? >"$out.status"
    set -e
}
same_outputs() {  # FORMAT FILE
    local name
    name=$(printf '%s%s' "$2" "$1" | tr '/ ' '__')
    for part in stdout stderr status; do
        cmp -s "$outputs/native/$name.$part" "$outputs/host/$name.$part" || return 1
    done
}
runs=()
for format in "" --json --list; do
    for file in "${inputs[@]}"; do runs+=("$format" "$file"); done
done
for ((i = 0; i < ${#runs[@]}; i += 2)); do
    run_one native "${runs[i]}" "${runs[i + 1]}"
    run_one host "${runs[i]}" "${runs[i + 1]}" &
    # A few at a time: each start of an emulated program is slow.
    while [ "$(jobs -rp | wc -l)" -ge "$(cross_jobs)" ]; do wait -n; done
done
wait
# A run that differs is repeated once, alone: wine, under load, has lost a
# program's output now and then. A fault of the tool differs again.
repeated=0
for ((i = 0; i < ${#runs[@]}; i += 2)); do
    same_outputs "${runs[i]}" "${runs[i + 1]}" && continue
    run_one host "${runs[i]}" "${runs[i + 1]}"
    repeated=$((repeated + 1))
done
compared=$(( ${#runs[@]} / 2 ))
if ! diff -r "$outputs/native" "$outputs/host" >"$outputs/differences" 2>&1; then
    head -40 "$outputs/differences" >&2
    fail "the tool's outputs on $host differ from the native build's (all: $outputs/differences)"
fi
[ "$repeated" = 0 ] || echo "$test_name: $repeated runs differed at first and were the same when repeated"
lines=$(cat "$outputs"/native/*.stdout "$outputs"/native/*.stderr | wc -l)
bytes=$(cat "$outputs"/native/*.stdout "$outputs"/native/*.stderr | wc -c)
echo "$test_name: the tool's outputs: $compared runs (${#inputs[@]} files in text, --json and --list), $lines lines ($bytes bytes) byte-identical"

# The CLI tests, with the host's tool run where it runs.
if ! out=$(bash "$root/tests/cli/run.sh" "$tool" "${runner[@]}" 2>&1); then
    printf '%s\n' "$out" | tail -40 >&2
    fail "the CLI tests failed on $host"
fi
echo "$test_name: CLI tests: $out"
echo "$test_name: passed in $((SECONDS - start)) s"
