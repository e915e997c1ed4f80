#!/usr/bin/env bash
# corresponds-expand as a user runs it: standard input or a file, text or
# JSON output, a crate's module tree, editions, the C library's names, and
# the exit status.
#
#   run.sh TOOL [RUNNER...]
#
# RUNNER, when given, is the command that runs a TOOL built for another
# host, such as `wine` or `qemu-aarch64 -L SYSROOT`.
set -u
tool=$1
shift
runner_used=
# FIFOs, devices, sockets and paths past PATH_MAX are POSIX's: the checks of
# them are left out for a Windows host's tool.
posix_host=1
case "$tool" in *.exe) posix_host= ;; esac
if [ $# -gt 0 ]; then
    runner_used=1
    # A wrapper stands for the tool, so that every check runs it alike.
    wrapper=$(mktemp -d)
    trap 'rm -rf "$wrapper"' EXIT
    { echo '#!/usr/bin/env bash'; printf 'exec'; printf ' %q' "$@" "$tool"; echo ' "$@"'; } > "$wrapper/tool"
    chmod +x "$wrapper/tool"
    tool=$wrapper/tool
fi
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

out=$(printf '%s' "$input" | "$tool" 2>&1); status=$?
check "text from standard input" 'error: expected identifier, found keyword `type`
 --> <stdin>:1:15
# [doc = ""] # [doc = "This corresponds to [`x`](https://man.example.org/docs/manmaster/man3/x.html)."] # [doc (alias = "x")] pub fn g () {}' \
    "$out"
check "status after failed expansions" 1 "$status"
check "expansions alone on standard output" 1 "$(printf '%s' "$input" | "$tool" 2>/dev/null | wc -l)"
check "errors alone on standard error" 'error: expected identifier, found keyword `type`
 --> <stdin>:1:15' "$(printf '%s' "$input" | "$tool" 2>&1 >/dev/null)"
check "JSON all on standard output" "" "$(printf '%s' "$input" | "$tool" --json 2>&1 >/dev/null)"

file=$(mktemp --suffix=.rs)
printf '%s' "$input" > "$file"
check "a file and - read alike" "$(printf '%s' "$input" | "$tool" --json -)" "$("$tool" --json "$file")"
check "file name in errors" " --> $file:1:15" "$("$tool" "$file" 2>&1 | sed -n 2p)"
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
    impl dyn Send { #[corresponds(abort)] fn stop(&self) {} }
    impl ::std::vec::Vec::<u8> { #[corresponds(calloc)] fn zeroed() {} }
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
<stdin>:11: io::<dyn Send>::stop -> abort
<stdin>:12: io::std::vec::Vec::zeroed -> calloc
<stdin>:14: Order::compare -> strcmp
<stdin>:16: sort::by_key -> qsort
<stdin>:18:15: error: expected identifier, found keyword `type`
EOF
)
out=$(printf '%s' "$bindings" | "$tool" --list 2>&1); status=$?
check "--list" "$listed" "$out"
check "status of --list with errors" 1 "$status"

# The example crate: its bindings are methods, one expansion and one list
# line each.
example="$(dirname "$0")/../../example/src/lib.rs"
check "expansions of the example" 6 "$("$tool" "$example" | wc -l)"
check "list of the example" 6 "$("$tool" --list "$example" | grep -c -- ' -> ')"


# A crate: its module files in every form rustc follows (fixture crates/tree;
# rustc finds the same files), missing modules reported where declared.
cd "$(dirname "$0")/crates/tree" || exit 1
tree=$(cat <<'EOF'
src/lib.rs:2: length -> strlen
src/lib.rs:15:1: error: file not found for module `missing`; create file "src/missing.rs" or "src/missing/mod.rs"
src/lib.rs:17:5: error: cannot declare a file module inside a block unless it has a path attribute
src/a.rs:3: a::copy -> memcpy
src/a.rs:3: a::copy -> memmove
src/a/b.rs:1: a::b::allocate -> malloc
src/c/d.rs:1: c::d::Buffer::release -> free
src/other/renamed.rs:3:15: error: expected identifier, found keyword `type`
src/other/near.rs:1: b::near::sort -> qsort
src/inline/deeper.rs:1: inline::deeper::compare -> strcmp
src/inline/deeper/leaf.rs:1: inline::with_path::leaf::search -> bsearch
EOF
)
out=$("$tool" --list src/lib.rs 2>&1); status=$?
check "--list over a module tree" "$tree" "$out"
check "status with missing modules" 1 "$status"
check_prefix "a module's JSON names its file" '{"line": 1, "file": "src/a/b.rs", "ok": true, "tokens": [' \
    "$("$tool" --json src/lib.rs | grep -F 'src/a/b.rs')"
check "missing module in JSON" '{"line": 15, "ok": false, "module_error": "file not found for module `missing`; create file \"src/missing.rs\" or \"src/missing/mod.rs\"", "at": [15, 1, 15, 13]}' \
    "$("$tool" --json src/lib.rs | grep -F module_error | head -1)"
check "missing module in text" 'error: file not found for module `missing`; create file "src/missing.rs" or "src/missing/mod.rs"
 --> src/lib.rs:15:1' "$("$tool" src/lib.rs 2>&1 | grep -A1 -F 'module `missing`')"
# Stacked attributes: the second expands on the first's output.
check "stacked attributes give both triples" 2 "$("$tool" src/a.rs 2>/dev/null | grep -o 'doc (alias' | wc -l)"
cd - >/dev/null || exit 1

cycle="$(dirname "$0")/crates/cycle/src/lib.rs"
out=$("$tool" --list "$cycle" 2>&1); status=$?
check "a module that holds itself" "error: circular modules: $cycle -> $cycle" "$(printf '%s' "$out" | grep -o 'error: .*')"
check "status of circular modules" 1 "$status"

# Exit status: 0 only when everything expands; 2 only for usage errors.
ok='#[corresponds(x)] fn f() {}'
printf '%s' "$ok" | "$tool" >/dev/null; check "status when all expand" 0 "$?"
"$tool" --edition 2020 - </dev/null >/dev/null 2>&1; check "unknown edition" 2 "$?"
"$tool" --uncovered - </dev/null >/dev/null 2>&1; check "--uncovered without --symbols" 2 "$?"
"$tool" /nonexistent/lib.rs >/dev/null 2>&1; check "missing crate root" 2 "$?"

# Editions govern the lexer: reserved prefixes from 2021, guarded strings from 2024.
quoted='#[corresponds(x)] fn f() { quote!(impl#generics Trait for X {}); }'
for edition in 2015 2018; do
    printf '%s' "$quoted" | "$tool" --edition "$edition" >/dev/null; check "impl#x on $edition" 0 "$?"
done
out=$(printf '%s' "$quoted" | "$tool" --edition=2021 2>&1); status=$?
check "impl#x on 2021" 'error: prefix `impl` is unknown
 --> <stdin>:1:35' "$out"
check "status of a lex error" 1 "$status"
guarded='#[corresponds(x)] fn f() { m!(#"x"#); }'
printf '%s' "$guarded" | "$tool" --edition 2021 >/dev/null; check "#\"x\"# on 2021" 0 "$?"
check '#"x"# on 2024' 'error: invalid string literal' "$(printf '%s' "$guarded" | "$tool" --edition 2024 2>&1 | head -1)"

# Edition 2015 reads its words as identifiers and trait methods' unnamed
# parameters; later editions keep the keywords' messages.
words='#[corresponds(x)] fn f(async: u8) -> u8 { let try = async; try }'
printf '%s' "$words" | "$tool" --edition 2015 >/dev/null; check "async and try as names on 2015" 0 "$?"
printf '%s' "$words" | "$tool" --edition 2021 >/dev/null 2>&1; check "async as a name on 2021" 1 "$?"
unnamed='trait T { #[corresponds(x)] fn f(&self, u8) -> u8 { 0 } }'
printf '%s' "$unnamed" | "$tool" --edition 2015 >/dev/null; check "an unnamed parameter on 2015" 0 "$?"
printf '%s' "$unnamed" | "$tool" >/dev/null 2>&1; check "an unnamed parameter on 2021" 1 "$?"

# The C library's names: plain, or nm output with versions; bindings to other
# names are errors at their argument; --uncovered lists the rest.
symbols=$(mktemp)
printf 'strlen\n0000000000001000 T memcpy@@LIB_1.0\n0000000000001100 T memcpy@LIB_0.9\n0000000000002000 D data_object\n                 U undefined\n0000000000003000 W qsort\nmalloc\n\nfree\n' > "$symbols"
bound='#[corresponds(strlen)] fn a() {}
#[corresponds(memcpy)] #[corresponds(strcpy)] fn b() {}
#[corresponds(data_object)] fn c() {}'
out=$(printf '%s' "$bound" | "$tool" --list --symbols "$symbols" --uncovered 2>&1); status=$?
check "--symbols and --uncovered" '<stdin>:1: a -> strlen
<stdin>:2: b -> memcpy
<stdin>:2: b -> strcpy
<stdin>:2:38: error: the C library has no function `strcpy`; its manual link leads nowhere
<stdin>:3: c -> data_object
<stdin>:3:15: error: the C library has no function `data_object`; its manual link leads nowhere
qsort
malloc
free
bound: 2 of the library'"'"'s 5 functions' "$out"
check "status with names not in the library" 1 "$status"
printf '#[corresponds(free)] fn f() {}' | "$tool" --symbols "$symbols" >/dev/null; check "status with known names" 0 "$?"
check "JSON symbol error" '{"line": 1, "ok": false, "symbol_error": "the C library has no function `nope`; its manual link leads nowhere", "at": [1, 15, 1, 19]}' \
    "$(printf '#[corresponds(nope)] fn f() {}' | "$tool" --json --symbols "$symbols" | sed -n 2p)"
printf 'two words here\n' > "$symbols"
"$tool" --symbols "$symbols" - </dev/null >/dev/null 2>&1; check "unreadable symbol list" 2 "$?"
rm -f "$symbols"

# Several lists add up (a second library); `#` starts a comment; names that
# start with `_` count only with --all, while a binding to one is checked
# against the whole list; a list without names is warned of.
libc=$(mktemp); libm=$(mktemp); empty=$(mktemp)
printf '# the C library\nstrlen  # the length\n_internal\n0000000000001000 T __libc_start@@LIB_1.0\nfree\n' > "$libc"
printf 'sqrt\n' > "$libm"
printf '# nothing but comments\n\n' > "$empty"
two='#[corresponds(strlen)] fn a() {}
#[corresponds(sqrt)] fn b() {}
#[corresponds(_internal)] fn c() {}'
out=$(printf '%s' "$two" | "$tool" --list --symbols "$libc" --symbols="$libm" --uncovered 2>&1); status=$?
check "two symbol lists" '<stdin>:1: a -> strlen
<stdin>:2: b -> sqrt
<stdin>:3: c -> _internal
free
bound: 2 of the library'"'"'s 3 functions' "$out"
check "status with two symbol lists" 0 "$status"
check "--all counts names that start with _" '__libc_start
free
bound: 3 of the library'"'"'s 5 functions' \
    "$(printf '%s' "$two" | "$tool" --list --symbols "$libc" --symbols "$libm" --uncovered --all 2>&1 | grep -v ' -> ')"
out=$(printf '%s' "$two" | "$tool" --symbols "$empty" 2>&1 >/dev/null); status=$?
check "an empty symbol list is warned of" "warning: $empty holds no function names; every binding will be an error" \
    "$(printf '%s\n' "$out" | head -1)"
check "status with an empty symbol list" 1 "$status"
"$tool" --symbols "$libc" --all - </dev/null >/dev/null 2>&1; check "--all without --uncovered" 2 "$?"
rm -f "$libc" "$libm" "$empty"

# Modules as rustc chooses them by configuration (fixture crates/choices,
# which tests/agreement.rs compiles in each): raw names without `r#` in file
# names, every `cfg_attr` path, every `cfg_if!` branch, each file once; and
# `include!`d files, whose modules are looked for beside them.
cd "$(dirname "$0")/crates/choices" || exit 1
choices=$(cat <<'EOF'
src/lib.rs:38: pid -> getpid
src/lib.rs:46: put -> puts [in hidden!]
src/lib.rs:47: random -> rand [cfg(feature = "one")]
src/lib.rs:49: seed -> srand [cfg(feature = "one")]
src/lib.rs:49: seed -> srandom [cfg(all(feature = "one", feature = "two"))]
src/lib.rs:61: env -> getenv [in cfg_one!]
src/async.rs:3: r#async::read -> aio_read
src/async/inner.rs:1: r#async::inner::write -> aio_write
src/type/mod.rs:1: r#type::kind -> typeof_
src/sys/one.rs:1: sys::spawn -> fork
src/sys/two.rs:1: sys::spawn -> spawnv
src/sys/mod.rs:1: sys::spawn -> system
src/plain.rs:1: mixed::stop -> abort
src/imp.rs:1: imp::parent -> getppid
src/nested.rs:1: nested::leave -> exit
src/declared.rs:1: declared::set -> setenv
src/included/items.rs:1: length -> strlen
src/included/deeper.rs:1: deeper::compare -> strcmp
src/../included/wrapped.rs:1: wrapped::copy -> strcpy
EOF
)
notes=$(cat <<'EOF'
src/lib.rs:45:11: note: file not found for module `unseen`; create file "src/unseen.rs" or "src/unseen/mod.rs" (declared in `hidden!`, which may not keep it)
EOF
)
out=$("$tool" --list src/lib.rs 2>/dev/null); status=$?
check "every choice of a module's file" "$choices" "$out"
check "notes fail nothing" 0 "$status"
check "a missing module of a macro call's body is a note" "$notes" "$("$tool" --list src/lib.rs 2>&1 >/dev/null)"
check "a note in JSON" '{"line": 45, "note": "file not found for module `unseen`; create file \"src/unseen.rs\" or \"src/unseen/mod.rs\" (declared in `hidden!`, which may not keep it)", "at": [45, 11, 45, 22]}' \
    "$("$tool" --json src/lib.rs | grep -F '"note"' | head -1)"
check_prefix "cfg_attr's predicate in JSON" '{"line": 47, "cfg": "feature = \"one\"", "ok": true, "tokens": [' \
    "$("$tool" --json src/lib.rs | grep -F '"line": 47')"
check_prefix "a macro call's binding in JSON" '{"line": 61, "in_macro": "cfg_one!", "ok": true, "tokens": [' \
    "$("$tool" --json src/lib.rs | grep -F '"line": 61')"
cd - >/dev/null || exit 1

# cfg_if! by each of its paths, in impls and bodies, nested, with the
# parentheses form; a call of another shape is only noted.
cfg_if=$(cat <<'EOF'
cfg_if::cfg_if! {
    if #[cfg(unix)] { #[corresponds(a)] fn a() {} } else { #[corresponds(b)] fn b() {} }
}
::cfg_if::cfg_if! { if #[cfg(x)] { cfg_if! { if #[cfg(y)] { #[corresponds(c)] fn c() {} } } } }
impl S { cfg_if! { if #[cfg(x)] { #[corresponds(d)] fn d() {} } else if #[cfg(y)] { #[corresponds(e)] fn e() {} } } }
fn body() { cfg_if!(if #[cfg(x)] { #[corresponds(f)] fn f() {} }); }
cfg_if! { if #[cfg(x)] { #[corresponds(g)] fn g() {} } garbage }
EOF
)
out=$(printf '%s' "$cfg_if" | "$tool" --list 2>&1); status=$?
check "cfg_if! branches" '<stdin>:2: a -> a
<stdin>:2: b -> b
<stdin>:4: c -> c
<stdin>:5: S::d -> d
<stdin>:5: S::e -> e
<stdin>:6: body::f -> f
<stdin>:7:1: note: `cfg_if!` is not expanded without a compiler: the bindings in it are not checked' "$out"
check "status of cfg_if! branches" 0 "$status"

# The attribute as rustc applies it: under cfg_attr where the predicate
# holds (several in one, nested), and `corresponds = VALUE`, which rustc
# refuses at the attribute and still expands as `corresponds(VALUE)`.
forms='#[cfg_attr(unix, corresponds(rand))] fn r() {}
#[corresponds(abs)] #[cfg_attr(any(unix, windows), corresponds(labs), corresponds(llabs))] fn m() {}
#[corresponds = strlen] fn l() {}
#[cfg_attr(unix, corresponds = "x")] fn k() {}'
out=$(printf '%s' "$forms" | "$tool" --list 2>&1); status=$?
check "cfg_attr and key-value forms" '<stdin>:1: r -> rand [cfg(unix)]
<stdin>:2: m -> abs
<stdin>:2: m -> labs [cfg(any(unix, windows))]
<stdin>:2: m -> llabs [cfg(any(unix, windows))]
<stdin>:3:1: error: key-value macro attributes are not supported
<stdin>:3: l -> strlen
<stdin>:4:18: error: key-value macro attributes are not supported
<stdin>:4:32: error: expected identifier' "$out"
check "status of a key-value attribute" 1 "$status"
check "a key-value attribute in JSON" '{"line": 3, "ok": false, "attribute_error": "key-value macro attributes are not supported", "at": [3, 1, 3, 24]}' \
    "$(printf '%s' "$forms" | "$tool" --json | grep -F attribute_error | head -1)"

# Files that cannot be read, with rustc's reasons; what rustc says is
# compared where rustc is at hand.
scratch=$(mktemp -d)
"$tool" "$scratch" >/dev/null 2>"$scratch.err"; check "a directory as the root" 2 "$?"
check "why a directory cannot be read" "corresponds-expand: couldn't read \`$scratch\`: Is a directory (os error 21)" \
    "$(head -1 "$scratch.err")"
out=$("$tool" /dev/null 2>&1); status=$?
check "/dev/null reads as an empty crate" "0:" "$status:$out"
mkdir "$scratch/path" "$scratch/chain" "$scratch/choice" "$scratch/include"
# Escapes in a #[path] or include! name the file they spell.
mkdir "$scratch/escapes"
printf '#[path = "b\\x41.rs"] mod m;\ninclude!("\\u{63}.rs");\n' > "$scratch/escapes/lib.rs"
printf '#[corresponds(x)] fn f() {}\n' > "$scratch/escapes/bA.rs"
printf '#[corresponds(y)] fn g() {}\n' > "$scratch/escapes/c.rs"
# A NUL in a file's name is refused as rustc refuses it, never cut there.
# (POSIX's: mingw's conversion of the name to UTF-16 ends at the NUL.)
if [ -n "$posix_host" ]; then
    printf '#[path = "b\\0.rs"] mod m;\ninclude!("c\\0");\n' > "$scratch/escapes/nul.rs"
    : > "$scratch/escapes/b"
    : > "$scratch/escapes/c"
    check "a NUL in the name of a file" '{"line": 1, "ok": false, "module_error": "couldn'"'"'t read `'"$scratch"'/escapes/b\u0000.rs`: file name contained an unexpected NUL byte", "at": [1, 20, 1, 26]}
{"line": 2, "ok": false, "module_error": "couldn'"'"'t read `'"$scratch"'/escapes/c\u0000`: file name contained an unexpected NUL byte", "at": [2, 1, 2, 16]}' \
        "$("$tool" --json "$scratch/escapes/nul.rs" 2>&1)"
fi
check "escapes in the names of files" "$scratch/escapes/bA.rs:1: m::f -> x
$scratch/escapes/c.rs:1: g -> y" "$("$tool" --list "$scratch/escapes/lib.rs" 2>&1)"
# A directory named as a module's file is found, as rustc finds it, and
# cannot be read.
mkdir -p "$scratch/directory/x.rs" "$scratch/both/y.rs" "$scratch/both/y"
printf 'mod x;\n' > "$scratch/directory/lib.rs"
printf 'mod y;\n' > "$scratch/both/lib.rs"
: > "$scratch/both/y/mod.rs"
check "a directory as a module's file" "error: couldn't read \`$scratch/directory/x.rs\`: Is a directory (os error 21)
 --> $scratch/directory/lib.rs:1:1" "$("$tool" "$scratch/directory/lib.rs" 2>&1)"
check "a directory and a mod.rs as a module's files" "error: file for module \`y\` found at both \"$scratch/both/y.rs\" and \"$scratch/both/y/mod.rs\"
 --> $scratch/both/lib.rs:1:1" "$("$tool" "$scratch/both/lib.rs" 2>&1)"
printf 'include!("gone.rs");\n' > "$scratch/include/lib.rs"
printf 'mod m;\n' > "$scratch/include/again.rs"
printf 'include!("m.rs");\n' > "$scratch/include/m.rs"
printf '#[path = "x.rs"] mod m;\n' > "$scratch/path/lib.rs"
printf 'mod a;\n' > "$scratch/chain/lib.rs"
printf '#[path = "lib.rs"] mod b;\n' > "$scratch/chain/a.rs"
printf '#[cfg_attr(unix, path = "none.rs")] mod absent;\n#[cfg_attr(unix, path = "some.rs")] mod present;\n' > "$scratch/choice/lib.rs"
: > "$scratch/choice/some.rs"
check "a missing #[path] file" "error: couldn't read \`$scratch/path/x.rs\`: No such file or directory (os error 2)
 --> $scratch/path/lib.rs:1:18" "$("$tool" "$scratch/path/lib.rs" 2>&1)"
check "a chain of circular modules" "error: circular modules: $scratch/chain/lib.rs -> $scratch/chain/a.rs -> $scratch/chain/lib.rs
 --> $scratch/chain/a.rs:1:20" "$("$tool" "$scratch/chain/lib.rs" 2>&1)"
check "every choice missing" "error: couldn't read \`$scratch/choice/none.rs\`: No such file or directory (os error 2)
 --> $scratch/choice/lib.rs:1:37
error: file not found for module \`absent\`; create file \"$scratch/choice/absent.rs\" or \"$scratch/choice/absent/mod.rs\"
 --> $scratch/choice/lib.rs:1:37" "$("$tool" "$scratch/choice/lib.rs" 2>&1)"
check "a missing include! file" "error: couldn't read \`$scratch/include/gone.rs\`: No such file or directory (os error 2)
 --> $scratch/include/lib.rs:1:1" "$("$tool" "$scratch/include/lib.rs" 2>&1)"
out=$("$tool" "$scratch/include/again.rs" 2>&1); status=$?
check "a file that includes itself" "error: recursion limit reached while expanding \`include!\`
 --> $scratch/include/m.rs:1:1" "$out"
check "status of a file that includes itself" 1 "$status"
rustc=${RUSTC:-rustc}
if command -v "$rustc" >/dev/null 2>&1; then
    rustc_says() {  # the first error and its place, as the tool prints them
        "$rustc" --crate-type lib --emit=metadata --out-dir "$scratch/out" "$@" 2>&1 | head -2
    }
    for root in path/lib.rs chain/lib.rs choice/lib.rs include/lib.rs include/again.rs directory/lib.rs; do
        check "rustc agrees on $root" "$(rustc_says "$scratch/$root")" "$("$tool" "$scratch/$root" 2>&1 | head -2)"
    done
    check "rustc agrees on a directory" "$(rustc_says "$scratch" | head -1 | sed 's/^error: //')" \
        "$(sed -n '1s/^corresponds-expand: //p' "$scratch.err")"
    rustc_says /dev/null >/dev/null; check "rustc reads /dev/null as a crate" 0 "${PIPESTATUS[0]}"
fi
rm -rf "$scratch" "$scratch.err"

# Files that are not UTF-8 get rustc's error, and every JSON line is UTF-8
# and JSON: names with quotes, backslashes, control characters and bytes
# that are not UTF-8 (in a symbol list, in a directory's name) are escaped.
scratch=$(mktemp -d)
crate=$scratch/crate
# File names that are not UTF-8 exist only on a POSIX host's own file system.
[ -z "$runner_used" ] && [ -n "$posix_host" ] && crate=$scratch/$'dir\xff'
mkdir -p "$crate"
printf 'mod a;\ninclude!("b.rs");\n#[corresponds(x)] fn f() {}\n' > "$crate/lib.rs"
printf 'fn f() {}\n\t// \xe9t\xe9\n' > "$crate/a.rs"
printf '#[corresponds(y)] fn g() -> &str { "\x01 \\\" \xe2\x80\xa8" }\n' > "$crate/b.rs"
printf 'x\ny\na"b\\\x01\xff\n' > "$scratch/names"
out=$("$tool" "$crate/lib.rs" 2>&1 >/dev/null); status=$?
check "a module that is not UTF-8, at its mod item" "error: couldn't read \`$crate/a.rs\`: stream did not contain valid UTF-8
 --> $crate/lib.rs:1:1
note: byte \`233\` is not valid utf-8
 --> $crate/a.rs:2:5" "$(printf '%s\n' "$out" | head -4)"
check "status of a file that is not UTF-8" 1 "$status"
out=$(printf 'fn f() {}\n\xff' > "$scratch/root.rs"; "$tool" --list "$scratch/root.rs" 2>&1)
check "a root that is not UTF-8, at its byte" "$scratch/root.rs:2:1: error: couldn't read \`$scratch/root.rs\`: stream did not contain valid UTF-8
$scratch/root.rs:2:1: note: byte \`255\` is not valid utf-8" "$out"
if command -v "${RUSTC:-rustc}" >/dev/null 2>&1; then
    # rustc takes no name that is not UTF-8: the crate again, under a plain one.
    cp -r "$crate" "$scratch/plain"
    for root in "$scratch/plain/lib.rs" "$scratch/root.rs"; do
        check "rustc agrees on $root" \
            "$("${RUSTC:-rustc}" --crate-type lib --emit=metadata --out-dir "$scratch/out" "$root" 2>&1 | head -2)" \
            "$("$tool" "$root" 2>&1 >/dev/null | head -2)"
    done
fi
if command -v python3 >/dev/null 2>&1; then
    # Each line strictly UTF-8 and JSON; the strings compared written back as
    # JSON with every character beyond ASCII escaped.
    read_json='import json, sys
for line in sys.stdin.buffer.read().decode("utf-8").split("\n")[:-1]:
    value = json.loads(line)
    for key in ("uncovered", "module_error"):
        if key in value: print(json.dumps(value[key]))
    for note in value.get("notes", []): print(json.dumps([note["note"], note.get("file")]))
    for token in value.get("tokens", []):
        for inner in token.get("tokens", []):
            if "\u2028" in inner.get("literal", ""): print(json.dumps(inner["literal"]))'
    out=$("$tool" --json --symbols "$scratch/names" --uncovered "$crate/lib.rs" 2>&1 | python3 -c "$read_json" 2>&1)
    dir=$(dirname "$crate" | sed 's/\\/\\\\/g')
    name=$([ "$crate" = "$scratch/crate" ] && echo crate || echo 'dir\ufffd')
    check "JSON of every kind read by a JSON reader" "\"couldn't read \`$dir/$name/a.rs\`: stream did not contain valid UTF-8\"
[\"byte \`233\` is not valid utf-8\", \"$dir/$name/a.rs\"]
\"\\\"\\u0001 \\\\\\\" \\u2028\\\"\"
\"a\\\"b\\\\\\u0001\\ufffd\"" "$out"
fi
rm -rf "$scratch"

# The attribute's other names (fixture crates/renames, which
# tests/agreement.rs compiles), and where they do not reach: not into child
# modules without a glob, nor out of a function body, nor from a `use` of
# something else under the same name.
renames=$(cd "$(dirname "$0")/crates/renames" && "$tool" --list src/lib.rs 2>&1 | cut -d' ' -f2- | tr '\n' ';')
check "the attribute's other names" "pid -> getpid;ids -> getppid;ids -> getuid;stop -> abort;random -> rand [cfg(all())];inline::gid -> getgid;paths::login -> getlogin;paths::cwd -> getcwd;paths::env -> getenv;paths::below::host -> gethostname;body::length -> strlen;child::egid -> getegid;child::euid -> geteuid;child::leave -> exit;child::at_exit -> atexit;globbed::group -> getpgrp;globbed::deeper::session -> getsid;starred::nap -> sleep;" "$renames"
unrelated=$(cat <<'EOF'
use corresponds::corresponds as man;
mod child { #[man(not_in_child)] fn f() {} }
mod globbed { use super::*; #[man(glob)] fn f() {} mod deeper { #[man(not_in_grandchild)] fn f() {} } }
fn body() { use corresponds::corresponds as local; }
#[local(not_outside_the_body)] fn g() {}
mod other { use elsewhere::man; use corresponds::other as page; #[page(not_another_item)] fn f() {} }
mod alias { use other::man as again; #[again(not_from_a_module_without_it)] fn f() {} }
m! { $x #[man(in_a_template)] fn f() {} }
EOF
)
check "names only where rustc resolves them" "<stdin>:3: globbed::f -> glob
<stdin>:8:1: note: \`m!\` is not expanded without a compiler: the bindings in it are not checked" \
    "$(printf '%s' "$unrelated" | "$tool" --list 2>&1)"
edition_paths='extern crate corresponds;
mod a { pub use corresponds::corresponds as man; }
mod b { use a::man; #[man(x)] fn f() {} }'
check "a use path from the crate root on 2015" "<stdin>:3: b::f -> x" \
    "$(printf '%s' "$edition_paths" | "$tool" --edition 2015 --list 2>&1)"
check "a use path from the module after 2015" "" "$(printf '%s' "$edition_paths" | "$tool" --edition 2018 --list 2>&1)"
privacy='mod a {
    use corresponds::corresponds as man;
    pub use corresponds::corresponds as page;
    mod inner { use super::*; #[man(private_in_child)] fn f() {} }
}
mod by_glob { use crate::a::*; #[man(not_private_in_sibling)] fn f() {} #[page(public)] fn g() {} }
mod by_name { use crate::a::man as m; #[m(not_private_by_name)] fn f() {} }
mod regrown { pub(crate) use crate::a::*; }
mod far { use crate::regrown::*; #[page(public_again)] fn f() {} #[man(not_through_a_public_glob)] fn g() {} }
mod alias { extern crate corresponds as c; mod inner { #[super::c::corresponds(by_super)] fn f() {} #[c::corresponds(not_in_child)] fn g() {} } }
mod path { #[crate::a::man(not_private_by_path)] fn f() {} #[crate::a::page(public_by_path)] fn g() {} }'
check "a private import only in its module's own" "<stdin>:4: a::inner::f -> private_in_child
<stdin>:6: by_glob::g -> public
<stdin>:9: far::f -> public_again
<stdin>:10: alias::inner::f -> by_super
<stdin>:11: path::g -> public_by_path" "$(printf '%s' "$privacy" | "$tool" --list 2>&1)"

# Hostile files: only regular files are read as sources and symbol lists;
# a FIFO (which would block), a device, a socket or a file past the size
# limit gets rustc's error where it is named, and the walk goes on. A root
# that is a device still reads (/dev/null: an empty crate).
hostile=$(mktemp -d)
mkdir -p "$hostile/src"
printf 'mod fifo;\n#[path = "/dev/zero"] mod zero;\ninclude!("socket.rs");\nmod big;\n#[corresponds(getpid)] fn pid() {}\n' \
    > "$hostile/src/lib.rs"
if [ -n "$posix_host" ] && mkfifo "$hostile/src/fifo.rs" 2>/dev/null && truncate -s 1073741825 "$hostile/src/big.rs" 2>/dev/null &&
   python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$hostile/src/socket.rs" 2>/dev/null; then
    out=$(cd "$hostile" && timeout 20 "$tool" --list src/lib.rs 2>&1); status=$?
    check "hostile files end with errors where they are named" 'src/lib.rs:5: pid -> getpid
src/lib.rs:2:23: error: couldn'"'"'t read `/dev/zero`: it is a character device, not a regular file
src/lib.rs:3:1: error: couldn'"'"'t read `src/socket.rs`: it is a socket, not a regular file
src/lib.rs:1:1: error: couldn'"'"'t read `src/fifo.rs`: it is a FIFO (named pipe), not a regular file
src/lib.rs:4:1: error: couldn'"'"'t read `src/big.rs`: it is larger than 1 GiB, the most that is read of one file' "$out"
    check "status after hostile files" 1 "$status"
    out=$(timeout 20 "$tool" --symbols "$hostile/src/fifo.rs" /dev/null 2>&1); status=$?
    check "a FIFO as the symbol list" "corresponds-expand: couldn't read \`$hostile/src/fifo.rs\`: it is a FIFO (named pipe), not a regular file" \
        "$(printf '%s\n' "$out" | head -1)"
    check "status with a FIFO as the symbol list" 2 "$status"
    check "a device as the root reads as rustc reads it" "" "$(timeout 20 "$tool" --list /dev/null 2>&1)"
    out=$(printf '#[corresponds(getpid)] fn f() {}\n' > "$hostile/one.rs" &&
          printf 'getpid\n' | timeout 20 "$tool" --list --symbols /dev/stdin "$hostile/one.rs" 2>&1); status=$?
    check "standard input as a symbol list, a pipe" "$hostile/one.rs:1: f -> getpid" "$out"
    check "status with standard input as a symbol list" 0 "$status"
fi
# A directory by a module file's name is found, as rustc finds it, and
# cannot be read; beside the other choice, the module is found twice.
mkdir -p "$hostile/src/dir.rs"
printf 'mod dir;\n' > "$hostile/src/lib.rs"
out=$(cd "$hostile" && timeout 20 "$tool" --list src/lib.rs 2>&1)
check "a directory as a module file" 'src/lib.rs:1:1: error: couldn'"'"'t read `src/dir.rs`: Is a directory (os error 21)' "$out"
mkdir -p "$hostile/src/dir" && : > "$hostile/src/dir/mod.rs"
out=$(cd "$hostile" && timeout 20 "$tool" --list src/lib.rs 2>&1)
check "a directory beside a module's other file" 'src/lib.rs:1:1: error: file for module `dir` found at both "src/dir.rs" and "src/dir/mod.rs"' "$out"
rm -rf "$hostile"

# Memory that runs out ends the run with one line and status 2, never an
# abort: while a file is read (rustc's "couldn't read"), or anywhere else.
# Only where the tool starts at all under the limit (not under a sanitizer).
if [ -z "${runner_used:-}" ] && (ulimit -v 200000; "$tool" --list /dev/null) >/dev/null 2>&1; then
    out=$( (ulimit -v 200000; timeout 60 "$tool" /dev/zero) 2>&1 | head -1); status=$?
    check "an endless root in little memory" "corresponds-expand: couldn't read \`/dev/zero\`: out of memory" "$out"
    many=$(mktemp)
    awk 'BEGIN { for (i = 0; i < 200000; i++) printf "#[corresponds(f%d)] fn f%d() { let x = [1, 2, 3]; }\n", i, i }' > "$many"
    out=$( (ulimit -v 60000; timeout 60 "$tool" --list "$many") 2>&1 >/dev/null); status=$?
    check "memory that runs out at the entry point" "corresponds-expand: out of memory; the run was stopped" "$out"
    check "status when memory runs out" 2 "$status"
    rm -f "$many"
fi

# Deep module directories: every level read, each binding under its whole
# module path, and past PATH_MAX the system's own words (the time it takes
# at 2,000 levels is measured in benches/deep_modules.sh).
if [ -n "$posix_host" ]; then
    deep=$(mktemp -d)
    (cd "$deep" && mkdir src && echo 'mod a;' > src/lib.rs && dir=src &&
     for i in $(seq 1 300); do printf 'mod a;\n#[corresponds(f%d)] pub fn f() {}\n' "$i" > "$dir/a.rs"; dir=$dir/a; mkdir "$dir"; done)
    out=$(cd "$deep" && "$tool" --list src/lib.rs 2>&1); status=$?
    check "300 levels of module directories" "300 $(printf 'a::%.0s' $(seq 1 300))f -> f300" \
        "$(printf '%s\n' "$out" | grep -c ' -> ') $(printf '%s\n' "$out" | grep ' -> f300$' | sed 's/^[^ ]* //')"
    check "the module past the deepest is missing" 1 "$status"
    long=$(printf 'm%.0s' $(seq 1 200))
    (cd "$deep" && mkdir long && cd long && echo "mod $long;" > lib.rs &&
     for i in $(seq 1 25); do printf 'mod %s;\n' "$long" > "$long.rs"; mkdir "$long"; cd "$long" || exit 1; done)
    out=$(cd "$deep" && "$tool" --list long/lib.rs 2>&1 | grep -o '`: .*' | sort -u)
    check "a path past PATH_MAX" '`: File name too long (os error 36)' "$out"
    rm -rf "$deep"
fi

# Bytes in and out as they are on every host: a 0x1A byte (the end of a
# text-mode stream on Windows) does not end the input, and lines end in \n.
out=$(printf '#[corresponds(x)] fn f() {} // \x1a\n#[corresponds(y)] fn g() {}\n' | "$tool" --list | od -An -c | tr -s ' \n' ' ')
check "input after a 0x1A byte, lines ending in \\n" \
    "$(printf '<stdin>:1: f -> x\n<stdin>:2: g -> y\n' | od -An -c | tr -s ' \n' ' ')" "$out"

# --help and --version on standard output, status 0.
out=$("$tool" --help); status=$?
check "--help status" 0 "$status"
for option in --json --list --edition --symbols --uncovered --all --help --version 'Exit status'; do
    case "$out" in *"$option"*) ;; *) check "--help names $option" "$option" "" ;; esac
done
version=$(sed -n 's/^version = "\(.*\)"/\1/p' "$(dirname "$0")/../../Cargo.toml" | head -1)
check "--version" "corresponds-expand $version" "$("$tool" --version)"

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "corresponds-expand: all checks passed"
