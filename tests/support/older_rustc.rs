//! Fixtures through a rustc older than the one that runs the tests (named by
//! `CORRESPONDS_RUSTC`). Such a rustc may read a case otherwise before any
//! macro runs: its parser refuses newer syntax (and then stops the whole
//! file), its checks refuse what came later (`async fn` in a trait). So a
//! case that that rustc parses otherwise than the tests' own (the
//! reference: `RUSTC`, else `rustc`), or whose item, taken by the macro,
//! compiles otherwise there without the attribute, is left out, and every
//! other case must give exactly the errors of its caret lines.
//!
//! A case is a run of lines, with an attribute naming `corresponds`, up to a
//! blank line outside any bracket, together with the runs that call a macro
//! that it defines (`name!(…)` at the start of a run); the other runs (`use`
//! lines, helper items) stay in every compilation. A case left out turns into blank lines,
//! so that every other one keeps its lines and columns.
//!
//! Where that rustc gives each character of a compound operator the whole
//! operator's span, as 1.63 does (both halves of a joint `::`, say), an
//! error the caret lines expect at one character of it is expected over the
//! whole operator, and nowhere else.

use super::{diagnostics_of, dll_file, expected_errors, fixture, fresh_dir, run, rustc_program, tool, Error, Position};
use std::collections::HashMap;
use std::ffi::OsString;
use std::ops::Range;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::{Mutex, OnceLock};

/// Whether the fixtures meet another rustc than the tests' own.
pub fn in_use() -> bool {
    std::env::var_os("CORRESPONDS_RUSTC").is_some()
}

/// A fixture as the older rustc reads it.
#[derive(Clone)]
pub struct Readable {
    /// The fixture, or a copy with the cases left out blanked.
    pub file: PathBuf,
    /// The first line (1-based) of each case left out.
    pub left_out: Vec<usize>,
}

/// `readable_now`, once per fixture and edition in a test process.
pub fn readable(file: &Path, edition: &str) -> Readable {
    static DONE: OnceLock<Mutex<HashMap<(PathBuf, String), Readable>>> = OnceLock::new();
    let key = (file.to_owned(), edition.to_owned());
    if let Some(done) = DONE.get_or_init(Default::default).lock().unwrap().get(&key) {
        return done.clone();
    }
    let readable = readable_now(file, edition);
    if !readable.left_out.is_empty() {
        eprintln!(
            "{} (edition {}): the cases at lines {:?} are left out: this rustc reads them otherwise",
            file.display(),
            edition,
            readable.left_out
        );
    }
    DONE.get().unwrap().lock().unwrap().insert(key, readable.clone());
    readable
}

/// The fixture `file` with the cases that this rustc reads otherwise on
/// edition `edition` blanked.
fn readable_now(file: &Path, edition: &str) -> Readable {
    let source = std::fs::read_to_string(file).unwrap_or_else(|e| panic!("{}: {}", file.display(), e));
    let lines: Vec<&str> = source.lines().collect();
    let plain = without_the_attribute(&lines);
    let scratch = fresh_dir("older-rustc");
    let name = file.file_name().expect("a fixture file");
    let write = |dir: &str, lines: &[&str], keep: &dyn Fn(usize) -> bool| {
        let path = scratch.join(dir).join(name);
        write_with(&path, lines, keep);
        path
    };
    let plain: Vec<&str> = plain.iter().map(String::as_str).collect();
    let plain_alike = |dir: &str, keep: &dyn Fn(usize) -> bool| compiles_alike(&write(dir, &plain, keep), edition);
    if parses_alike(file, edition) && plain_alike("whole", &|_| true) {
        return Readable { file: file.to_owned(), left_out: Vec::new() };
    }
    let cases = case_ranges(&lines);
    let kept: Vec<bool> = cases
        .iter()
        .enumerate()
        .map(|(index, case)| {
            let alone = |line: usize| !cases.iter().any(|other| other != case && holds(other, line));
            let written = write(&format!("case-{}", index), &lines, &alone);
            read_alike(&written, &write(&format!("plain-{}", index), &plain, &alone), edition)
        })
        .collect();
    let left_out = cases.iter().zip(&kept).filter(|(_, &kept)| !kept).map(|(case, _)| case[0].start + 1).collect();
    let readable = scratch.join(name);
    write_with(&readable, &lines, &|line| cases.iter().zip(&kept).all(|(case, &kept)| kept || !holds(case, line)));
    Readable { file: readable, left_out }
}

