//! Test harness: builds the attribute crate once per test process and runs
//! the real `rustc` / `rustdoc` on fixture files that use it.
//!
//! Fixtures note the errors they expect with caret lines. A caret line
//! starts with `//` in the first column and points at the nearest line above
//! it that is no caret line:
//!
//! ```text
//!     #[corresponds(type)]
//! //                ^^^^ expected identifier, found keyword `type`
//! ```
//!
//! A span over several lines is given by two caret lines: `^ start` under
//! its first character, and `^ end: MESSAGE` under its last one.

#![allow(dead_code)]

pub mod json;
pub mod older_rustc;

use json::Value;
use std::env;
use std::ffi::OsString;
use std::fmt;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::OnceLock;

pub fn manifest_dir() -> PathBuf {
    PathBuf::from(env!("CARGO_MANIFEST_DIR"))
}

pub fn fixture(relative: &str) -> PathBuf {
    manifest_dir().join("tests").join("fixtures").join(relative)
}

/// Scratch space of the tests, outside the directory cargo locks while
/// `cargo test` runs.
fn scratch_root() -> PathBuf {
    match option_env!("CARGO_TARGET_TMPDIR") {
        Some(dir) => PathBuf::from(dir),
        None => manifest_dir().join("target").join("tmp"),
    }
}

/// A fresh directory for one compilation.
pub fn fresh_dir(label: &str) -> PathBuf {
    static COUNT: AtomicUsize = AtomicUsize::new(0);
    let number = COUNT.fetch_add(1, Ordering::Relaxed);
    let dir = scratch_root()
        .join("fixture-out")
        .join(format!("{}-{}-{}", label, std::process::id(), number));
    let _ = std::fs::remove_dir_all(&dir);
    std::fs::create_dir_all(&dir).unwrap_or_else(|e| panic!("cannot create {}: {}", dir.display(), e));
    dir
}

pub fn tool(variable: &str, default: &str) -> OsString {
    env::var_os(variable).unwrap_or_else(|| OsString::from(default))
}

// The toolchain the fixtures meet. The tests themselves run on the toolchain
// that `cargo test` uses; `CORRESPONDS_RUSTC`, `CORRESPONDS_RUSTDOC` and
// `CORRESPONDS_CARGO` point them at another one, such as the oldest release
// the crate supports, which then compiles and documents the fixtures and
// builds the macro they load (a proc macro loads only into the rustc that
// built it). `RUSTC` cannot serve: cargo would compile the tests with it.

/// The rustc that compiles the fixtures.
pub fn rustc_program() -> OsString {
    env::var_os("CORRESPONDS_RUSTC").unwrap_or_else(|| tool("RUSTC", "rustc"))
}

/// The rustdoc that documents them.
pub fn rustdoc_program() -> OsString {
    env::var_os("CORRESPONDS_RUSTDOC").unwrap_or_else(|| tool("RUSTDOC", "rustdoc"))
}

/// The release of `rustc_program()` as (major, minor), from `rustc -vV`.
pub fn rustc_release() -> (u32, u32) {
    static RELEASE: OnceLock<(u32, u32)> = OnceLock::new();
    *RELEASE.get_or_init(|| {
        let output = run(Command::new(rustc_program()).arg("-vV"));
        let text = String::from_utf8_lossy(&output.stdout).into_owned();
        let release = text.lines().find_map(|line| line.strip_prefix("release: "));
        let mut numbers = release.unwrap_or("").split(|c: char| !c.is_ascii_digit()).map(str::parse::<u32>);
        match (numbers.next(), numbers.next()) {
            (Some(Ok(major)), Some(Ok(minor))) => (major, minor),
            _ => panic!("no release in `rustc -vV`:\n{}{}", text, String::from_utf8_lossy(&output.stderr)),
        }
    })
}

