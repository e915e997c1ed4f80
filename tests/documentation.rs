//! The documentation rustdoc renders for a small binding crate: the link
//! line as a paragraph of its own after the function's own text, and the
//! aliases in the search index. And the crate's own documentation: the
//! errors its examples show are those rustc gives.

mod support;

use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};
use std::sync::OnceLock;

use support::json;

fn docs() -> &'static Path {
    static DOCS: OnceLock<PathBuf> = OnceLock::new();
    DOCS.get_or_init(|| support::document(&support::fixture("documentation/binding.rs")).join("binding"))
}

fn read(path: &Path) -> String {
    fs::read_to_string(path).unwrap_or_else(|e| panic!("{}: {}", path.display(), e))
}

/// The inner HTML of the first docblock after `marker` on a page.
fn docblock_after(page: &str, marker: &str) -> String {
    let html = read(&docs().join(page));
    let at = html.find(marker).unwrap_or_else(|| panic!("{}: no `{}`", page, marker));
    let open = "<div class=\"docblock\">";
    let start = html[at..].find(open).unwrap_or_else(|| panic!("{}: no docblock after `{}`", page, marker)) + at + open.len();
    let end = html[start..].find("</div>").expect("unclosed docblock") + start;
    html[start..end].trim().to_owned()
}

fn link_paragraph(name: &str) -> String {
    format!(
        "<p>This corresponds to <a href=\"https://man.example.org/docs/manmaster/man3/{name}.html\"><code>{name}</code></a>.</p>"
    )
}

#[test]
fn link_line_is_a_paragraph_after_the_own_text() {
    let cases = [
        (
            "fn.length.html",
            "top-doc",
            vec![
                "<p>Returns the length of a string.</p>".to_owned(),
                "<p>Counts bytes, not characters.</p>".to_owned(),
                link_paragraph("strlen"),
            ],
        ),
        ("fn.strcmp.html", "top-doc", vec!["<p>Compares two strings.</p>".to_owned(), link_paragraph("strcmp")]),
        ("fn.stop.html", "top-doc", vec![link_paragraph("abort")]),
        (
            "struct.Context.html",
            "id=\"method.new\"",
            vec!["<p>Makes a context.</p>".to_owned(), link_paragraph("malloc")],
        ),
        (
            "struct.Context.html",
            "id=\"method.update\"",
            vec!["<p>Copies more data into the context.</p>".to_owned(), link_paragraph("memcpy")],
        ),
        ("fn.kind_name.html", "top-doc", vec!["<p>Names the kind of a value.</p>".to_owned(), link_paragraph("type")]),
    ];
    let mut failures = Vec::new();
    for (page, marker, paragraphs) in cases {
        let expected = paragraphs.join("\n");
        let actual = docblock_after(page, marker);
        if actual != expected {
            failures.push(format!("{} ({})\n  expected: {:?}\n  actual:   {:?}", page, marker, expected, actual));
        }
    }
    assert!(failures.is_empty(), "rendered documentation differs:\n{}", failures.join("\n"));
}

// rustdoc's search index: one directory per column under `search.index/`,
// each holding `rd_("…")` files, and `root.js` holding, per column, a
// bitmap of the rows where the column is empty. Row N of the `name` column
// is the name searched for; where it is an alias, row N of the `alias`
// column is the row number of the item it leads to.

/// The single data file of a column.
fn column_file(column: &str) -> String {
    let dir = docs().parent().unwrap().join("search.index").join(column);
    let files: Vec<PathBuf> = fs::read_dir(&dir)
        .unwrap_or_else(|e| panic!("{}: {}", dir.display(), e))
        .map(|entry| entry.unwrap().path())
        .collect();
    assert_eq!(files.len(), 1, "column `{}` is not one file: {:?}", column, files);
    read(&files[0])
}

