//! The attribute's output as rustc expands it, function by function, and
//! proof that rustc accepts it.

mod support;

use support::{as_read, check_errors, check_errors_on, editions, expand, expand_on, fixture, module_body, normalize, older_rustc, EDITION};

/// `#[doc = ""]` and the link line for NAME.
fn link(name: &str) -> String {
    format!(
        "#[doc = \"\"] #[doc = \"This corresponds to [`{name}`](https://man.example.org/docs/manmaster/man3/{name}.html).\"]"
    )
}

fn alias(name: &str) -> String {
    format!("#[doc(alias = \"{name}\")]")
}

fn added(name: &str) -> String {
    format!("{} {}", link(name), alias(name))
}

/// Expanded text without its `//` comment lines (rustc keeps the fixture's
/// comments where it can).
fn without_comments(text: &str) -> String {
    text.lines().filter(|line| !line.trim_start().starts_with("//")).collect::<Vec<_>>().join("\n")
}

/// Compares, module by module, the expanded fixture with the expected text
/// (white space runs count as one space).
/// On an older rustc, a module of a case it reads otherwise is left out
/// with its case (`support::older_rustc`).
fn check_modules(relative: &str, cases: &[(&str, String)]) {
    let expanded = without_comments(&expand(&fixture(relative)));
    let read = std::fs::read_to_string(as_read(&fixture(relative), EDITION)).unwrap();
    let mut failures = Vec::new();
    for (module, expected) in cases {
        match module_body(&expanded, module) {
            None if !read.contains(&format!("mod {} {{", module)) => {}
            None => failures.push(format!("module `{}` is missing from the expansion", module)),
            Some(body) => {
                if normalize(body) != normalize(expected) {
                    failures.push(format!(
                        "module `{}`\n  expected: {}\n  actual:   {}",
                        module,
                        normalize(expected),
                        normalize(body)
                    ));
                }
            }
        }
    }
    assert!(failures.is_empty(), "{}: expansion differs\n{}\n\nfull expansion:\n{}", relative, failures.join("\n"), expanded);
}

#[test]
fn functions_expand_with_the_added_attributes_last() {
    let cases = [
        ("free", format!("{} pub fn new() -> u32 {{ 1 }}", added("malloc"))),
        (
            "receivers",
            format!(
                "pub struct Context; impl Context {{ \
                 {} pub fn size(&self) -> usize {{ 0 }} \
                 {} pub fn reset(&mut self) {{}} \
                 {} pub fn free(self: Box<Self>) {{}} }}",
                added("ftell"),
                added("rewind"),
                added("fclose")
            ),
        ),
        (
            "traits",
            format!(
                "pub trait Order {{ {} fn compare(&self) -> u8 {{ 0 }} }} \
                 pub struct Text; impl Clone for Text {{ {} fn clone(&self) -> Text {{ Text }} }}",
                added("strcmp"),
                added("strdup")
            ),
        ),
        (
            "attributes",
            format!(
                "#[doc = \" Makes a context.\"] #[doc = \"\"] #[doc = \" Never fails.\"] #[inline] \
                 #[must_use = \"a context does nothing unused\"] #[doc = \"Made here.\"] #[rustfmt::skip] \
                 {} pub fn new() -> u8 {{ 0 }}",
                added("calloc")
            ),
        ),
        (
            "restricted",
            format!(
                "{} pub(crate) fn free() {{}} pub mod inner {{ \
                 {} pub(in crate::restricted) fn clear() {{}} \
                 {} pub(super) fn copy() {{}} }}",
                added("fflush"),
                added("memset"),
                added("memmove")
            ),
        ),
        (
            "qualifiers",
            format!(
                "{} pub const unsafe extern \"C\" fn num_bits() -> i32 {{ 0 }} \
                 {} pub async unsafe fn generate_prime() {{}} \
                 {} pub const async unsafe extern \"C\" fn is_prime() {{}} \
                 {} pub unsafe extern fn print() {{}}",
                added("labs"),
                added("rand"),
                added("div"),
                added("printf")
            ),
        ),
        (
            "inner_attribute",
            format!(
                "{} pub fn zero() -> u32 {{ #![allow(unused_variables)] let unused = 1; 0 }}",
                added("memset")
            ),
        ),
        // The C name is the argument without its `r#`.
        (
            "raw_argument",
            format!("{} pub fn kind() {{}} {} pub fn compare() {{}}", added("type"), added("memcmp")),
        ),
        // No alias when it would repeat the function's own name; rustc
        // prints `r#abs` as `abs`.
        (
            "own_name",
            format!(
                "{} pub fn strlen() {{}} {} pub fn abs() {{}} {} pub fn r#type() {{}}",
                link("strlen"),
                link("abs"),
                link("type")
            ),
        ),
        (
            "by_macro",
            format!(
                "{} fn read() {{}} {} pub(crate) fn write() {{}} {} fn fclose() {{}}",
                added("fread"),
                added("fwrite"),
                link("fclose")
            ),
        ),
        (
            "fragments",
            format!(
                "{} pub fn new() {{}} {} pub extern \"C\" fn ctrl() {{}} {} pub(in crate::fragments) fn push() {{}}",
                added("fopen"),
                added("setvbuf"),
                added("ungetc")
            ),
        ),
    ];
    check_modules("expansion/functions.rs", &cases);
}