/// The editions of `EDITIONS` that the fixtures' rustc knows (2024 came
/// with 1.85).
pub fn editions() -> Vec<&'static str> {
    EDITIONS.into_iter().filter(|&edition| edition != "2024" || rustc_release() >= (1, 85)).collect()
}

/// The cargo configuration file this machine needs, as `scripts/cargo-config`
/// chooses it: `CORRESPONDS_CARGO_CONFIG` when set (`none` for no file);
/// else none where cargo resolves the package without going online (the
/// crates registry is in its cache or reachable), else, where Debian's
/// registry directory holds `cc`, `tools/offline-registry.toml`.
pub fn cargo_config() -> Option<&'static Path> {
    static CONFIG: OnceLock<Option<PathBuf>> = OnceLock::new();
    CONFIG
        .get_or_init(|| match env::var_os("CORRESPONDS_CARGO_CONFIG").filter(|config| !config.is_empty()) {
            Some(config) if config == "none" => None,
            Some(config) => Some(PathBuf::from(config)),
            None => choose_cargo_config(),
        })
        .as_deref()
}

fn choose_cargo_config() -> Option<PathBuf> {
    let resolves = run(cargo_program()
        .current_dir(manifest_dir())
        .args(["metadata", "--offline", "--format-version", "1"]))
    .status
    .success();
    if resolves {
        return None;
    }
    let registry = Path::new("/usr/share/cargo/registry");
    let has_cc = std::fs::read_dir(registry)
        .map(|entries| entries.flatten().any(|entry| entry.file_name().to_string_lossy().starts_with("cc-1.")))
        .unwrap_or(false);
    has_cc.then(|| manifest_dir().join("tools").join("offline-registry.toml"))
}

/// The cargo of the fixtures' toolchain, which compiles with its rustc and
/// rustdoc.
fn cargo_program() -> Command {
    let mut command = Command::new(env::var_os("CORRESPONDS_CARGO").unwrap_or_else(|| tool("CARGO", "cargo")));
    if let Some(rustc) = env::var_os("CORRESPONDS_RUSTC") {
        command.env("RUSTC", rustc);
    }
    if let Some(rustdoc) = env::var_os("CORRESPONDS_RUSTDOC") {
        command.env("RUSTDOC", rustdoc);
    }
    command
}

/// cargo with the configuration this machine needs (`cargo_config`).
pub fn cargo() -> Command {
    let mut command = cargo_program();
    if let Some(config) = cargo_config() {
        command.arg("--config").arg(config);
    }
    command
}

fn run(command: &mut Command) -> Output {
    // No tool of the tests reads standard input; rustc must not read the
    // test's own when cargo hands it a probe program.
    command.stdin(std::process::Stdio::null());
    command.output().unwrap_or_else(|e| panic!("cannot run {:?}: {}", command, e))
}

/// The attribute crate's dylib, built once per test process by cargo in a
/// target directory of its own; its path is read from cargo's
/// `compiler-artifact` message for the proc-macro target.
pub fn macro_dylib() -> &'static Path {
    static DYLIB: OnceLock<PathBuf> = OnceLock::new();
    DYLIB.get_or_init(|| {
        let (major, minor) = rustc_release();
        let target_dir = scratch_root().join(format!("fixture-host-{}.{}", major, minor));
        let output = run(cargo()
            .current_dir(manifest_dir())
            .args(["build", "--message-format=json", "--target-dir"])
            .arg(&target_dir));
        let stdout = String::from_utf8_lossy(&output.stdout);
        assert!(
            output.status.success(),
            "building the attribute crate failed:\n{}\n{}",
            stdout,
            String::from_utf8_lossy(&output.stderr)
        );
        let mut found = Vec::new();
        for line in stdout.lines().filter(|line| line.starts_with('{')) {
            let message = json::parse(line).unwrap_or_else(|e| panic!("cargo message {}: {}", line, e));
            if message.get("reason").and_then(Value::as_str) != Some("compiler-artifact") {
                continue;
            }
            let target = &message["target"];
            let is_proc_macro = target["kind"].as_array().iter().any(|k| k.as_str() == Some("proc-macro"));
            if !is_proc_macro || target["name"].as_str() != Some("corresponds") {
                continue;
            }
            for file in message["filenames"].as_array() {
                found.push(PathBuf::from(file.as_str().expect("file name")));
            }
        }
        assert_eq!(found.len(), 1, "expected one proc-macro artifact, cargo reported {:?}", found);
        let dylib = found.pop().unwrap();
        assert!(dylib.is_file(), "{} does not exist", dylib.display());
        dylib
    })
}