/// The text of the JavaScript string literal in `prefix("…")`.
fn call_argument(text: &str, prefix: &str) -> String {
    let text = text.trim();
    let inner = text
        .strip_prefix(prefix)
        .and_then(|rest| rest.strip_suffix(')'))
        .unwrap_or_else(|| panic!("not a `{}…)` call: {:.80}", prefix, text));
    let quote = inner.chars().next().expect("empty call");
    assert!(inner.len() >= 2 && inner.ends_with(quote), "not one string literal: {:.80}", inner);
    let body = &inner[1..inner.len() - 1];
    let mut out = String::new();
    let mut chars = body.chars();
    while let Some(c) = chars.next() {
        if c != '\\' {
            out.push(c);
            continue;
        }
        match chars.next().expect("dangling escape") {
            'n' => out.push('\n'),
            't' => out.push('\t'),
            'r' => out.push('\r'),
            'u' => {
                let code: String = chars.by_ref().take(4).collect();
                out.push(char::from_u32(u32::from_str_radix(&code, 16).unwrap()).unwrap());
            }
            'x' => {
                let code: String = chars.by_ref().take(2).collect();
                out.push(char::from_u32(u32::from_str_radix(&code, 16).unwrap()).unwrap());
            }
            other => out.push(other),
        }
    }
    out
}

/// The non-empty entries of a column, in row order: each is a length
/// written in hexadecimal digits (`@`..`O` for the leading ones, `` ` ``..`o`
/// for the last) and that many bytes, or a digit `0`..`?` repeating one of
/// the sixteen entries last written out.
fn column_entries(column: &str) -> Vec<String> {
    let data = call_argument(&column_file(column), "rd_(");
    let bytes: Vec<u8> = data.chars().map(|c| u8::try_from(u32::from(c)).expect("byte")).collect();
    let mut recent: Vec<Vec<u8>> = Vec::new();
    let mut entries = Vec::new();
    let mut i = 0;
    while i < bytes.len() {
        let c = bytes[i];
        if (48..=63).contains(&c) {
            entries.push(recent[usize::from(c - 48)].clone());
            i += 1;
            continue;
        }
        let mut length = 0usize;
        while bytes[i] < 96 {
            length = (length << 4) | usize::from(bytes[i] & 0xF);
            i += 1;
        }
        length = (length << 4) | usize::from(bytes[i] & 0xF);
        i += 1;
        let entry = bytes[i..i + length].to_vec();
        i += length;
        recent.insert(0, entry.clone());
        recent.truncate(16);
        entries.push(entry);
    }
    entries.into_iter().map(|entry| String::from_utf8(entry).expect("UTF-8 entry")).collect()
}

fn base64(text: &str) -> Vec<u8> {
    const ALPHABET: &[u8] = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    let mut out = Vec::new();
    let (mut bits, mut count) = (0u32, 0);
    for c in text.bytes().filter(|&c| c != b'=') {
        let value = ALPHABET.iter().position(|&a| a == c).expect("base64 digit") as u32;
        bits = (bits << 6) | value;
        count += 6;
        if count >= 8 {
            count -= 8;
            out.push((bits >> count) as u8);
        }
    }
    out
}

/// A serialised roaring bitmap (array and run containers).
fn roaring(bytes: &[u8]) -> Vec<u32> {
    let u16_at = |at: usize| u32::from(u16::from_le_bytes([bytes[at], bytes[at + 1]]));
    let u32_at = |at: usize| u32::from_le_bytes([bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]]);
    let cookie = u32_at(0);
    let (size, runs, mut at) = if cookie & 0xFFFF == 12347 {
        let size = (cookie >> 16) as usize + 1;
        (size, bytes[4..4 + size.div_ceil(8)].to_vec(), 4 + size.div_ceil(8))
    } else {
        assert_eq!(cookie, 12346, "not a roaring bitmap");
        (u32_at(4) as usize, Vec::new(), 8)
    };
    let headers: Vec<(u32, usize)> =
        (0..size).map(|n| (u16_at(at + 4 * n), u16_at(at + 4 * n + 2) as usize + 1)).collect();
    at += 4 * size;
    if runs.is_empty() || size >= 4 {
        at += 4 * size;
    }
    let mut values = Vec::new();
    for (n, (key, cardinality)) in headers.into_iter().enumerate() {
        let high = key << 16;
        if runs.get(n / 8).is_some_and(|flags| flags & (1 << (n % 8)) != 0) {
            let count = u16_at(at) as usize;
            for run in 0..count {
                let start = u16_at(at + 2 + 4 * run);
                let length = u16_at(at + 4 + 4 * run);
                values.extend((start..=start + length).map(|low| high | low));
            }
            at += 2 + 4 * count;
        } else {
            assert!(cardinality <= 4096, "bitmap containers are not read");
            values.extend((0..cardinality).map(|i| high | u16_at(at + 2 * i)));
            at += 2 * cardinality;
        }
    }
    values
}

