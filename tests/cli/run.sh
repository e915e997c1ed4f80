#!/usr/bin/env bash
# corresponds-expand as a user runs it: standard input or a file, text or
# JSON output, and the exit status on text that does not lex.
set -u
tool=$1
failures=0

check() {  # NAME EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

check_prefix() {  # NAME PREFIX ACTUAL
    check "$1" "$2" "${3:0:${#2}}"
}

input='#[corresponds(type)]
fn f() {}
#[corresponds(x)] pub fn g() {}'

out=$(printf '%s' "$input" | "$tool"); status=$?
check "text from standard input" 'error: expected identifier, found keyword `type`
 --> <stdin>:1:15
# [doc = ""] # [doc = "This corresponds to [`x`](https://man.example.org/docs/manmaster/man3/x.html)."] # [doc (alias = "x")] pub fn g () {}' \
    "$out"
check "status after failed expansions" 1 "$status"

file=$(mktemp --suffix=.rs)
printf '%s' "$input" > "$file"
check "a file and - read alike" "$(printf '%s' "$input" | "$tool" --json -)" "$("$tool" --json "$file")"
check "file name in errors" " --> $file:1:15" "$("$tool" "$file" | sed -n 2p)"
rm -f "$file"

out=$(printf '%s' "$input" | "$tool" --json)
check "one JSON line per expansion" 2 "$(printf '%s\n' "$out" | wc -l)"
check "JSON error" '{"line": 1, "ok": false, "errors": [{"message": "expected identifier, found keyword `type`", "start": [1, 15, 1, 19], "end": [1, 15, 1, 19]}]}' \
    "$(printf '%s\n' "$out" | head -1)"
check_prefix "JSON success starts with the added attribute at the call site" \
    '{"line": 3, "ok": true, "tokens": [{"punct": "#", "spacing": "alone", "span": [3, 1, 3, 18]}' \
    "$(printf '%s\n' "$out" | sed -n 2p)"

out=$(printf 'fn f() {\n    "open\n' | "$tool" --json); status=$?
check "lexing error status" 1 "$status"
check_prefix "lexing error object" '{"line": 2, "ok": false, "lex_error": ' "$out"

"$tool" --bogus >/dev/null 2>&1; status=$?
check "unknown option" 2 "$status"
"$tool" --json --list >/dev/null 2>&1 </dev/null; status=$?
check "--json with --list" 2 "$status"

# --list: the Rust path of each binding as far as the file shows it.
bindings=$(cat <<'EOF'
mod io {
    pub struct Buffer<T>(T);
    impl<T: Clone> Buffer<T> {
        #[corresponds(strlen)] pub fn len(&self) -> usize { 0 }
    }
    impl<T> Clone for Buffer<T> where T: Clone {
        #[corresponds::corresponds[memcpy]] fn clone(&self) -> Self { todo!() }
    }
    impl<'a> From<&'a [u8]> for &'a dyn Send { #[corresponds(memmove)] fn from(_: &[u8]) -> Self { todo!() } }
    impl dyn Send + Sync { #[corresponds(free)] fn release(&self) {} }
}
pub trait Order { #[::corresponds::corresponds{strcmp}] fn compare(&self) -> i32 { 0 } }
pub fn sort() {
    #[corresponds(r#qsort)] fn by_key() {}
}
#[corresponds(type)] fn kind() {}
EOF
)
listed=$(cat <<'EOF'
<stdin>:4: io::Buffer::len -> strlen
<stdin>:7: io::<Buffer<T> as Clone>::clone -> memcpy
<stdin>:9: io::<&'a dyn Send as From<&'a [u8]>>::from -> memmove
<stdin>:10: io::<dyn Send + Sync>::release -> free
<stdin>:12: Order::compare -> strcmp
<stdin>:14: sort::by_key -> qsort
<stdin>:16:15: error: expected identifier, found keyword `type`
EOF
)
out=$(printf '%s' "$bindings" | "$tool" --list); status=$?
check "--list" "$listed" "$out"
check "status of --list with errors" 1 "$status"

# The example crate: its bindings are methods, one expansion and one list
# line each.
example="$(dirname "$0")/../../example/src/lib.rs"
check "expansions of the example" 6 "$("$tool" "$example" | wc -l)"
check "list of the example" 6 "$("$tool" --list "$example" | grep -c -- ' -> ')"

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "corresponds-expand: all checks passed"
