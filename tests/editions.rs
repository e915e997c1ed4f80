//! Callers on every edition: a binding expands and is documented, and our
//! errors come alone, each at its place. On edition 2015 `::core` at the
//! caller's spans would name the caller's crate root.

mod support;

use support::{check_errors_on, document_on, fixture, EDITIONS};

#[test]
fn errors_come_alone_on_every_edition() {
    for edition in EDITIONS {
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
    for edition in EDITIONS {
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
