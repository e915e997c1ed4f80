#!/usr/bin/env bash
# A RUSTC_WRAPPER for the instruction benchmarks: when COUNT_INTO names a
# file, the rustc that compiles a crate whose name matches the pattern
# COUNT_CRATE runs under callgrind, counting only inside the expansion pass
# (`MacroExpander::expand_crate`), the count going to that log. Every other
# rustc runs as it is.
if [ -n "${COUNT_INTO:-}" ]; then
    previous=
    for argument in "$@"; do
        # COUNT_CRATE is a pattern: unquoted on purpose.
        if [ "$previous" = --crate-name ] && [[ $argument == $COUNT_CRATE ]]; then
            exec valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no \
                "--toggle-collect=<rustc_expand::expand::MacroExpander>::expand_crate" \
                --log-file="$COUNT_INTO" "$@"
        fi
        previous=$argument
    done
fi
exec "$@"