fn extern_flag() -> OsString {
    let mut flag = OsString::from("corresponds=");
    flag.push(macro_dylib());
    flag
}

fn crate_name_of(file: &Path) -> String {
    file.file_stem().unwrap().to_string_lossy().replace('-', "_")
}

/// The edition of fixtures that do not name one.
pub const EDITION: &str = "2021";

/// Every edition a caller may be on.
pub const EDITIONS: [&str; 4] = ["2015", "2018", "2021", "2024"];

fn rustc(file: &Path) -> Command {
    rustc_on(file, EDITION)
}

fn rustc_on(file: &Path, edition: &str) -> Command {
    let mut command = Command::new(rustc_program());
    command
        .args(["--edition", edition, "--crate-type", "lib", "--crate-name"])
        .arg(crate_name_of(file))
        .arg("--extern")
        .arg(extern_flag())
        .arg(file);
    command
}

/// Where a diagnostic points: 1-based lines and character columns, the end
/// column one past the last character, as rustc's JSON gives them.
#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Position {
    pub line_start: usize,
    pub column_start: usize,
    pub line_end: usize,
    pub column_end: usize,
}

impl fmt::Display for Position {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "{}:{}-{}:{}", self.line_start, self.column_start, self.line_end, self.column_end)
    }
}

/// An error as `(position, message)`, comparable with an expected one.
#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Error {
    pub position: Option<Position>,
    pub message: String,
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        match &self.position {
            Some(position) => write!(f, "{} {}", position, self.message),
            None => write!(f, "(no position) {}", self.message),
        }
    }
}

/// The diagnostics of one rustc run.
pub struct Compilation {
    pub file: PathBuf,
    pub success: bool,
    /// Every diagnostic of level error (ICEs included) but the final
    /// "aborting due to" summary.
    pub errors: Vec<Error>,
    /// Every message text, of any level, children included.
    pub all_messages: Vec<String>,
    pub stderr: String,
}

fn collect_messages(diagnostic: &Value, out: &mut Vec<String>) {
    if let Some(message) = diagnostic.get("message").and_then(Value::as_str) {
        out.push(message.to_owned());
    }
    for child in diagnostic["children"].as_array() {
        collect_messages(child, out);
    }
}

/// The errors of one rustc run with `--error-format=json`.
fn diagnostics_of(file: &Path, command: &mut Command) -> Compilation {
    let output = run(command.arg("--error-format=json"));
    let stderr = String::from_utf8_lossy(&output.stderr).into_owned();
    let mut errors = Vec::new();
    let mut all_messages = Vec::new();
    for line in stderr.lines().filter(|line| line.starts_with('{')) {
        let diagnostic = json::parse(line).unwrap_or_else(|e| panic!("rustc message {}: {}", line, e));
        // rustc 1.63 marks no message type: all its messages are diagnostics.
        let kind = diagnostic.get("$message_type").map_or(Some("diagnostic"), Value::as_str);
        if kind != Some("diagnostic") {
            continue;
        }
        collect_messages(&diagnostic, &mut all_messages);
        let level = diagnostic["level"].as_str().unwrap_or("");
        let message = diagnostic["message"].as_str().unwrap_or("").to_owned();
        if !level.starts_with("error") || message.starts_with("aborting due to") {
            continue;
        }
        let primary = diagnostic["spans"].as_array().iter().find(|span| span["is_primary"].as_bool() == Some(true));
        let position = primary.map(|span| Position {
            line_start: span["line_start"].as_usize(),
            column_start: span["column_start"].as_usize(),
            line_end: span["line_end"].as_usize(),
            column_end: span["column_end"].as_usize(),
        });
        if let Some(span) = primary {
            let in_fixture = span["file_name"].as_str().map(Path::new) == Some(file);
            assert!(in_fixture, "error outside the fixture: {}\n{}", message, stderr);
        }
        errors.push(Error { position, message });
    }
    Compilation { file: file.to_owned(), success: output.status.success(), errors, all_messages, stderr }
}