/// The expansion compiles: the only error is rustc's own refusal of `const`
/// with `async`, which the attribute passes through unchanged.
#[test]
fn expanded_functions_compile() {
    check_errors("expansion/functions.rs");
}

#[test]
fn valid_signatures_are_kept_as_written() {
    let cases = [
        (
            "generics",
            format!(
                "{} pub fn value<'a, T: Clone + 'a, const N : usize>(items: &'a [T; N], at: usize) \
                 -> Option<&'a T> where T: Default {{ items.get(at) }}",
                added("bsearch")
            ),
        ),
        (
            "patterns",
            format!("{} pub fn add((a, b): (u8, u8), mut c: u8, _: u8) -> u8 {{ c += a; c + b }}", added("strcat")),
        ),
        (
            "braces_in_signature",
            format!(
                "pub struct Bits<const N : usize>; pub struct Pair<const A : usize, const B : usize>; \
                 {} pub fn bits() -> Bits<{{ 4 + 4 }}> {{ Bits }} \
                 {} pub fn pair(_: [u8; 2]) -> Pair<1, {{ 1 + 1 }}> {{ Pair }}",
                added("memchr"),
                added("wmemchr")
            ),
        ),
        (
            "closures",
            format!(
                "{} pub fn count(items: &[u8], test: impl Fn(&u8) -> bool) -> impl Iterator<Item = usize> \
                 {{ std::iter::once(items.iter().filter(|x| test(x)).count()) }}",
                added("strspn")
            ),
        ),
        (
            "methods",
            format!(
                "pub struct Stack<T>(pub Vec<T>); impl<T> Stack<T> {{ \
                 {} pub fn first<F>(&self, keep: F) -> Option<&T> where F: for<'a> Fn(&'a T) -> bool \
                 {{ self.0.iter().find(|x| keep(x)) }} }}",
                added("strchr")
            ),
        ),
    ];
    check_modules("expansion/signatures.rs", &cases);
    check_errors("expansion/signatures.rs");
}

/// rustfmt lays out a where clause with a comma before the body (rustc
/// prints it without).
#[test]
fn where_clause_with_trailing_comma() {
    check_errors("expansion/where_clause.rs");
    let cases = [(
        "trailing_comma",
        format!(
            "{} pub fn push<T>(items: &mut Vec<T>, item: T) where T: Clone {{ items.push(item) }}",
            added("strncat")
        ),
    )];
    check_modules("expansion/where_clause.rs", &cases);
}

/// Types and generics of every form come back as rustc reads them, also
/// when a macro hands them over as `ty` fragments; lifetime parameters move
/// first, and an empty `<>` and a lone `where` go.
#[test]
fn types_and_generics_compile() {
    check_errors("expansion/types.rs");
    let cases = [(
        "reordered",
        format!(
            "{} pub fn first<'a, T: Copy>(x: &'a T) -> &'a T {{ x }} {} pub fn dropped() {{}}",
            added("strlen"),
            added("strnlen")
        ),
    )];
    check_modules("expansion/types.rs", &cases);
}

/// `#[unsafe(…)]` attributes come back as written, and the expansion
/// compiles on the editions that allow them.
#[test]
fn macro_arguments_keep_the_spacing_they_were_written_with() {
    check_errors("expansion/macro_arguments.rs");
    let cases = [
        (
            "in_body",
            format!(
                "{} pub fn texts() -> [&'static str; 3] {{ [\"a+b\", \"x.y(1)+2\", \"c-[d]\"] }}",
                added("strlen")
            ),
        ),
        ("in_attribute", format!("#[doc = \"a+b\"] {} pub fn documented() {{}}", added("strlen"))),
    ];
    if older_rustc::in_use() {
        check_modules_against_plain("expansion/macro_arguments.rs", &cases);
    } else {
        check_modules("expansion/macro_arguments.rs", &cases);
    }
}

