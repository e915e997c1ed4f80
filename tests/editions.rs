//! Callers on every edition: a binding expands and is documented, and our
//! errors come alone, each at its place. On edition 2015 `::core` at the
//! caller's spans would name the caller's crate root.

mod support;

use support::{check_errors_on, compile_on, document_on, editions, expand_on, fixture, normalize};

#[test]
fn errors_come_alone_on_every_edition() {
    for edition in editions() {
        check_errors_on("editions/errors.rs", edition);
    }
}

/// The link line of `name` as rustdoc renders it, whatever the manual host.
fn has_link_line(html: &str, name: &str) -> bool {
    let head = "<p>This corresponds to <a href=\"https://";
    let tail = format!("/docs/manmaster/man3/{name}.html\"><code>{name}</code></a>.</p>");
    html.match_indices(head).any(|(at, _)| {
        let rest = &html[at + head.len()..];
        let host = rest.find('/').map_or("", |end| &rest[..end]);
        !host.is_empty() && !host.contains('"') && rest[host.len()..].starts_with(&tail)
    })
}

#[test]
fn bindings_are_documented_on_every_edition() {
    let mut failures = Vec::new();
    for edition in editions() {
        let docs = document_on(&fixture("editions/binding.rs"), edition).join("binding");
        for (page, name) in [("fn.length.html", "strlen"), ("struct.Buffer.html", "memcmp")] {
            let path = docs.join(page);
            let html = std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {}", path.display(), e));
            if !has_link_line(&html, name) {
                failures.push(format!("edition {}: {} has no link line for `{}`", edition, page, name));
            }
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

/// Removes every `open … close` run from `text`.
fn remove_runs(mut text: String, open: &str, close: &str) -> String {
    while let Some(at) = text.find(open) {
        let stop = at + text[at..].find(close).expect("unterminated run") + close.len();
        text.replace_range(at..stop, "");
    }
    text
}

/// `try!` on edition 2015: the functions that call it, as a statement and
/// inside expressions, compile with the attribute and expand as without it
/// but for the added lines.
#[test]
fn old_try_macro_on_edition_2015() {
    let file = fixture("editions/old_try.rs");
    let compiled = compile_on(&file, "2015");
    assert!(compiled.errors.is_empty(), "{:?}", compiled.errors);
    let text = std::fs::read_to_string(&file).unwrap();
    let plain_text: Vec<&str> = text.lines().filter(|line| !line.starts_with("#[corresponds(")).collect();
    let dir = std::path::PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("editions-plain");
    std::fs::create_dir_all(&dir).unwrap();
    let plain = dir.join("old_try.rs");
    std::fs::write(&plain, plain_text.join("\n")).unwrap();

    let compact = |text: String| normalize(&text).replace(' ', "");
    let mut annotated = compact(expand_on(&file, "2015"));
    assert_eq!(annotated.matches("Thiscorrespondsto").count(), 2, "{}", annotated);
    annotated = annotated.replace("#[doc=\"\"]", "");
    annotated = remove_runs(annotated, "#[doc=\"Thiscorrespondsto", "\"]");
    annotated = remove_runs(annotated, "#[doc(alias=", ")]");
    assert_eq!(annotated, compact(expand_on(&plain, "2015")));
}