/// Compiles a fixture as a library crate, errors in JSON.
pub fn compile(file: &Path) -> Compilation {
    compile_on(file, EDITION)
}

/// The fixture `file` as the fixtures' rustc can read it: on an older rustc,
/// without the cases it reads otherwise (`older_rustc`).
pub fn as_read(file: &Path, edition: &str) -> PathBuf {
    if older_rustc::in_use() {
        older_rustc::readable(file, edition).file
    } else {
        file.to_owned()
    }
}

pub fn compile_on(file: &Path, edition: &str) -> Compilation {
    let file = &as_read(file, edition);
    let out_dir = fresh_dir(&crate_name_of(file));
    diagnostics_of(file, rustc_on(file, edition).args(["--emit=metadata", "--out-dir"]).arg(&out_dir))
}

/// Compiles a fixture that may also use `#[dump]` (tests/fixtures/dump).
pub fn compile_with_dump(file: &Path) -> Compilation {
    let out_dir = fresh_dir(&crate_name_of(file));
    let mut flag = OsString::from("dump=");
    flag.push(dump_macro());
    diagnostics_of(file, rustc(file).arg("--extern").arg(flag).args(["--emit=metadata", "--out-dir"]).arg(&out_dir))
}

/// The errors of rustc's parser alone: the fixture is parsed, not expanded.
pub fn parser_errors(file: &Path) -> Vec<Error> {
    let rustc = rustc_program();
    let mut command = Command::new(&rustc);
    command
        .env("RUSTC_BOOTSTRAP", "1")
        .args(["--edition", "2021", "--crate-type", "lib", older_rustc::parse_only_flag(&rustc)])
        .arg(file);
    diagnostics_of(file, &mut command).errors
}

/// The file name of the dynamic library of crate `name`.
fn dll_file(name: &str) -> String {
    format!("{}{}{}", env::consts::DLL_PREFIX, name, env::consts::DLL_SUFFIX)
}

/// The test attribute `#[dump]`, compiled once per test process.
pub fn dump_macro() -> &'static Path {
    static DYLIB: OnceLock<PathBuf> = OnceLock::new();
    DYLIB.get_or_init(|| {
        let out_dir = fresh_dir("dump");
        let output = run(Command::new(rustc_program())
            .args(["--edition", "2021", "--crate-type", "proc-macro", "--crate-name", "dump", "--out-dir"])
            .arg(&out_dir)
            .arg(fixture("dump/dump.rs")));
        assert!(output.status.success(), "compiling #[dump] failed:\n{}", String::from_utf8_lossy(&output.stderr));
        let dylib = out_dir.join(dll_file("dump"));
        assert!(dylib.is_file(), "{} does not exist", dylib.display());
        dylib
    })
}