/// Whether one case reads alike: its parse must, and where the macro takes
/// its item (every error its caret lines expect is rustc's own, which the
/// case without the attribute, `plain`, gives too), its compilation without
/// the attribute too. An item the macro refuses is dropped, so rustc's later
/// checks of it never run.
fn read_alike(case: &Path, plain: &Path, edition: &str) -> bool {
    let reference = tool("RUSTC", "rustc");
    if parse_errors(&rustc_program(), case, edition) != parse_errors(&reference, case, edition) {
        return false;
    }
    let rustc_own = errors_of(&reference, plain, edition);
    let expected = expected_errors(&std::fs::read_to_string(case).unwrap());
    let macro_refuses = expected.iter().any(|error| !rustc_own.contains(error));
    macro_refuses || errors_of(&rustc_program(), plain, edition) == rustc_own
}

fn parses_alike(file: &Path, edition: &str) -> bool {
    parse_errors(&rustc_program(), file, edition) == parse_errors(&tool("RUSTC", "rustc"), file, edition)
}

/// The errors of `rustc`'s parser alone on `file`, sorted.
fn parse_errors(rustc: &OsString, file: &Path, edition: &str) -> Vec<Error> {
    let mut command = Command::new(rustc);
    command
        .env("RUSTC_BOOTSTRAP", "1")
        .args(["--edition", edition, "--crate-type", "lib", parse_only_flag(rustc)])
        .arg(file);
    let mut errors = diagnostics_of(file, &mut command).errors;
    errors.sort();
    errors
}

/// rustc's flag for parsing alone, `-Zparse-only` before it was renamed;
/// asked once of each rustc.
pub fn parse_only_flag(rustc: &OsString) -> &'static str {
    static FLAGS: OnceLock<Mutex<HashMap<OsString, &'static str>>> = OnceLock::new();
    let mut flags = FLAGS.get_or_init(Default::default).lock().unwrap();
    flags.entry(rustc.clone()).or_insert_with(|| {
        let output = run(Command::new(rustc).env("RUSTC_BOOTSTRAP", "1").arg("-Zhelp"));
        if String::from_utf8_lossy(&output.stdout).contains("parse-crate-root-only") {
            "-Zparse-crate-root-only"
        } else {
            "-Zparse-only"
        }
    })
}

/// Writes `lines` to `path`, each line for which `keep` fails as a blank one.
fn write_with<S: AsRef<str>>(path: &Path, lines: &[S], keep: &dyn Fn(usize) -> bool) {
    let text: String =
        lines.iter().enumerate().map(|(at, line)| if keep(at) { format!("{}\n", line.as_ref()) } else { "\n".to_owned() }).collect();
    std::fs::create_dir_all(path.parent().unwrap()).unwrap();
    std::fs::write(path, text).unwrap_or_else(|e| panic!("{}: {}", path.display(), e));
}

fn compiles_alike(file: &Path, edition: &str) -> bool {
    errors_of(&rustc_program(), file, edition) == errors_of(&tool("RUSTC", "rustc"), file, edition)
}

/// The errors of `rustc` on `file`, sorted.
fn errors_of(rustc: &OsString, file: &Path, edition: &str) -> Vec<Error> {
    let out_dir = fresh_dir("older-rustc-out");
    let mut command = Command::new(rustc);
    command.args(["--edition", edition, "--crate-type", "lib", "--emit=metadata", "--out-dir"]).arg(&out_dir).arg(file);
    let mut errors = diagnostics_of(file, &mut command).errors;
    errors.sort();
    errors
}

/// A copy of the fixture `file` without the attribute (`without_the_attribute`).
pub fn without_the_attribute_copy(file: &Path) -> PathBuf {
    let source = std::fs::read_to_string(file).unwrap_or_else(|e| panic!("{}: {}", file.display(), e));
    let lines: Vec<&str> = source.lines().collect();
    let copy = fresh_dir("without-the-attribute").join(file.file_name().expect("a fixture file"));
    write_with(&copy, &without_the_attribute(&lines), &|_| true);
    copy
}