/// For a rustc older than the tests' own, which lays out the tokens of
/// `stringify!` by rules of its own (1.63 writes `a + b` for `a+b`, macro or
/// none): each module must expand to the added attributes, once, and as the
/// fixture without the attribute expands on that rustc.
fn check_modules_against_plain(relative: &str, cases: &[(&str, String)]) {
    let expanded = without_comments(&expand(&fixture(relative)));
    let plain = without_comments(&expand(&older_rustc::without_the_attribute_copy(&fixture(relative))));
    let mut failures = Vec::new();
    for (module, _) in cases {
        let body = module_body(&expanded, module).map(normalize).unwrap_or_default();
        let plain_body = module_body(&plain, module).map(normalize).unwrap_or_default();
        let added = format!("{} ", normalize(&added("strlen")));
        if body.matches(&added).count() != 1 || body.replacen(&added, "", 1) != plain_body {
            failures.push(format!("module `{}`\n  without the attribute: {}\n  actual: {}", module, plain_body, body));
        }
    }
    assert!(failures.is_empty(), "{}: expansion differs\n{}", relative, failures.join("\n"));
}

#[test]
fn unsafe_attributes_on_editions_2021_and_2024() {
    let relative = "expansion/unsafe_attributes.rs";
    let expected = [
        (
            "exported",
            format!(
                "#[unsafe(no_mangle)] {} pub extern \"C\" fn probe_length() {{}} \
                 #[unsafe(export_name = \"probe_compare\")] {} pub extern \"C\" fn compare() {{}} \
                 #[doc = \" Sorts.\"] #[unsafe(link_section = \".text.probe_sort\")] #[inline(never)] {} \
                 pub extern \"C\" fn sort() {{}}",
                added("strlen"),
                added("memcmp"),
                added("qsort")
            ),
        ),
    ];
    let read = std::fs::read_to_string(as_read(&fixture(relative), EDITION)).unwrap();
    if !read.contains("#[unsafe(") {
        eprintln!("{}: skipped: this rustc reads no unsafe attribute", relative);
        return;
    }
    for edition in ["2021", "2024"].into_iter().filter(|edition| editions().contains(edition)) {
        check_errors_on(relative, edition);
        let expanded = without_comments(&expand_on(&fixture(relative), edition));
        let mut failures = Vec::new();
        for (module, text) in &expected {
            match module_body(&expanded, module) {
                Some(body) if normalize(body) == normalize(text) => {}
                body => failures.push(format!(
                    "edition {}, module `{}`\n  expected: {}\n  actual:   {}",
                    edition,
                    module,
                    normalize(text),
                    body.map_or("(missing)".to_owned(), normalize)
                )),
            }
        }
        let method = format!("#[unsafe(export_name = \"probe_order\")] {} pub extern \"C\" fn order() {{}}", added("strcmp"));
        if !normalize(&expanded).contains(&normalize(&method)) {
            failures.push(format!("edition {}: the method is not `{}`", edition, method));
        }
        assert!(failures.is_empty(), "{}\n\nfull expansion:\n{}", failures.join("\n"), expanded);
    }
}

/// Patterns in parameters come back as written, also from `pat` fragments.
#[test]
fn patterns_are_kept_as_written() {
    check_errors("expansion/patterns.rs");
    let cases = [
        (
            "bindings",
            format!(
                "{} pub fn len(ref a: u8, mut b: u8, ref mut c: u8, whole @ (d, _): (u8, u8), _: u8) -> u8 \
                 {{ b += *c; a + b + whole.0 + d }}",
                added("strlen")
            ),
        ),
        (
            "structures",
            format!(
                "use super::{{Pair, Point, Unit}}; {} pub fn compare(Point {{ x, y: ref y_ref }}: Point, \
                 Pair(first, ..): Pair, Point {{ x: other, .. }}: Point, Unit: Unit, crate::Unit: Unit) -> u8 \
                 {{ x + *y_ref + first + other }}",
                added("memcmp")
            ),
        ),
        (
            "groups",
            // rustc prints the tuple `(..)` as `(..,)`.
            format!(
                "{} pub fn copy(&a: &u8, &mut b: &mut u8, &&c: &&u8, [first, rest @ ..]: [u8; 3], (d,): (u8,), \
                 ((e)): u8, (..,): (u8, u8)) -> u8 {{ a + b + c + first + rest[0] + d + e }}",
                added("memcpy")
            ),
        ),
        (
            "alternatives",
            format!(
                "{} pub fn sort((Ok(v) | Err(v)): Result<u8, u8>, [(Ok(w) | Err(w)), ..]: [Result<u8, u8>; 2]) -> u8 \
                 {{ v + w }}",
                added("qsort")
            ),
        ),
    ];
    check_modules("expansion/patterns.rs", &cases);
    let expanded = expand(&fixture("expansion/patterns.rs"));
    let search = format!("{} pub fn search((a, b): (u8, u8), [c, d]: [u8; 2]) -> u8 {{ 0 }}", added("bsearch"));
    assert!(normalize(&expanded).contains(&normalize(&search)), "the fragments' function differs:\n{}", expanded);
}

/// Items of every kind inside bodies come back in a form rustc compiles.
#[test]
fn nested_items_compile() {
    check_errors("expansion/nested_items.rs");
}