/// corresponds-expand: `CORRESPONDS_EXPAND` when set, else compiled once per
/// test process from tools/ and src/ with `CXX` (default `c++`, split on
/// white space) and `CXXFLAGS`, as one unit like build.rs compiles the core:
/// the unit names its sources relative to the root, which is on the include
/// path, so that the checkout's path never stands in an `#include` line.
pub fn corresponds_expand() -> &'static Path {
    static TOOL: OnceLock<PathBuf> = OnceLock::new();
    TOOL.get_or_init(|| {
        if let Some(path) = env::var_os("CORRESPONDS_EXPAND") {
            return PathBuf::from(path);
        }
        let root = manifest_dir();
        let mut sources = vec![root.join("tools").join("corresponds-expand.cpp")];
        cpp_sources(&root.join("src"), &mut sources);
        let out_dir = fresh_dir("corresponds-expand");
        let relative = |source: &PathBuf| {
            let parts = source.strip_prefix(&root).expect("a source outside the root").components();
            parts.map(|part| part.as_os_str().to_string_lossy().into_owned()).collect::<Vec<_>>().join("/")
        };
        let unit: String = sources.iter().map(|source| format!("#include \"{}\"\n", relative(source))).collect();
        let unit_source = out_dir.join("corresponds-expand-all.cpp");
        std::fs::write(&unit_source, unit).expect("cannot write the tool's source unit");
        let binary = out_dir.join(format!("corresponds-expand{}", env::consts::EXE_SUFFIX));
        let flags = env::var("CXXFLAGS").unwrap_or_default();
        let compiler = env::var("CXX").unwrap_or_default();
        let mut compiler = compiler.split_whitespace();
        let output = run(Command::new(compiler.next().unwrap_or("c++"))
            .args(compiler)
            .args(["-std=c++20", "-O1", concat!("-DCORRESPONDS_VERSION=\"", env!("CARGO_PKG_VERSION"), "\""), "-I"])
            .arg(&root)
            .arg("-I")
            .arg(root.join("src"))
            .args(flags.split_whitespace())
            .arg(&unit_source)
            .arg("-o")
            .arg(&binary));
        assert!(
            output.status.success(),
            "compiling corresponds-expand failed:\n{}",
            String::from_utf8_lossy(&output.stderr)
        );
        binary
    })
}

/// Every `.cpp` file under `dir`, sorted.
fn cpp_sources(dir: &Path, out: &mut Vec<PathBuf>) {
    let mut entries: Vec<PathBuf> = std::fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("{}: {}", dir.display(), e))
        .map(|entry| entry.expect("cannot read a directory entry").path())
        .collect();
    entries.sort();
    for path in entries {
        if path.is_dir() {
            // The cargo subcommand's sources are no part of the tool.
            if !path.ends_with("cli") {
                cpp_sources(&path, out);
            }
        } else if path.extension().is_some_and(|extension| extension == "cpp") {
            out.push(path);
        }
    }
}

/// `corresponds-expand --json` on a fixture: one JSON value per expansion or
/// problem; its notes (of macro calls it does not expand), which fail
/// nothing, are left out. The tool exits with 1 when something fails, else
/// with 0.
pub fn expand_with_tool(file: &Path) -> Vec<Value> {
    let output = run(Command::new(corresponds_expand()).arg("--json").arg(file));
    let stdout = String::from_utf8(output.stdout).expect("the tool's output is not UTF-8");
    let values: Vec<Value> = stdout
        .lines()
        .map(|line| json::parse(line).unwrap_or_else(|e| panic!("tool output {}: {}", line, e)))
        .filter(|value| value.get("note").is_none())
        .collect();
    let failed = values.iter().any(|value| value["ok"].as_bool() != Some(true));
    assert_eq!(
        output.status.code(),
        Some(if failed { 1 } else { 0 }),
        "corresponds-expand exits wrongly on {}:\n{}\n{}",
        file.display(),
        stdout,
        String::from_utf8_lossy(&output.stderr)
    );
    values
}