/// The fixture's lines with every attribute that names `corresponds`, and
/// every `use` line that does, turned into blanks.
fn without_the_attribute(lines: &[&str]) -> Vec<String> {
    let mut chars: Vec<Vec<char>> = lines.iter().map(|line| line.chars().collect()).collect();
    // The `#` of the attribute being read, and its bracket depth.
    let mut open: Option<((usize, usize), i32)> = None;
    for line in 0..chars.len() {
        let code: String = chars[line].iter().collect();
        let code = code.trim_start();
        if open.is_none() && (code.starts_with("use ") || code.starts_with("pub use ")) && code.contains("corresponds") {
            chars[line].iter_mut().for_each(|c| *c = ' ');
            continue;
        }
        for at in 0..chars[line].len() {
            let c = chars[line][at];
            if c == '/' && chars[line].get(at + 1) == Some(&'/') {
                break;
            }
            match open.as_mut() {
                None if c == '#' && chars[line].get(at + 1) == Some(&'[') => open = Some(((line, at), 0)),
                Some((_, depth)) if c == '[' => *depth += 1,
                Some((start, depth)) if c == ']' => {
                    *depth -= 1;
                    if *depth == 0 {
                        let start = *start;
                        open = None;
                        blank_if_named(&mut chars, start, (line, at));
                    }
                }
                _ => {}
            }
        }
    }
    chars.into_iter().map(|line| line.into_iter().collect()).collect()
}

/// Blanks the attribute from `start` to `end` (line, column; inclusive)
/// when its text names `corresponds`.
fn blank_if_named(chars: &mut [Vec<char>], start: (usize, usize), end: (usize, usize)) {
    let spots: Vec<(usize, usize)> = (start.0..=end.0)
        .flat_map(|line| {
            let from = if line == start.0 { start.1 } else { 0 };
            let to = if line == end.0 { end.1 + 1 } else { chars[line].len() };
            (from..to).map(move |column| (line, column))
        })
        .collect();
    let text: String = spots.iter().map(|&(line, column)| chars[line][column]).collect();
    if text.contains("corresponds") {
        for (line, column) in spots {
            chars[line][column] = ' ';
        }
    }
}

/// The lines of one case: its runs, the first the one with the attribute.
type Case = Vec<Range<usize>>;

fn holds(case: &Case, line: usize) -> bool {
    case.iter().any(|run| run.contains(&line))
}

/// The cases of a fixture, their line ranges 0-based.
fn case_ranges(lines: &[&str]) -> Vec<Case> {
    let mut runs = Vec::new();
    let mut start = None;
    let mut depth = 0i32;
    for (at, line) in lines.iter().enumerate() {
        if line.trim().is_empty() && depth == 0 {
            runs.extend(start.take().map(|start| start..at));
            continue;
        }
        start.get_or_insert(at);
        depth += bracket_balance(line);
    }
    assert_eq!(depth, 0, "the fixture's brackets do not balance");
    runs.extend(start.map(|start| start..lines.len()));
    let (with, without): (Vec<_>, Vec<_>) =
        runs.into_iter().partition(|run| lines[run.clone()].iter().any(|line| is_attribute_line(line)));
    let mut cases: Vec<Case> = with.into_iter().map(|run| vec![run]).collect();
    for run in without {
        let called = macro_called(lines[run.start]);
        let definer = cases.iter_mut().find(|case| called.map_or(false, |name| defines_macro(&lines[case[0].clone()], name)));
        if let Some(case) = definer {
            case.push(run);
        }
    }
    cases
}

/// The macro that a line calls at its start (`name!`), if it does.
fn macro_called(line: &str) -> Option<&str> {
    let code = line.trim_start();
    let name = &code[..code.find(|c: char| !(c.is_alphanumeric() || c == '_')).unwrap_or(code.len())];
    (!name.is_empty() && code[name.len()..].starts_with('!') && name != "macro_rules").then_some(name)
}

fn defines_macro(lines: &[&str], name: &str) -> bool {
    let definition = format!("macro_rules! {}", name);
    lines.iter().any(|line| {
        let code = line.trim_start();
        code.strip_prefix(&definition).map_or(false, |rest| !rest.starts_with(|c: char| c.is_alphanumeric() || c == '_'))
    })
}

fn is_attribute_line(line: &str) -> bool {
    let code = line.trim_start();
    code.starts_with("#[") && code.contains("corresponds")
}

/// Opening brackets less closing ones on a line, outside comments, string
/// literals and character literals.
fn bracket_balance(line: &str) -> i32 {
    let chars: Vec<char> = line.chars().collect();
    let mut balance = 0;
    let mut at = 0;
    while at < chars.len() {
        match chars[at] {
            '/' if chars.get(at + 1) == Some(&'/') => break,
            '"' => {
                at += 1;
                while at < chars.len() && chars[at] != '"' {
                    at += if chars[at] == '\\' { 2 } else { 1 };
                }
            }
            '\'' if chars.get(at + 2) == Some(&'\'') => at += 2,
            '\'' if chars.get(at + 1) == Some(&'\\') => {
                at += 3;
                while at < chars.len() && chars[at] != '\'' {
                    at += 1;
                }
            }
            '(' | '[' | '{' => balance += 1,
            ')' | ']' | '}' => balance -= 1,
            _ => {}
        }
        at += 1;
    }
    balance
}

