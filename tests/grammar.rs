//! Functions written in every form the grammar reads, as rustc hands them
//! to the attribute (macro fragments included): each compiles, and the
//! expansion is the one without the attribute but for the added lines.

mod support;

use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};
use support::{as_read, compile_on, editions, expand_on, fixture, macro_dylib, normalize, rustc_program, EDITION};

/// Where a parameter without a name stands in a fixture: the attribute
/// writes it back as `_: Type`, so the function as written has `_:` there.
const UNNAMED: &str = "/*_:*/";

/// The fixture with its `#[corresponds(…)]` lines taken out, and `_:` where
/// it marks a parameter without a name.
fn without_attribute(file: &Path) -> PathBuf {
    let text = std::fs::read_to_string(file).unwrap();
    let kept: Vec<&str> = text.lines().filter(|line| !line.trim_start().starts_with("#[corresponds(")).collect();
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("grammar-plain");
    std::fs::create_dir_all(&dir).unwrap();
    let plain = dir.join(file.file_name().unwrap());
    std::fs::write(&plain, kept.join("\n").replace(UNNAMED, "_:")).unwrap();
    plain
}

/// White space only where it separates two words: the pretty printer
/// spaces tokens from macro fragments differently.
fn compact(text: &str) -> String {
    let text = normalize(text);
    let chars: Vec<char> = text.chars().collect();
    let word = |c: char| c.is_alphanumeric() || c == '_' || c == '"' || c == '\'';
    let mut out = String::with_capacity(text.len());
    for (i, &c) in chars.iter().enumerate() {
        if c == ' ' && !(i > 0 && word(chars[i - 1]) && i + 1 < chars.len() && word(chars[i + 1])) {
            continue;
        }
        out.push(c);
    }
    out
}

/// Doc comments as rustc prints what a macro returns: a proc macro is given
/// each as a `doc` attribute, which it hands back as one.
fn doc_comments_as_attributes(text: &str) -> String {
    let mut out = String::with_capacity(text.len());
    for line in text.lines() {
        let code = line.trim_start();
        let block = code.ends_with("*/") && code.len() >= 5;
        let (marker, rest) = match code.get(..3) {
            Some("///") if !code.starts_with("////") => ("#[doc = \"", &code[3..]),
            Some("//!") => ("#![doc = \"", &code[3..]),
            Some("/**") if block && !code.starts_with("/***") => ("#[doc = \"", &code[3..code.len() - 2]),
            Some("/*!") if block => ("#![doc = \"", &code[3..code.len() - 2]),
            _ => ("", code),
        };
        if marker.is_empty() {
            out.push_str(line);
        } else {
            out.push_str(marker);
            out.push_str(&rest.replace('\\', "\\\\").replace('"', "\\\""));
            out.push_str("\"]");
        }
        out.push('\n');
    }
    out
}

/// Drops the three added attributes (and, inside macro definitions, the
/// attribute itself) from compacted expanded text.
fn without_added(text: &str) -> String {
    let mut out = compact(text).replace(&compact("#[doc = \"\"]"), "");
    for (start, end) in [
        ("#[doc = \"This corresponds to [`", "\"]"),
        ("#[doc(alias = \"", "\")]"),
        ("#[corresponds(", ")]"),
    ] {
        let start = compact(start);
        while let Some(at) = out.find(&start) {
            let stop = at + out[at..].find(end).expect("unterminated attribute") + end.len();
            out.replace_range(at..stop, "");
        }
    }
    out
}

/// A `stmt` fragment is printed with its own `;`, so rustc shows the `;`
/// written after it as an empty statement; the attribute reads the
/// statement out of its invisible group, and the `;` then ends it.
fn without_empty_statements(text: String) -> String {
    text.replace(";;", ";")
}

fn check_round_trip(relative: &str) {
    check_round_trip_on(relative, EDITION);
}