/// `corresponds-expand --list` on a crate root: the listing's lines. The
/// tool must succeed.
pub fn list_with_tool(root: &Path) -> Vec<String> {
    let output = run(Command::new(corresponds_expand()).arg("--list").arg(root));
    let stdout = String::from_utf8(output.stdout).expect("the tool's output is not UTF-8");
    assert!(
        output.status.success(),
        "corresponds-expand --list {} failed:\n{}{}",
        root.display(),
        stdout,
        String::from_utf8_lossy(&output.stderr)
    );
    stdout.lines().map(str::to_owned).collect()
}

/// A crate root after macro expansion with `--cfg` flags, as rustc prints it.
pub fn expand_with_cfgs(root: &Path, cfgs: &[&str]) -> String {
    let mut command = rustc(root);
    for cfg in cfgs {
        command.args(["--cfg", cfg]);
    }
    let output = run(command.env("RUSTC_BOOTSTRAP", "1").arg("-Zunpretty=expanded"));
    let text = String::from_utf8(output.stdout).expect("expanded text is not UTF-8");
    assert!(
        output.status.success(),
        "rustc --cfg {:?} failed on {}:\n{}",
        cfgs,
        root.display(),
        String::from_utf8_lossy(&output.stderr)
    );
    text
}

/// A crate root after macro expansion, as rustc prints it; rustc's errors
/// when it refuses the crate.
pub fn expand_or_errors(root: &Path) -> Result<String, String> {
    let output = run(rustc(root).env("RUSTC_BOOTSTRAP", "1").arg("-Zunpretty=expanded"));
    if !output.status.success() {
        return Err(String::from_utf8_lossy(&output.stderr).into_owned());
    }
    Ok(String::from_utf8(output.stdout).expect("expanded text is not UTF-8"))
}

/// The fixture after macro expansion, as rustc prints it.
pub fn expand(file: &Path) -> String {
    expand_on(file, EDITION)
}

pub fn expand_on(file: &Path, edition: &str) -> String {
    let file = &as_read(file, edition);
    let output = run(rustc_on(file, edition).env("RUSTC_BOOTSTRAP", "1").arg("-Zunpretty=expanded"));
    let text = String::from_utf8(output.stdout).expect("expanded text is not UTF-8");
    assert!(!text.is_empty(), "rustc printed no expansion:\n{}", String::from_utf8_lossy(&output.stderr));
    text
}

/// Documents a fixture crate; returns the output directory.
/// Documents the crate, its private items too (so that `pub(crate)`
/// functions get pages).
pub fn document(file: &Path) -> PathBuf {
    document_on(file, EDITION)
}

pub fn document_on(file: &Path, edition: &str) -> PathBuf {
    let out_dir = fresh_dir(&format!("doc-{}-{}", crate_name_of(file), edition));
    let output = run(Command::new(rustdoc_program())
        .args(["--edition", edition, "--crate-type", "lib", "--crate-name"])
        .arg(crate_name_of(file))
        .arg("--extern")
        .arg(extern_flag())
        .arg("--document-private-items")
        .arg("-o")
        .arg(&out_dir)
        .arg(file));
    assert!(output.status.success(), "rustdoc failed:\n{}", String::from_utf8_lossy(&output.stderr));
    out_dir
}

fn is_caret_line(line: &str) -> bool {
    line.strip_prefix("//").is_some_and(|rest| rest.trim_start().starts_with('^'))
}