/// Whether this rustc gives each half of a joint `::` the whole token's
/// span, as `second_colon!` shows (tests/fixtures/joint_span), and with it
/// each character of every compound operator.
fn joint_halves_span_whole_token() -> bool {
    static WHOLE: OnceLock<bool> = OnceLock::new();
    *WHOLE.get_or_init(|| {
        let out_dir = fresh_dir("joint-span");
        let output = run(Command::new(rustc_program())
            .args(["--edition", "2021", "--crate-type", "proc-macro", "--crate-name", "second_colon", "--out-dir"])
            .arg(&out_dir)
            .arg(fixture("joint_span/second_colon.rs")));
        assert!(output.status.success(), "compiling second_colon! failed:\n{}", String::from_utf8_lossy(&output.stderr));
        let caller = fixture("joint_span/caller.rs");
        let mut flag = OsString::from("second_colon=");
        flag.push(out_dir.join(dll_file("second_colon")));
        let mut command = Command::new(rustc_program());
        command
            .args(["--edition", "2021", "--crate-type", "lib", "--emit=metadata", "--extern"])
            .arg(flag)
            .arg("--out-dir")
            .arg(&out_dir)
            .arg(&caller);
        let errors = diagnostics_of(&caller, &mut command).errors;
        let source = std::fs::read_to_string(&caller).unwrap();
        let first_colon = source.find("::b").expect("caller.rs holds `a::b`") + 1;
        let at = |start: usize, end: usize| Position { line_start: 1, column_start: start, line_end: 1, column_end: end };
        let probe = errors.iter().find(|error| error.message == "the second half");
        match probe.and_then(|error| error.position.clone()) {
            Some(position) if position == at(first_colon + 1, first_colon + 2) => false,
            Some(position) if position == at(first_colon, first_colon + 2) => true,
            _ => panic!("second_colon! reports no error at either span: {:?}", errors),
        }
    })
}

/// The operators rustc glues from joint characters, each one longer than
/// a prefix that is itself one of them or a single character.
const COMPOUND_OPERATORS: [&str; 25] = [
    "==", "!=", "<=", ">=", "&&", "||", "<<", ">>", "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<=", ">>=",
    "::", "->", "=>", "<-", "..", "...", "..=",
];

/// Widens each error that the caret lines of `file` expect at one character
/// of a compound operator (one half of a `::`, say) to the whole operator,
/// where this rustc gives the macro such spans. rustc's own parser errors,
/// which come from no macro, stay as they are.
pub fn widen_to_joint_tokens(file: &Path, edition: &str, expected: &mut [Error]) {
    if !joint_halves_span_whole_token() {
        return;
    }
    let parsed = parse_errors(&rustc_program(), file, edition);
    let source = std::fs::read_to_string(file).unwrap();
    let lines: Vec<Vec<char>> = source.lines().map(|line| line.chars().collect()).collect();
    let from_macros = expected.iter_mut().filter(|error| !parsed.contains(error));
    for position in from_macros.filter_map(|error| error.position.as_mut()) {
        let one_char = position.line_start == position.line_end && position.column_end == position.column_start + 1;
        if let Some(token) = lines.get(position.line_start - 1).filter(|_| one_char).and_then(|line| {
            operator_around(line, position.column_start - 1)
        }) {
            position.column_start = token.start + 1;
            position.column_end = token.end + 1;
        }
    }
}

/// The compound operator that holds the character at `index` of `line`, as
/// rustc glues the run of operator characters it stands in, from the left.
fn operator_around(line: &[char], index: usize) -> Option<Range<usize>> {
    let glues = |c: &char| "=<>!+-*/%^&|.:".contains(*c);
    if !line.get(index).is_some_and(glues) {
        return None;
    }
    let mut start = index;
    while start > 0 && glues(&line[start - 1]) {
        start -= 1;
    }
    let mut token = start..start + 1;
    loop {
        let longer: String = line[token.start..=token.end.min(line.len() - 1)].iter().collect();
        if token.end < line.len() && glues(&line[token.end]) && COMPOUND_OPERATORS.contains(&longer.as_str()) {
            token.end += 1;
        } else if token.contains(&index) {
            return Some(token).filter(|token| token.len() > 1);
        } else {
            token = token.end..token.end + 1;
        }
    }
}
