# Shared by the tests of other hosts: what a missing tool does, the build
# jobs, and the wine prefix. Sourced by run.sh and windows_dll.sh.

# The test's exit status when a tool is missing: ctest's skip, or, under CI,
# where every host must be tested, a failure.
readonly skip_status=77

# missing WHAT INSTALL: stops the test, saying which tool is missing.
missing() {
    if [ "${CI:-}" = true ]; then
        echo "$test_name: FAIL: $1 is missing (install $2); under CI every host is tested" >&2
        exit 1
    fi
    echo "$test_name: SKIPPED: $1 is missing (install $2)"
    exit "$skip_status"
}

# need COMMAND PACKAGE: the command must be on PATH.
need() {
    command -v "$1" >/dev/null 2>&1 || missing "$1" "$2"
}

fail() {
    echo "$test_name: FAIL: $*" >&2
    exit 1
}

# Build jobs per tree: the hosts build side by side, so each takes a share.
cross_jobs() {
    local cores
    cores=$(nproc 2>/dev/null || echo 2)
    echo "${CORRESPONDS_CROSS_JOBS:-$(( cores / 4 > 2 ? cores / 4 : 2 ))}"
}

# use_wine_prefix WORK_DIR: exports the settings that run Windows programs
# under wine quietly in the wine prefix of WORK_DIR, which the first test to
# get here creates while the others wait on its lock. A prefix whose
# creation was cut short has no mark and is made again. The prefix lies
# outside the checkout: its drive Z: is a link to /, which cargo would
# follow when it lists the package's files.
use_wine_prefix() {
    local key
    key=$(printf '%s' "$1" | cksum | cut -d' ' -f1)
    local prefix=${CORRESPONDS_WINE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corresponds/wine-$key}
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -e "$WINEPREFIX/.complete" ]; then
            rm -rf "$WINEPREFIX"
            wineboot -i >/dev/null 2>&1 && wineserver -w || exit 1
            touch "$WINEPREFIX/.complete"
        fi
    ) 9>"$WINEPREFIX.lock" || fail "wine could not create its prefix $WINEPREFIX"
}

# Starts the prefix's wine server and its system processes apart from the
# test's output, to stay 20 s after the last program. Started by a program
# instead, they would hold its pipes open, and keep a $(...) or ctest
# waiting, until they ended.
keep_wineserver() {
    wineserver -p20 </dev/null >/dev/null 2>&1 || true  # status 2: one runs already
    wineboot </dev/null >/dev/null 2>&1 || fail "wine does not start in $WINEPREFIX"
}