/// The errors a fixture's caret lines expect, sorted.
pub fn expected_errors(source: &str) -> Vec<Error> {
    let mut expected = Vec::new();
    let mut target_line = None;
    let mut open_start: Option<(usize, usize)> = None;
    for (index, line) in source.lines().enumerate() {
        if !is_caret_line(line) {
            target_line = Some(index + 1);
            continue;
        }
        let chars: Vec<char> = line.chars().collect();
        let first = chars.iter().position(|&c| c == '^').unwrap();
        let count = chars[first..].iter().take_while(|&&c| c == '^').count();
        let note = chars[first + count..].iter().collect::<String>().trim().to_owned();
        let target = target_line.unwrap_or_else(|| panic!("caret line {} points at nothing", index + 1));
        if note == "start" {
            assert!(open_start.is_none(), "line {}: a span is open already", index + 1);
            open_start = Some((target, first + 1));
            continue;
        }
        let (line_start, column_start, message) = match note.strip_prefix("end:") {
            Some(message) => {
                let (line, column) = open_start.take().unwrap_or_else(|| panic!("line {}: no open span", index + 1));
                (line, column, message.trim().to_owned())
            }
            None => (target, first + 1, note),
        };
        assert!(!message.is_empty(), "caret line {} has no message", index + 1);
        let position = Position { line_start, column_start, line_end: target, column_end: first + count + 1 };
        expected.push(Error { position: Some(position), message });
    }
    assert!(open_start.is_none(), "a span is left open");
    expected.sort();
    expected
}

const PANIC_MESSAGES: [&str; 2] = ["proc macro panicked", "custom attribute panicked"];

/// Compiles a fixture and checks that its errors are exactly those its caret
/// lines expect, and that the macro never panicked.
pub fn check_errors(relative: &str) -> Compilation {
    check_errors_on(relative, EDITION)
}

/// `check_errors` for a caller on `edition`.
pub fn check_errors_on(relative: &str, edition: &str) -> Compilation {
    let file = as_read(&fixture(relative), edition);
    let source = std::fs::read_to_string(&file).unwrap_or_else(|e| panic!("{}: {}", file.display(), e));
    let mut expected = expected_errors(&source);
    if older_rustc::in_use() {
        older_rustc::widen_to_joint_tokens(&file, edition, &mut expected);
        expected.sort();
    }
    let compilation = compile_on(&fixture(relative), edition);
    let label = format!("{} (edition {})", relative, edition);
    let panics: Vec<&String> = compilation
        .all_messages
        .iter()
        .filter(|message| PANIC_MESSAGES.iter().any(|p| message.contains(p)))
        .collect();
    assert!(panics.is_empty(), "{}: the macro panicked: {:?}", label, panics);
    let mut actual = compilation.errors.clone();
    actual.sort();
    if actual != expected {
        let listed = |errors: Vec<String>| if errors.is_empty() { "(none)".to_owned() } else { errors.join("\n    ") };
        let missing = listed(expected.iter().filter(|e| !actual.contains(e)).map(|e| e.to_string()).collect());
        let unexpected = listed(actual.iter().filter(|e| !expected.contains(e)).map(|e| e.to_string()).collect());
        panic!(
            "{}: errors differ from the caret lines\n  missing:\n    {}\n  unexpected:\n    {}\n  (counts: expected {}, got {})",
            label,
            missing,
            unexpected,
            expected.len(),
            actual.len()
        );
    }
    assert_eq!(compilation.success, expected.is_empty(), "{}: exit status\n{}", label, compilation.stderr);
    compilation
}

/// Collapses every run of white space to one space.
pub fn normalize(text: &str) -> String {
    text.split_whitespace().collect::<Vec<_>>().join(" ")
}

/// The text between the braces of the first `mod NAME {` in expanded
/// output (string literals are skipped while matching braces).
pub fn module_body<'a>(expanded: &'a str, name: &str) -> Option<&'a str> {
    let header = format!("mod {} {{", name);
    let start = expanded.find(&header)? + header.len();
    let bytes = expanded.as_bytes();
    let mut depth = 1usize;
    let mut i = start;
    while i < bytes.len() {
        match bytes[i] {
            b'"' => {
                i += 1;
                while i < bytes.len() && bytes[i] != b'"' {
                    if bytes[i] == b'\\' {
                        i += 1;
                    }
                    i += 1;
                }
            }
            b'{' => depth += 1,
            b'}' => {
                depth -= 1;
                if depth == 0 {
                    return Some(&expanded[start..i]);
                }
            }
            _ => {}
        }
        i += 1;
    }
    None
}