/// Rows of a column where it is empty, from `root.js`.
fn empty_rows(column: &str) -> Vec<u32> {
    let root = json::parse(&call_argument(&read(&docs().parent().unwrap().join("search.index/root.js")), "rr_("))
        .expect("root.js is not JSON");
    let bitmap = root[column]["E"].as_str().unwrap_or_else(|| panic!("root.js has no `{}` column", column));
    roaring(&base64(bitmap))
}

/// (alias, name of the item it leads to) from the columnar search index.
fn columnar_aliases() -> Vec<(String, String)> {
    assert!(empty_rows("name").is_empty(), "every row has a name");
    let names = column_entries("name");
    let empty = empty_rows("alias");
    let alias_rows = (0..names.len() as u32).filter(|row| !empty.contains(row));
    let targets = column_entries("alias");
    assert_eq!(alias_rows.clone().count(), targets.len(), "alias rows and entries");
    alias_rows
        .zip(&targets)
        .map(|(row, target)| {
            let target: usize = target.parse().unwrap_or_else(|_| panic!("alias entry {:?}", target));
            (names[row as usize].clone(), names[target].clone())
        })
        .collect()
}

// rustdoc before the columnar index (1.63, for one) writes one
// `search-index.js`: `var searchIndex = JSON.parse('…')`, whose JSON has an
// object per crate, each holding its items' names in `n` and its aliases
// in `a`, as alias → the rows of the items it leads to.

/// (alias, name of the item it leads to) from `search-index.js`.
fn single_file_aliases(path: &Path) -> Vec<(String, String)> {
    let text = read(path);
    let start = text.find("JSON.parse(").expect("search-index.js holds no JSON.parse(…)");
    let end = start + text[start..].find("');").expect("unclosed JSON.parse(…)") + "')".len();
    let index = json::parse(&call_argument(&text[start..end], "JSON.parse(")).unwrap_or_else(|e| panic!("search-index.js: {}", e));
    let crate_index = index.get("binding").expect("search-index.js has no crate `binding`");
    let names = crate_index["n"].as_array();
    let mut aliases = Vec::new();
    if let Some(json::Value::Object(entries)) = crate_index.get("a") {
        for (alias, rows) in entries {
            for row in rows.as_array() {
                aliases.push((alias.clone(), names[row.as_usize()].as_str().expect("a name").to_owned()));
            }
        }
    }
    aliases
}

#[test]
fn search_index_leads_each_alias_to_its_function() {
    let single_file = docs().parent().unwrap().join("search-index.js");
    let mut aliases = if single_file.is_file() { single_file_aliases(&single_file) } else { columnar_aliases() };
    aliases.sort();
    let expected = [
        ("abort", "stop"),
        ("copy_more", "update"),
        ("malloc", "new"),
        ("memcpy", "update"),
        ("strlen", "length"),
        ("type", "kind_name"),
    ];
    let expected: Vec<(String, String)> = expected.iter().map(|(a, b)| (a.to_string(), b.to_string())).collect();
    assert_eq!(aliases, expected, "aliases in the search index");
}

/// The fenced blocks of src/lib.rs's documentation, `//!` and `///` alike,
/// as (info string, text); rustdoc's hidden lines (`# `) are kept as code.
fn crate_doc_blocks() -> Vec<(String, String)> {
    let source = read(&support::manifest_dir().join("src").join("lib.rs"));
    let doc_lines = source.lines().filter_map(|line| {
        let line = line.trim_start();
        let text = line.strip_prefix("//!").or_else(|| line.strip_prefix("///"))?;
        Some(text.strip_prefix(' ').unwrap_or(text))
    });
    let mut blocks = Vec::new();
    let mut open: Option<(String, String)> = None;
    for line in doc_lines {
        match (open.take(), line.strip_prefix("```")) {
            (None, Some(info)) => open = Some((info.trim().to_owned(), String::new())),
            (Some(block), Some(_)) => blocks.push(block),
            (Some((info, mut text)), None) => {
                let code = if info == "text" { line } else { line.strip_prefix("# ").unwrap_or(line) };
                text.push_str(if code == "#" { "" } else { code });
                text.push('\n');
                open = Some((info, text));
            }
            (None, None) => {}
        }
    }
    assert!(open.is_none(), "src/lib.rs: an unclosed code block");
    blocks
}