fn check_round_trip_on(relative: &str, edition: &str) {
    // On an older rustc, without the cases that it reads otherwise by itself.
    let file = as_read(&fixture(relative), edition);
    let compiled = compile_on(&file, edition);
    assert!(compiled.errors.is_empty(), "{} does not compile: {:?}", relative, compiled.errors);
    // The pretty printer keeps comments, the markers too, where it likes.
    let annotated = without_empty_statements(without_added(&expand_on(&file, edition).replace(UNNAMED, "")));
    let plain = expand_on(&without_attribute(&file), edition);
    let plain = without_empty_statements(compact(&doc_comments_as_attributes(&plain)));
    if annotated != plain {
        let common = annotated.chars().zip(plain.chars()).take_while(|(a, b)| a == b).count();
        let from = common.saturating_sub(80);
        panic!(
            "{}: the expansion differs from the function as written\n  annotated: …{}\n  as written: …{}",
            relative,
            annotated.chars().skip(from).take(240).collect::<String>(),
            plain.chars().skip(from).take(240).collect::<String>()
        );
    }
}

#[test]
fn every_form_comes_back_as_written() {
    check_round_trip("grammar/forms.rs");
}

/// Builds the fixture as a program and returns what it prints.
fn output_of(file: &Path, label: &str) -> String {
    let binary = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join(format!("grammar-{}-program", label));
    let mut flag = std::ffi::OsString::from("corresponds=");
    flag.push(macro_dylib());
    let built = Command::new(rustc_program())
        .args(["--edition", "2021", "--crate-type", "bin", "--extern"])
        .arg(flag)
        .arg(file)
        .arg("-o")
        .arg(&binary)
        .stdin(Stdio::null())
        .output()
        .expect("cannot run rustc");
    assert!(built.status.success(), "{} does not build:\n{}", file.display(), String::from_utf8_lossy(&built.stderr));
    let ran = Command::new(&binary).stdin(Stdio::null()).output().expect("cannot run the built fixture");
    assert!(ran.status.success(), "{} failed:\n{}", binary.display(), String::from_utf8_lossy(&ran.stderr));
    String::from_utf8(ran.stdout).unwrap()
}

/// rustc reads an invisible group that a macro returns as if it were not
/// there, so fragments come back in parentheses where their precedence
/// matters: the functions compute what they compute without the attribute.
#[test]
fn fragments_of_macros_keep_their_meaning() {
    for name in ["fragments", "fragment_kinds"] {
        let file = as_read(&fixture(&format!("grammar/{}.rs", name)), EDITION);
        let annotated = output_of(&file, &format!("{}-annotated", name));
        let plain = output_of(&without_attribute(&file), &format!("{}-plain", name));
        assert_eq!(annotated, plain, "{}: the functions built from fragments compute other values with the attribute", name);
    }
}

/// Fragments of every kind, doc comments, negative literals and raw
/// identifiers.
#[test]
fn fragments_of_every_kind_come_back_as_written() {
    check_round_trip("grammar/fragment_forms.rs");
}

#[test]
fn statements_of_every_form_come_back_as_written() {
    check_round_trip("grammar/statements.rs");
}

/// `async`, `await`, `dyn` and `try` as identifiers, and parameters without
/// a name in trait methods.
#[test]
fn edition_2015_forms_come_back_as_written() {
    check_round_trip_on("grammar/edition_2015.rs", "2015");
}

/// A range right after prefix operators, a range pattern without an upper
/// bound before `in`, and a `stmt` fragment that ends a block without `;`,
/// on every edition.
#[test]
fn every_edition_forms_come_back_as_written() {
    for edition in editions() {
        check_round_trip_on("grammar/every_edition.rs", edition);
    }
}

/// A run of prefix operators nests nothing: as long a run as rustc compiles
/// compiles with the attribute too.
#[test]
fn long_runs_of_prefix_operators_compile() {
    let run = 5000;
    let text = format!(
        "use corresponds::corresponds;\n\
         #[corresponds(abs)]\npub fn negated() -> i32 {{ {}1 }}\n\
         #[corresponds(labs)]\npub fn inverted(b: bool) -> bool {{ {}b }}\n",
        "-".repeat(run),
        "!".repeat(run)
    );
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("grammar-prefix");
    std::fs::create_dir_all(&dir).unwrap();
    let file = dir.join("prefix_runs.rs");
    std::fs::write(&file, text).unwrap();
    let compiled = compile_on(&file, EDITION);
    assert!(compiled.success && compiled.errors.is_empty(), "{:?}", compiled.errors);
}