/// rustc's errors for `code` as a crate's src/lib.rs, as a user sees them.
fn errors_of_library(code: &str) -> String {
    let dir = support::fresh_dir("crate-doc");
    fs::create_dir_all(dir.join("src")).unwrap();
    fs::write(dir.join("src").join("lib.rs"), code).unwrap();
    let mut extern_flag = std::ffi::OsString::from("corresponds=");
    extern_flag.push(support::macro_dylib());
    let output = Command::new(support::rustc_program())
        .current_dir(&dir)
        .args(["--edition", "2021", "--crate-type", "lib", "--crate-name", "example", "--emit=metadata"])
        .arg("--extern")
        .arg(extern_flag)
        .args(["--out-dir", "out", "src/lib.rs"])
        .stdin(Stdio::null())
        .output()
        .expect("cannot run rustc");
    assert!(!output.status.success(), "compiles:\n{}", code);
    String::from_utf8_lossy(&output.stderr).into_owned()
}

/// The lines of a rendered error that give its message and its span, which
/// an older rustc writes as the newest does, though its labels and notes
/// around them differ.
fn message_and_span(rendered: &str) -> Vec<&str> {
    let marks_span = |line: &str| line.split_once('|').is_some_and(|(_, code)| code.trim_start().starts_with('^'));
    rendered
        .lines()
        .filter(|line| line.starts_with("error") || line.trim_start().starts_with("-->") || marks_span(line))
        .collect()
}

/// Every example runs as a doc test (none is ignored), and each
/// `compile_fail` one is followed by the error rustc gives for it as a
/// crate's src/lib.rs, its first lines as shown, and no other error.
#[test]
fn crate_documentation_shows_the_errors_rustc_gives() {
    let blocks = crate_doc_blocks();
    let mut failures = Vec::new();
    let mut failing = 0;
    for (at, (info, code)) in blocks.iter().enumerate() {
        if !["", "compile_fail", "text"].contains(&info.as_str()) && !info.starts_with("edition20") {
            failures.push(format!("a code block marked `{}`:\n{}", info, code));
        }
        if code.contains('\u{2026}') {
            failures.push(format!("an ellipsis in a code block:\n{}", code));
        }
        if info != "compile_fail" {
            continue;
        }
        failing += 1;
        let Some((_, shown)) = blocks.get(at + 1).filter(|(info, _)| info == "text") else {
            failures.push(format!("no error shown after:\n{}", code));
            continue;
        };
        let stderr = errors_of_library(code);
        let errors = stderr.lines().filter(|line| line.starts_with("error") && !line.starts_with("error: aborting")).count();
        let agrees = if support::older_rustc::in_use() {
            message_and_span(&stderr).starts_with(&message_and_span(shown))
        } else {
            stderr.starts_with(shown.as_str())
        };
        if !agrees || errors != 1 {
            failures.push(format!("for\n{}shown:\n{}rustc ({} errors):\n{}", code, shown, errors, stderr));
        }
    }
    if failing < 2 {
        failures.push(format!("an argument error and an item error are to be shown, found {} compile_fail examples", failing));
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// The added attributes are documentation: an annotated function without a
/// doc comment of its own satisfies `missing_docs`, which the same crate
/// without the attribute does not.
#[test]
fn the_added_attributes_satisfy_missing_docs() {
    let file = support::fixture("documentation/missing_docs.rs");
    let with = support::compile(&file);
    assert!(with.success, "missing_docs fires on an annotated function:\n{}", with.stderr);
    let bare = support::fresh_dir("missing-docs").join("missing_docs.rs");
    fs::write(&bare, read(&file).replace("    #[corresponds(strlen)]\n", "")).unwrap();
    let without = support::compile(&bare);
    assert!(
        !without.success && without.stderr.contains("missing documentation for a function"),
        "the control without the attribute must be refused by missing_docs:\n{}",
        without.stderr
    );
}
