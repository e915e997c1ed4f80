//! `cargo corresponds` on fixture packages and workspaces
//! (tests/fixtures/cargo): every kind of target read from its own root with
//! its package's edition, the filters, errors rendered as rustc renders
//! them (compared with rustc's own rendering of the same errors), the JSON
//! messages, expansion by Rust path, coverage against symbol files and a
//! shared library, usage errors, and the subcommand installed with
//! `cargo install` and run through cargo.

mod support;

use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

use support::json::{self, Value};
use support::{fixture, fresh_dir, macro_dylib, manifest_dir, tool};

const SUBCOMMAND: &str = env!("CARGO_BIN_EXE_cargo-corresponds");

/// The fixture workspace or package `name`, in a fresh copy of all the
/// fixtures (one may name another's files), each `Cargo.fixture.toml`
/// renamed `Cargo.toml`: a manifest under tests/ would make `cargo package`
/// leave its directory out.
fn workspace(name: &str) -> PathBuf {
    let to = fresh_dir(&format!("cargo-{}", name));
    copy_tree(&fixture("cargo"), &to);
    to.join(name)
}

fn copy_tree(from: &Path, to: &Path) {
    std::fs::create_dir_all(to).unwrap_or_else(|e| panic!("{}: {}", to.display(), e));
    for entry in std::fs::read_dir(from).unwrap_or_else(|e| panic!("{}: {}", from.display(), e)) {
        let path = entry.expect("a directory entry").path();
        let name = path.file_name().unwrap();
        if path.is_dir() {
            copy_tree(&path, &to.join(name));
        } else {
            let target = if name == "Cargo.fixture.toml" { to.join("Cargo.toml") } else { to.join(name) };
            std::fs::copy(&path, &target).unwrap_or_else(|e| panic!("{}: {}", path.display(), e));
        }
    }
}

/// A package `items` of one library whose `src/lib.rs` holds `source`, in
/// a fresh directory.
fn library_package(label: &str, source: &str) -> PathBuf {
    let dir = fresh_dir(label);
    std::fs::create_dir_all(dir.join("src")).unwrap();
    std::fs::write(dir.join("Cargo.toml"), "[package]\nname = \"items\"\nversion = \"0.1.0\"\nedition = \"2021\"\n")
        .unwrap();
    std::fs::write(dir.join("src/lib.rs"), source).unwrap();
    dir
}

struct Run {
    status: i32,
    stdout: String,
    stderr: String,
}

impl std::fmt::Debug for Run {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        write!(f, "exit status {}\n--- stdout\n{}--- stderr\n{}", self.status, self.stdout, self.stderr)
    }
}

fn output_of(command: &mut Command) -> Run {
    command.stdin(Stdio::null());
    let output = command.output().unwrap_or_else(|e| panic!("cannot run {:?}: {}", command, e));
    Run {
        status: output.status.code().unwrap_or(-1),
        stdout: String::from_utf8_lossy(&output.stdout).into_owned(),
        stderr: String::from_utf8_lossy(&output.stderr).into_owned(),
    }
}

/// The subcommand as cargo runs it: `cargo-corresponds corresponds ARGS...`.
fn subcommand(dir: &Path, args: &[&str]) -> Run {
    output_of(Command::new(SUBCOMMAND).current_dir(dir).arg("corresponds").args(args))
}

fn last_line(text: &str) -> &str {
    text.lines().last().unwrap_or("")
}

/// The headers of a listing: one line per target, `PACKAGE: KIND "NAME" (ROOT)`.
fn listed_targets(run: &Run) -> Vec<String> {
    run.stdout.lines().filter(|line| line.contains(": ") && line.ends_with(')')).map(str::to_owned).collect()
}

const FULL_LIB: &str = "full: lib \"full\" (crates/full/src/lib.rs)";
const FULL_BIN: &str = "full: bin \"full\" (crates/full/src/main.rs)";
const TOOL_BIN: &str = "full: bin \"tool\" (crates/full/src/bin/tool.rs)";
const DEMO_EXAMPLE: &str = "full: example \"demo\" (crates/full/examples/demo.rs)";
const MULTI_EXAMPLE: &str = "full: example \"multi\" (crates/full/examples/multi/main.rs)";
const IT_TEST: &str = "full: test \"it\" (crates/full/tests/it.rs)";
const SPEED_BENCH: &str = "full: bench \"speed\" (crates/full/benches/speed.rs)";
const DERIVE_LIB: &str = "derive-helper: lib \"derive_helper\" (crates/derive/src/lib.rs)";
const OLD_LIB: &str = "old: lib \"old\" (crates/old/src/lib.rs)";

#[test]
fn every_target_of_every_member_is_read_from_its_own_root() {
    let dir = workspace("workspace");
    let check = subcommand(&dir, &["check"]);
    assert_eq!(check.status, 0, "{:?}", check);
    assert_eq!(check.stdout, "", "{:?}", check);
    assert_eq!(check.stderr, "checked 13 bindings in 13 files: 0 errors\n");
    // `check` is the default command.
    assert_eq!(subcommand(&dir, &[]).stderr, check.stderr);

    let list = subcommand(&dir, &["list"]);
    assert_eq!(list.status, 0, "{:?}", list);
    let expected = [
        FULL_LIB,
        "crates/full/src/lib.rs:11: Buffer::len -> strlen",
        "crates/full/src/ffi.rs:3: ffi::copy -> memcpy",
        "crates/full/src/nested/mod.rs:3: nested::fill -> memset",
        "crates/full/src/nested/deep.rs:1: nested::deep::compare -> memcmp",
        FULL_BIN,
        "crates/full/src/main.rs:3: say -> puts",
        TOOL_BIN,
        "crates/full/src/bin/tool.rs:3: variable -> getenv",
        DEMO_EXAMPLE,
        "crates/full/examples/demo.rs:3: magnitude -> abs",
        MULTI_EXAMPLE,
        "crates/full/examples/multi/part.rs:1: part::run -> atoi",
        IT_TEST,
        "crates/full/tests/it.rs:3: same -> strcmp",
        SPEED_BENCH,
        "crates/full/benches/speed.rs:3: sort -> qsort",
        DERIVE_LIB,
        "crates/derive/src/lib.rs:5: parse -> strtol",
        OLD_LIB,
        "crates/old/src/lib.rs:7: Stream::read -> read",
        "crates/old/src/lib.rs:13: async -> aio_read",
    ];
    assert_eq!(list.stdout.lines().collect::<Vec<_>>(), expected, "{:?}", list);
}

#[test]
fn package_and_target_filters_narrow_the_set() {
    let dir = workspace("workspace");
    let cases: [(&[&str], &[&str], &str); 10] = [
        (&["-p", "old"], &[OLD_LIB], "checked 2 bindings in 1 file: 0 errors"),
        (&["--package=derive-helper", "-pold"], &[DERIVE_LIB, OLD_LIB], "checked 3 bindings in 2 files: 0 errors"),
        (&["--lib"], &[FULL_LIB, DERIVE_LIB, OLD_LIB], "checked 7 bindings in 6 files: 0 errors"),
        (&["--bins"], &[FULL_BIN, TOOL_BIN], "checked 2 bindings in 2 files: 0 errors"),
        (
            &["-p", "full", "--lib", "--bins"],
            &[FULL_LIB, FULL_BIN, TOOL_BIN],
            "checked 6 bindings in 6 files: 0 errors",
        ),
        (&["--bin", "tool"], &[TOOL_BIN], "checked 1 binding in 1 file: 0 errors"),
        (&["--examples"], &[DEMO_EXAMPLE, MULTI_EXAMPLE], "checked 2 bindings in 3 files: 0 errors"),
        (&["--example=multi", "--tests"], &[MULTI_EXAMPLE, IT_TEST], "checked 2 bindings in 3 files: 0 errors"),
        (&["--benches"], &[SPEED_BENCH], "checked 1 binding in 1 file: 0 errors"),
        (&["--test", "it", "--bench", "speed"], &[IT_TEST, SPEED_BENCH], "checked 2 bindings in 2 files: 0 errors"),
    ];
    for (args, targets, summary) in cases {
        let list = subcommand(&dir, &[&["list"], args].concat());
        assert_eq!(list.status, 0, "{:?}: {:?}", args, list);
        assert_eq!(listed_targets(&list), targets, "{:?}", args);
        let check = subcommand(&dir, &[&["check"], args].concat());
        assert_eq!(last_line(&check.stderr), summary, "{:?}: {:?}", args, check);
    }
    // From elsewhere, through the manifest's path; paths stay relative to
    // the workspace root.
    let elsewhere =
        subcommand(dir.parent().unwrap(), &["list", "--manifest-path", &dir.join("Cargo.toml").to_string_lossy()]);
    assert_eq!(elsewhere.status, 0, "{:?}", elsewhere);
    assert_eq!(elsewhere.stdout, subcommand(&dir, &["list"]).stdout);
}

/// A module declared in a macro call's body, as crates gate modules by
/// feature, is read from the calling file and an error in it fails `check`;
/// the call's own bindings are listed marked, and the attribute goes by the
/// name a `use` gives it.
#[test]
fn modules_in_macro_calls_and_renames() {
    let dir = workspace("macros");
    let check = subcommand(&dir, &["check"]);
    assert_eq!(check.status, 1, "{:?}", check);
    assert!(check.stderr.starts_with("error: expected identifier, found keyword `type`\n --> src/fs/file.rs:4:28\n"), "{:?}", check);
    assert_eq!(last_line(&check.stderr), "checked 4 bindings in 3 files: 1 error");
    let list = subcommand(&dir, &["list"]);
    let expected = [
        "macros: lib \"macros\" (src/lib.rs)",
        "src/lib.rs:15: flush -> sync [in cfg_fs!]",
        "src/lib.rs:19: pid -> getpid",
        "src/fs/file.rs:1: fs::file::read -> read",
    ];
    assert_eq!(list.stdout.lines().collect::<Vec<_>>(), expected, "{:?}", list);
    let json = subcommand(&dir, &["list", "--message-format", "json"]);
    let lines = json_lines(&json.stdout);
    let flush = lines.iter().find(|line| line["c_name"].as_str() == Some("sync")).expect("the macro's binding");
    assert_eq!(flush["in_macro"].as_str(), Some("cfg_fs!"));
    assert_eq!(flush["rust_path"].as_str(), Some("flush"));
    let read = lines.iter().find(|line| line["c_name"].as_str() == Some("read")).expect("the module's binding");
    assert!(read.get("in_macro").is_none(), "{:?}", read);
}

/// Module trees as rustc walks them, through the subcommand: a raw module
/// name, each path `cfg_attr` may choose, the branches of `cfg_if!`, a
/// `cfg_attr`-wrapped attribute marked with its predicate, and a note for a
/// module that a macro call declares and whose file is missing, which fails nothing.
#[test]
fn module_trees_and_wrapped_attributes() {
    let dir = workspace("modules");
    let list = subcommand(&dir, &["list"]);
    assert_eq!(list.status, 0, "{:?}", list);
    let expected = [
        "modules: lib \"modules\" (src/lib.rs)",
        "src/lib.rs:18: random -> rand [cfg(unix)]",
        "src/lib.rs:23: stop -> abort",
        "src/async.rs:1: r#async::read -> aio_read",
        "src/unix.rs:1: imp::id -> getpid",
        "src/other.rs:1: imp::id -> GetCurrentProcessId",
        "src/platform_unix.rs:1: platform_unix::page_size -> sysconf",
        "src/platform_other.rs:1: platform_other::page_size -> GetSystemInfo",
    ];
    assert_eq!(list.stdout.lines().collect::<Vec<_>>(), expected);
    assert!(
        list.stderr.starts_with(
            "note: file not found for module `hidden`; create file \"src/hidden.rs\" or \"src/hidden/mod.rs\" \
             (declared in `platform::items!`, which may not keep it)\n"
        ),
        "{:?}",
        list
    );
    assert_eq!(last_line(&list.stderr), "checked 7 bindings in 6 files: 0 errors, 1 note");

    let json = subcommand(&dir, &["list", "--message-format", "json"]);
    let lines = json_lines(&json.stdout);
    let wrapped = lines.iter().find(|line| line["c_name"].as_str() == Some("rand")).expect("the wrapped binding");
    assert_eq!(wrapped["cfg"].as_str(), Some("unix"));
    let note = lines.iter().find(|line| line.get("note").is_some()).expect("the note");
    assert_eq!(note["reason"].as_str(), Some("corresponds-message"));
    assert!(note["rendered"].as_str().unwrap().starts_with("note: file not found for module `hidden`"));
    assert_eq!(lines.last().unwrap()["notes"].as_usize(), 1);

    // Coverage counts the wrapped binding's C name as bound.
    let symbols = fresh_dir("cargo-modules-symbols").join("names.txt");
    std::fs::write(&symbols, "# two of the functions\nrand\nabort  # the last\n").unwrap();
    let coverage = subcommand(&dir, &["coverage", "--symbols", &symbols.to_string_lossy()]);
    assert!(
        coverage
            .stdout
            .starts_with("bound:\nrand <- random (src/lib.rs:18) [cfg(unix)]\nabort <- stop (src/lib.rs:23)\n"),
        "{:?}",
        coverage
    );
    assert!(coverage.stdout.ends_with("bound: 2 of the library's 2 functions\n"), "{:?}", coverage);
}

#[test]
fn each_package_is_read_on_its_own_edition() {
    // The 2015 library compiles with rustc on its edition, and passes.
    let dir = workspace("workspace");
    let old = output_of(&mut rustc(&dir.join("crates/old"), "2015", "src/lib.rs"));
    assert_eq!(old.status, 0, "rustc on edition 2015: {:?}", old);
    let check = subcommand(&dir, &["check", "-p", "old"]);
    assert_eq!(check.status, 0, "{:?}", check);
    assert_eq!(check.stderr, "checked 2 bindings in 1 file: 0 errors\n");
    // The same root in a 2021 package: `async` is a keyword and the
    // anonymous parameter is refused, as rustc refuses them there.
    let rustc_2021 = output_of(&mut rustc(&dir.join("crates/old"), "2021", "src/lib.rs"));
    assert_ne!(rustc_2021.status, 0, "rustc accepts the 2015 library on 2021");
    let new_dir = dir.parent().unwrap().join("editions");
    let new = subcommand(&new_dir, &["check"]);
    assert_eq!(new.status, 1, "{:?}", new);
    assert!(
        new.stderr.contains(
            "error: expected identifier, found keyword `async`\n  --> ../workspace/crates/old/src/lib.rs:14:8\n"
        ),
        "{:?}",
        new
    );
    assert_eq!(last_line(&new.stderr), "checked 2 bindings in 1 file: 2 errors");
    // The edition cargo reports is the one the JSON messages carry.
    let cases: [(&Path, &[&str], &str); 2] = [(&dir, &["-p", "old"], "2015"), (&new_dir, &[], "2021")];
    for (dir, args, edition) in cases {
        let json = subcommand(dir, &[&["list", "--message-format", "json"], args].concat());
        let lines = json_lines(&json.stdout);
        let targets: Vec<&Value> = lines.iter().filter_map(|line| line.get("target")).collect();
        assert_eq!(targets.len(), 2, "{:?}", json);
        for target in targets {
            assert_eq!(target["edition"].as_str(), Some(edition), "{:?}", json);
        }
    }
}

/// rustc on `file` (relative to `dir`, as cargo names a member's files)
/// with the real macro.
fn rustc(dir: &Path, edition: &str, file: &str) -> Command {
    let mut flag = std::ffi::OsString::from("corresponds=");
    flag.push(macro_dylib());
    let mut command = Command::new(tool("RUSTC", "rustc"));
    command.current_dir(dir).args([
        "--edition",
        edition,
        "--crate-type",
        "lib",
        "--color",
        "never",
        "--emit",
        "metadata",
    ]);
    command.arg("--out-dir").arg(fresh_dir("cargo-rustc")).arg("--extern").arg(flag).arg(file);
    command
}

/// The messages of a rendering, each block up to its empty line.
fn blocks(text: &str) -> Vec<String> {
    text.split("\n\n").map(|block| block.trim_end_matches('\n').to_owned()).filter(|block| !block.is_empty()).collect()
}

/// A rustc error as the subcommand renders it: without the label at the
/// attribute (`in this attribute macro expansion`) and the lines shown only
/// for it (those above the error's line), nor the closing note.
fn without_rustc_notes(block: &str) -> String {
    let mut lines: Vec<&str> = block.lines().collect();
    let line_of = |header: &str| -> usize {
        let position = header.rsplit(':').nth(1).expect("a line number");
        position.parse().unwrap_or_else(|_| panic!("no line in {}", header))
    };
    let first = line_of(lines[1]);
    while lines.last().is_some_and(|line| line.trim_start().starts_with("= note") || line.trim() == "|") {
        lines.pop();
    }
    let mut kept = Vec::new();
    let mut seen_error_line = false;
    for line in lines {
        let number = line.split(" |").next().unwrap().trim();
        if line.contains("in this attribute macro expansion") {
            continue;
        }
        if let Ok(number) = number.parse::<usize>() {
            if number < first {
                continue;
            }
            seen_error_line = true;
        } else if number == "..." && !seen_error_line {
            continue;
        }
        kept.push(line);
    }
    kept.join("\n")
}

#[test]
fn errors_are_rendered_as_rustc_renders_them() {
    let dir = workspace("broken");
    let check = subcommand(&dir, &["check", "--lib"]);
    assert_eq!(check.status, 1, "{:?}", check);
    let (ours, summary) = check.stderr.rsplit_once("\n\n").expect("messages, then the summary");
    assert_eq!(summary, "checked 13 bindings in 1 file: 13 errors\n");

    let rustc = output_of(&mut rustc(&dir, "2021", "src/lib.rs"));
    let theirs: Vec<String> = blocks(&rustc.stderr)
        .iter()
        .filter(|block| block.starts_with("error: ") && !block.starts_with("error: aborting"))
        .map(|block| without_rustc_notes(block))
        .collect();
    assert_eq!(theirs.len(), 13, "rustc:\n{}", rustc.stderr);
    assert_eq!(blocks(ours), theirs, "ours:\n{}\nrustc's:\n{}", ours, rustc.stderr);
}

#[test]
fn a_missing_module_is_a_finding_with_its_source_line() {
    // Underlined over the whole item, as rustc underlines it.
    let dir = workspace("broken");
    let check = subcommand(&dir, &["check", "--bins"]);
    assert_eq!(check.status, 1, "{:?}", check);
    assert!(
        check.stderr.starts_with(
            "error: file not found for module `missing`; create file \"src/missing.rs\" or \"src/missing/mod.rs\"\n \
             --> src/main.rs:1:1\n  |\n1 | mod missing;\n  | ^^^^^^^^^^^^\n"
        ),
        "{:?}",
        check
    );
    assert_eq!(last_line(&check.stderr), "checked 1 binding in 1 file: 1 error");
    // A root that cannot be read is a finding as well.
    let manifest = dir.join("Cargo.toml");
    let text = std::fs::read_to_string(&manifest).unwrap();
    std::fs::write(&manifest, text + "\n[[bin]]\nname = \"gone\"\npath = \"src/gone.rs\"\n").unwrap();
    let gone = subcommand(&dir, &["check", "--bin", "gone"]);
    assert_eq!(gone.status, 1, "{:?}", gone);
    assert_eq!(
        gone.stderr,
        "error: couldn't read `src/gone.rs`: No such file or directory (os error 2)\n\nchecked 0 bindings in 0 files: 1 error\n"
    );
}

fn json_lines(text: &str) -> Vec<Value> {
    text.lines().map(|line| json::parse(line).unwrap_or_else(|e| panic!("not JSON: {}: {}", e, line))).collect()
}

#[test]
fn json_messages_are_one_object_a_line() {
    let dir = workspace("workspace");
    let list = subcommand(&dir, &["list", "--message-format=json"]);
    assert_eq!(list.status, 0, "{:?}", list);
    assert_eq!(list.stderr, "");
    let lines = json_lines(&list.stdout);
    assert_eq!(lines.len(), 14, "{:?}", list);
    let first = &lines[0];
    assert_eq!(first["reason"].as_str(), Some("corresponds-binding"));
    assert!(first["package_id"].as_str().unwrap().contains("full"), "{:?}", list);
    assert_eq!(first["target"]["kind"].as_array()[0].as_str(), Some("lib"));
    assert_eq!(first["target"]["name"].as_str(), Some("full"));
    assert!(first["target"]["src_path"].as_str().unwrap().ends_with("lib.rs"));
    assert_eq!(first["file"].as_str(), Some("crates/full/src/lib.rs"));
    assert_eq!(first["line"].as_usize(), 11);
    assert_eq!(first["rust_path"].as_str(), Some("Buffer::len"));
    assert_eq!(first["c_name"].as_str(), Some("strlen"));
    let proc_macro = lines.iter().find(|line| line["c_name"].as_str() == Some("strtol")).unwrap();
    assert_eq!(proc_macro["target"]["kind"].as_array()[0].as_str(), Some("proc-macro"));
    let finished = &lines[13];
    assert_eq!(finished["reason"].as_str(), Some("corresponds-finished"));
    assert_eq!(finished["success"].as_bool(), Some(true));
    assert_eq!(
        (finished["bindings"].as_usize(), finished["files"].as_usize(), finished["errors"].as_usize()),
        (13, 13, 0)
    );

    // Errors carry the walk's fields and their rendering.
    let broken = workspace("broken");
    let human = subcommand(&broken, &["check"]);
    let check = subcommand(&broken, &["check", "--message-format", "json"]);
    assert_eq!(check.status, 1, "{:?}", check);
    let lines = json_lines(&check.stdout);
    let messages: Vec<&Value> =
        lines.iter().filter(|line| line["reason"].as_str() == Some("corresponds-message")).collect();
    assert_eq!(messages.len(), 14, "{:?}", check);
    let rendered: String = messages.iter().map(|line| line["rendered"].as_str().unwrap()).collect();
    assert_eq!(format!("{}{}", rendered, last_line(&human.stderr)), human.stderr.trim_end());
    let keyword = messages[0];
    assert_eq!(keyword["file"].as_str(), Some("src/lib.rs"));
    assert_eq!(keyword["line"].as_usize(), 3);
    assert_eq!(keyword["ok"].as_bool(), Some(false));
    let error = &keyword["errors"].as_array()[0];
    assert_eq!(error["message"].as_str(), Some("expected identifier, found keyword `type`"));
    let start: Vec<usize> = error["start"].as_array().iter().map(Value::as_usize).collect();
    assert_eq!(start, [3, 15, 3, 19]);
    let module = messages[13];
    assert_eq!(module["target"]["kind"].as_array()[0].as_str(), Some("bin"));
    assert!(module["module_error"].as_str().unwrap().starts_with("file not found for module `missing`"));
    let finished = lines.last().unwrap();
    assert_eq!(finished["success"].as_bool(), Some(false));
    assert_eq!(finished["errors"].as_usize(), 14);

    // Expansions carry their tokens.
    let expand = subcommand(&dir, &["expand", "Buffer::len", "--message-format", "json"]);
    assert_eq!(expand.status, 0, "{:?}", expand);
    let lines = json_lines(&expand.stdout);
    assert_eq!(lines[0]["reason"].as_str(), Some("corresponds-expansion"));
    assert_eq!(lines[0]["file"].as_str(), Some("crates/full/src/lib.rs"));
    assert_eq!(lines[0]["ok"].as_bool(), Some(true));
    assert!(!lines[0]["tokens"].as_array().is_empty());
}

/// The subcommand with PATH holding no rustfmt: cargo named by its full path.
fn subcommand_without_rustfmt(dir: &Path, args: &[&str]) -> Run {
    let cargo = std::env::var_os("CARGO").map(PathBuf::from).or_else(|| which("cargo")).expect("cargo");
    let empty = fresh_dir("cargo-no-rustfmt");
    output_of(
        Command::new(SUBCOMMAND).current_dir(dir).env("PATH", &empty).env("CARGO", cargo).arg("corresponds").args(args),
    )
}

/// The program `name` in a directory of PATH.
fn which(name: &str) -> Option<PathBuf> {
    std::env::split_paths(&std::env::var_os("PATH").unwrap_or_default())
        .map(|dir| dir.join(name))
        .find(|path| path.is_file())
}

#[test]
fn expand_writes_one_binding_by_its_listed_path_or_all() {
    let dir = workspace("workspace");
    // Laid out by the tool itself, and by rustfmt where it is on PATH: the
    // same text here, one attribute a line and the body indented.
    let expected = "// full: lib \"full\" (crates/full/src/lib.rs)\n\
                    #[doc = \"\"]\n\
                    #[doc = \"This corresponds to [`memcmp`](https://man.example.org/docs/manmaster/man3/memcmp.html).\"]\n\
                    #[doc(alias = \"memcmp\")]\n\
                    pub(crate) fn compare(a: &[u8], b: &[u8]) -> std::cmp::Ordering {\n    a.cmp(b)\n}\n";
    let laid_out = subcommand_without_rustfmt(&dir, &["expand", "nested::deep::compare"]);
    assert_eq!((laid_out.status, laid_out.stdout.as_str()), (0, expected), "{:?}", laid_out);
    if which("rustfmt").is_some() {
        let formatted = subcommand(&dir, &["expand", "nested::deep::compare"]);
        assert_eq!((formatted.status, formatted.stdout.as_str()), (0, expected), "{:?}", formatted);
    }

    let all = subcommand(&dir, &["expand"]);
    assert_eq!(all.status, 0, "{:?}", all);
    assert_eq!(all.stdout.matches("This corresponds to").count(), 13, "{:?}", all);
    assert_eq!(all.stdout.lines().filter(|line| line.starts_with("// ")).count(), 9, "{:?}", all);
    assert_eq!(subcommand_without_rustfmt(&dir, &["expand"]).stdout, all.stdout);

    let none = subcommand(&dir, &["expand", "Buffer::length"]);
    assert_eq!(none.status, 1, "{:?}", none);
    assert_eq!(none.stdout, "");
    assert_eq!(
        none.stderr,
        "error: no binding is listed as `Buffer::length`; did you mean `Buffer::len`?\n\
         checked 13 bindings in 13 files: 1 error\n"
    );
}

/// The rustfmt first on PATH formats `expand`'s text, given the target's
/// edition and a file that it rewrites; when it fails, the tool's own layout
/// is printed.
#[cfg(unix)]
#[test]
fn expand_goes_through_the_rustfmt_on_path() {
    use std::os::unix::fs::PermissionsExt;
    let dir = workspace("workspace");
    let laid_out = subcommand_without_rustfmt(&dir, &["expand", "-p", "old"]);
    assert_eq!(laid_out.status, 0, "{:?}", laid_out);
    let cargo = std::env::var_os("CARGO").map(PathBuf::from).or_else(|| which("cargo")).expect("cargo");
    let scripts = [
        ("marks", "#!/bin/sh\necho \"// formatted: $1 $2\" >> \"$3\"\n"),
        ("fails", "#!/bin/sh\necho 'rustfmt: cannot' >&2\nexit 1\n"),
    ];
    for (name, script) in scripts {
        let bin = fresh_dir(&format!("cargo-rustfmt-{}", name));
        let program = bin.join("rustfmt");
        std::fs::write(&program, script).unwrap();
        std::fs::set_permissions(&program, std::fs::Permissions::from_mode(0o755)).unwrap();
        let run = output_of(Command::new(SUBCOMMAND).current_dir(&dir).env("PATH", &bin).env("CARGO", &cargo).args([
            "corresponds",
            "expand",
            "-p",
            "old",
        ]));
        assert_eq!(run.status, 0, "{}: {:?}", name, run);
        let expected = if name == "marks" {
            laid_out.stdout.clone() + "// formatted: --edition 2015\n"
        } else {
            laid_out.stdout.clone()
        };
        assert_eq!(run.stdout, expected, "{}: {:?}", name, run);
        // rustfmt's own complaint (such as rustup's for a toolchain without it) is no error of the run.
        assert_eq!(run.stderr, laid_out.stderr, "{}: {:?}", name, run);
    }
}

/// `expand NAME` by the whole Rust path, its last segments or a C name;
/// the path itself before the others; several of different paths listed.
#[test]
fn expand_finds_a_binding_by_path_suffix_or_c_name() {
    let dir = workspace("findings");
    let cases: [(&str, &str); 6] = [
        ("wide::length", "pub fn length(text: &[u32]) -> usize {"),
        ("strlen", "pub fn length(text: &[u8]) -> usize {"),
        ("wcslen", "pub fn length(text: &[u32]) -> usize {"),
        ("memcpy", "pub fn copy(to: &mut [u8], from: &[u8]) {"),
        ("copy", "pub fn copy(to: &mut [u8], from: &[u8]) {"),
        ("move_bytes", "pub fn move_bytes(to: &mut [u8], from: &[u8]) {"),
    ];
    for (name, signature) in cases {
        let run = subcommand_without_rustfmt(&dir, &["expand", name]);
        assert_eq!(run.status, 0, "{}: {:?}", name, run);
        assert_eq!(
            run.stdout.lines().filter(|line| line.starts_with("pub fn")).collect::<Vec<_>>(),
            [signature],
            "{}: {:?}",
            name,
            run
        );
    }
    // `length` is the last segment of two paths.
    let both = subcommand(&dir, &["expand", "length"]);
    assert_eq!((both.status, both.stdout.as_str()), (1, ""), "{:?}", both);
    assert!(
        both.stderr.contains(
            "error: `length` names 2 bindings; name the one to expand by its whole Rust path:\n  \
             src/lib.rs:13: narrow::length -> strlen  (findings: lib \"findings\" (src/lib.rs))\n  \
             src/lib.rs:21: wide::length -> wcslen  (findings: lib \"findings\" (src/lib.rs))\n"
        ),
        "{:?}",
        both
    );
    // A suffix counts at a segment's boundary only; a near name is suggested.
    let suggestions: [(&str, &str); 3] = [
        ("ength", "; did you mean `length`?"),
        ("memcopi", "; did you mean `memcopy`?"),
        ("nothing_like_it", "; `cargo corresponds list` shows the bindings' paths"),
    ];
    for (name, end) in suggestions {
        let run = subcommand(&dir, &["expand", name]);
        assert_eq!(run.status, 1, "{}: {:?}", name, run);
        assert!(
            run.stderr.contains(&format!("\nerror: no binding is listed as `{}`{}\nchecked ", name, end)),
            "{}: {:?}",
            name,
            run
        );
    }
    // In JSON, the tokens of the one named.
    let json = subcommand(&dir, &["expand", "wcslen", "--message-format", "json"]);
    let lines = json_lines(&json.stdout);
    let expansions: Vec<&Value> =
        lines.iter().filter(|line| line["reason"].as_str() == Some("corresponds-expansion")).collect();
    assert_eq!(expansions.len(), 1, "{:?}", json);
    assert_eq!(expansions[0]["line"].as_usize(), 21);
    assert!(!expansions[0]["tokens"].as_array().is_empty());
}

/// `expand NAME` ends as `expand` does: the binding named is printed though
/// another fails (whose error fails the run), and the run's last line, in
/// text and JSON, comes after a NAME that names nothing or several.
#[test]
fn expand_by_name_prints_its_binding_and_the_summary_whatever_else_fails() {
    let dir = workspace("findings");
    let lib = dir.join("src/lib.rs");
    let text = std::fs::read_to_string(&lib).unwrap();
    std::fs::write(&lib, text + "\n#[corresponds(type)]\npub fn broken() {}\n").unwrap();
    let found = subcommand_without_rustfmt(&dir, &["expand", "wcslen"]);
    assert_eq!(found.status, 1, "{:?}", found);
    assert!(found.stdout.contains("\npub fn length(text: &[u32]) -> usize {"), "{:?}", found);
    assert!(found.stderr.contains("error: expected identifier, found keyword `type`"), "{:?}", found);
    assert!(last_line(&found.stderr).starts_with("checked 7 bindings in 1 file: 1 error"), "{:?}", found);
    // A name of nothing is told beside the failure; the failed binding's own is not, its error says it all.
    let nothing = subcommand(&dir, &["expand", "nothing_like_it"]);
    assert!(nothing.stderr.contains("error: no binding is listed as `nothing_like_it`"), "{:?}", nothing);
    assert!(last_line(&nothing.stderr).starts_with("checked 7 bindings in 1 file: 2 errors"), "{:?}", nothing);
    let failed = subcommand(&dir, &["expand", "broken"]);
    assert_eq!((failed.status, failed.stdout.as_str()), (1, ""), "{:?}", failed);
    assert!(!failed.stderr.contains("no binding is listed"), "{:?}", failed);
    std::fs::write(&lib, std::fs::read_to_string(&lib).unwrap().replace("(type)", "(abs)")).unwrap();
    let cases: [(&str, &str); 3] = [
        ("nothing_like_it", "no binding is listed as `nothing_like_it`"),
        ("length", "`length` names 2 bindings"),
        ("broken", ""),
    ];
    for (name, error) in cases {
        let run = subcommand_without_rustfmt(&dir, &["expand", name]);
        let json = subcommand(&dir, &["expand", name, "--message-format", "json"]);
        let finished = json_lines(&json.stdout).pop().expect("a JSON line");
        assert_eq!(finished["reason"].as_str(), Some("corresponds-finished"), "{}: {:?}", name, json);
        assert_eq!(finished["success"].as_bool(), Some(error.is_empty()), "{}: {:?}", name, json);
        if error.is_empty() {
            assert_eq!(run.status, 0, "{}: {:?}", name, run);
            continue;
        }
        assert_eq!((run.status, json.status), (1, 1), "{}: {:?}", name, run);
        assert!(run.stderr.contains(&format!("error: {}", error)), "{}: {:?}", name, run);
        assert_eq!(last_line(&run.stderr), "checked 7 bindings in 1 file: 1 error, 1 warning", "{}: {:?}", name, run);
    }
}

/// `expand NAME` takes a raw identifier with or without its `r#`, as Rust
/// names the same item either way.
#[test]
fn expand_by_name_takes_raw_identifiers_either_way() {
    let dir = library_package(
        "cargo-raw-names",
        "pub mod r#async {\n    /// A.\n    #[corresponds::corresponds(abs)]\n    pub fn r#match() {}\n}\n\
         /// T.\n#[corresponds::corresponds(r#type)]\npub fn kind() {}\n",
    );
    let cases = [
        ("r#async::r#match", "pub fn r#match() {}"),
        ("async::match", "pub fn r#match() {}"),
        ("match", "pub fn r#match() {}"),
        ("r#match", "pub fn r#match() {}"),
        ("type", "pub fn kind() {}"),
        ("r#type", "pub fn kind() {}"),
    ];
    for (name, item) in cases {
        let run = subcommand_without_rustfmt(&dir, &["expand", name]);
        assert_eq!(run.status, 0, "{}: {:?}", name, run);
        assert_eq!(run.stdout.lines().last(), Some(item), "{}: {:?}", name, run);
    }
}

/// Warnings fail nothing unless denied: the same attribute twice (at the
/// second), and, when asked for, a binding without a doc comment.
#[test]
fn warnings_fail_only_when_denied() {
    let dir = workspace("findings");
    let twice = "warning: `corresponds(memcpy)` is already on this function: its link would be shown twice\n \
                 --> src/lib.rs:6:1\n  |\n6 | #[corresponds(memcpy)]\n  | ^^^^^^^^^^^^^^^^^^^^^^\n\n";
    let undocumented = "warning: `move_bytes` has no doc comment of its own: the lines the attribute adds keep \
                        `missing_docs` from saying so\n  --> src/lib.rs:27:1\n";
    let cases: [(&[&str], i32, bool, &str); 6] = [
        (&[], 0, false, "checked 6 bindings in 1 file: 0 errors, 1 warning"),
        (&["-W", "missing-docs"], 0, true, "checked 6 bindings in 1 file: 0 errors, 2 warnings"),
        // rustc's name of the lint, as `-W missing_docs` gives it to rustc.
        (&["-Wmissing_docs"], 0, true, "checked 6 bindings in 1 file: 0 errors, 2 warnings"),
        (&["--warn=missing-docs", "-D", "warnings"], 1, true, "checked 6 bindings in 1 file: 2 errors"),
        (&["--deny", "warnings"], 1, false, "checked 6 bindings in 1 file: 1 error"),
        (&["-Dwarnings"], 1, false, "checked 6 bindings in 1 file: 1 error"),
    ];
    for (args, status, docs, summary) in cases {
        let run = subcommand(&dir, &[&["check"], args].concat());
        assert_eq!(run.status, status, "{:?}: {:?}", args, run);
        assert_eq!(last_line(&run.stderr), summary, "{:?}: {:?}", args, run);
        let denied = status == 1;
        let (twice, undocumented) = if denied {
            (twice.replacen("warning", "error", 1), undocumented.replacen("warning", "error", 1))
        } else {
            (twice.to_owned(), undocumented.to_owned())
        };
        assert!(run.stderr.contains(&twice), "{:?}: {:?}", args, run);
        assert_eq!(run.stderr.contains(&undocumented), docs, "{:?}: {:?}", args, run);
    }
    let json = subcommand(&dir, &["check", "--message-format", "json"]);
    assert_eq!(json.status, 0, "{:?}", json);
    let lines = json_lines(&json.stdout);
    let warning = lines.iter().find(|line| line.get("warning").is_some()).expect("the warning");
    assert_eq!(warning["level"].as_str(), Some("warning"));
    assert_eq!(warning["kind"].as_str(), Some("duplicate_attribute"));
    assert_eq!(warning["at"].as_array().iter().map(Value::as_usize).collect::<Vec<_>>(), [6, 1, 6, 23]);
    let finished = lines.last().unwrap();
    assert_eq!((finished["success"].as_bool(), finished["warnings"].as_usize()), (Some(true), 1));
    for bad in [&["-D", "missing-docs"][..], &["-W", "warnings"], &["--deny"]] {
        let run = subcommand(&dir, &[&["check"], bad].concat());
        assert_eq!(run.status, 2, "{:?}: {:?}", bad, run);
    }
}

/// `-W missing-docs` warns of the public functions that rustc's
/// `missing_docs` would warn of without the attribute: a doc comment inside
/// the body (`//!`, `#![doc]`), by `include_str!` or under `cfg_attr` is one.
#[test]
fn missing_docs_warns_where_rustc_would() {
    let source = "//! The crate.\n\
                  #[corresponds::corresponds(a)]\npub fn bare() {}\n\
                  #[corresponds::corresponds(b)]\n/** Block. */\npub fn block() {}\n\
                  #[corresponds::corresponds(c)]\n#[doc = include_str!(\"lib.rs\")]\npub fn included() {}\n\
                  #[corresponds::corresponds(d)]\npub fn inner() {\n    //! Inner.\n}\n\
                  #[corresponds::corresponds(e)]\npub fn inner_attribute() {\n    #![doc = \"Inner.\"]\n    let _ = 1;\n}\n\
                  #[corresponds::corresponds(f)]\n#[cfg_attr(all(), doc = \"Chosen.\")]\npub fn chosen() {}\n\
                  #[corresponds::corresponds(g)]\npub fn body_comment() {\n    // Not a doc comment.\n}\n";
    let dir = library_package("cargo-missing-docs", source);
    // The same functions without the attribute, for rustc's own lint.
    let plain: Vec<&str> = source.lines().filter(|line| !line.starts_with("#[corresponds")).collect();
    std::fs::write(dir.join("plain.rs"), format!("#![warn(missing_docs)]\n{}\n", plain.join("\n"))).unwrap();
    std::fs::copy(dir.join("src/lib.rs"), dir.join("lib.rs")).unwrap();
    let rustc = output_of(&mut rustc(&dir, "2021", "plain.rs"));
    let theirs: Vec<String> = blocks(&rustc.stderr)
        .iter()
        .filter(|block| block.starts_with("warning: missing documentation for a function"))
        .filter_map(|block| block.split(" | pub fn ").nth(1).map(|rest| rest.split('(').next().unwrap().to_owned()))
        .collect();
    assert_eq!(theirs, ["bare", "body_comment"], "rustc:\n{}", rustc.stderr);
    let ours = subcommand(&dir, &["check", "-W", "missing-docs"]);
    assert_eq!(ours.status, 0, "{:?}", ours);
    let warned: Vec<String> = blocks(&ours.stderr)
        .iter()
        .filter(|block| block.starts_with("warning: `"))
        .map(|block| block["warning: `".len()..].split('`').next().unwrap().to_owned())
        .collect();
    assert_eq!(warned, theirs, "{:?}", ours);
}

/// A C name the library lacks gets the nearest of its names, as rustc
/// suggests one; none when nothing is near.
#[test]
fn a_missing_c_name_gets_the_nearest_one() {
    let dir = workspace("findings");
    let names = fixture("cargo/symbols").join("findings.txt");
    let run = subcommand(&dir, &["check", "--symbols", &names.to_string_lossy()]);
    assert_eq!(run.status, 1, "{:?}", run);
    assert!(
        run.stderr.contains(
            "error: the C library has no function `memcopy`; its manual link leads nowhere\n  \
             --> src/lib.rs:27:15\n   |\n27 | #[corresponds(memcopy)]\n   |               ^^^^^^^\n   |\n   \
             = help: did you mean `memcpy`?\n\n"
        ),
        "{:?}",
        run
    );
    assert!(run.stderr.contains("   |               ^^^^^\n\nchecked"), "no suggestion for `xyzzy`: {:?}", run);
    assert_eq!(run.stderr.matches("did you mean").count(), 1, "{:?}", run);
    let json = subcommand(&dir, &["check", "--symbols", &names.to_string_lossy(), "--message-format=json"]);
    let lines = json_lines(&json.stdout);
    let helps: Vec<&str> =
        lines.iter().filter_map(|line| line.get("help")).map(|help| help.as_str().unwrap()).collect();
    assert_eq!(helps, ["did you mean `memcpy`?"]);
}

/// The shared C library that libc's functions are in, as the C compiler
/// finds it.
fn libc_library() -> Option<PathBuf> {
    let output = Command::new(tool("CC", "cc")).arg("-print-file-name=libc.so.6").output().ok()?;
    let path = PathBuf::from(String::from_utf8_lossy(&output.stdout).trim());
    path.is_absolute().then_some(path)
}

#[test]
fn coverage_adds_up_symbol_files_and_libraries() {
    let dir = workspace("workspace");
    let symbols = fixture("cargo/symbols");
    let string = symbols.join("string.txt").to_string_lossy().into_owned();
    let math = symbols.join("math.nm").to_string_lossy().into_owned();
    let scope = ["-p", "full", "--lib", "--examples"];
    let both = subcommand(&dir, &[&["coverage"], &scope[..], &["--symbols", &string, "--symbols", &math]].concat());
    assert_eq!(both.status, 0, "{:?}", both);
    assert_eq!(
        both.stdout,
        "bound:\n\
         strlen <- Buffer::len (crates/full/src/lib.rs:11)\n\
         memcpy <- ffi::copy (crates/full/src/ffi.rs:3)\n\
         memset <- nested::fill (crates/full/src/nested/mod.rs:3)\n\
         memcmp <- nested::deep::compare (crates/full/src/nested/deep.rs:1)\n\
         abs <- magnitude (crates/full/examples/demo.rs:3)\n\
         atoi <- part::run (crates/full/examples/multi/part.rs:1)\n\
         unbound:\n\
         strchr\n\
         labs\n\
         bound: 6 of the library's 8 functions\n"
    );
    // With --all, the names that start with `_` count too.
    let all =
        subcommand(&dir, &[&["coverage", "--all"], &scope[..], &["--symbols", &string, "--symbols", &math]].concat());
    assert_eq!(all.status, 0, "{:?}", all);
    assert!(
        all.stdout.ends_with(
            "unbound:\nstrchr\n_string_internal\nlabs\n_math_internal\nbound: 6 of the library's 10 functions\n"
        ),
        "{:?}",
        all
    );

    // A binding whose C function neither list has is an error at its argument.
    let dead = subcommand(&dir, &["coverage", "-p", "full", "--bins", "--symbols", &string]);
    assert_eq!(dead.status, 1, "{:?}", dead);
    let no_puts = "error: the C library has no function `puts`; its manual link leads nowhere\n \
                   --> crates/full/src/main.rs:3:15\n";
    assert!(dead.stderr.contains(no_puts), "{:?}", dead);
    assert!(dead.stdout.ends_with("bound: 0 of the library's 5 functions\n"), "{:?}", dead);

    // check takes the same lists, and prints no coverage.
    let checked = subcommand(&dir, &["check", "-p", "full", "--lib", "--symbols", &string]);
    assert_eq!((checked.status, checked.stdout.as_str()), (0, ""), "{:?}", checked);
    let checked = subcommand(&dir, &["check", "-p", "full", "--bins", "--symbols", &string]);
    assert_eq!(checked.status, 1, "{:?}", checked);
    assert_eq!(last_line(&checked.stderr), "checked 2 bindings in 2 files: 2 errors");

    let json = subcommand(
        &dir,
        &[&["coverage", "--message-format", "json"], &scope[..], &["--symbols", &string, "--symbols", &math]].concat(),
    );
    let lines = json_lines(&json.stdout);
    let reasons: Vec<&str> = lines.iter().map(|line| line["reason"].as_str().unwrap()).collect();
    assert_eq!(
        reasons,
        [&["corresponds-bound"; 6][..], &["corresponds-unbound"; 2], &["corresponds-coverage", "corresponds-finished"]]
            .concat()
    );
    assert_eq!(lines[6]["uncovered"].as_str(), Some("strchr"));
    assert_eq!((lines[8]["bound"].as_usize(), lines[8]["functions"].as_usize()), (6, 8));
}

#[test]
fn coverage_reads_a_shared_library_through_nm() {
    let Some(libc) = libc_library() else {
        panic!("the C compiler names no libc.so.6");
    };
    let libc = libc.to_string_lossy().into_owned();
    let dir = workspace("workspace");
    let run = subcommand(&dir, &["coverage", "-p", "full", "--lib", "--library", &libc]);
    assert_eq!(run.status, 0, "{:?}", run);
    let bound: Vec<&str> = run.stdout.lines().skip(1).take_while(|line| *line != "unbound:").collect();
    assert_eq!(bound.len(), 4, "{:?}", run);
    let summary = last_line(&run.stdout);
    let functions: usize = summary
        .strip_prefix("bound: 4 of the library's ")
        .and_then(|rest| rest.strip_suffix(" functions"))
        .and_then(|count| count.parse().ok())
        .unwrap_or_else(|| panic!("{}", summary));
    assert!(functions > 500, "{}", summary);
    assert!(!run.stdout.lines().any(|line| line.starts_with('_')), "names with `_` are left out");

    let no_nm = output_of(Command::new(SUBCOMMAND).current_dir(&dir).env("NM", "/nonexistent/nm").args([
        "coverage",
        "--library",
        &libc,
    ]));
    assert_eq!(no_nm.status, 2, "{:?}", no_nm);
    assert!(no_nm.stderr.contains("cannot run `/nonexistent/nm`: no such program; install binutils"), "{:?}", no_nm);
    let not_a_library = subcommand(&dir, &["coverage", "--library", &dir.join("nothing.so").to_string_lossy()]);
    assert_eq!(not_a_library.status, 2, "{:?}", not_a_library);
}

#[test]
fn usage_errors_exit_with_status_2() {
    let dir = workspace("workspace");
    let cases: [&[&str]; 11] = [
        &["--bogus"],
        &["frobnicate"],
        &["-p", "nosuch"],
        &["--bin", "nosuch"],
        &["-p"],
        &["--message-format", "xml"],
        &["coverage"],
        &["expand", "a", "b"],
        &["list", "--symbols", "string.txt"],
        &["check", "--symbols", "no-such-file.txt"],
        &["--manifest-path", "no/Cargo.toml"],
    ];
    for args in cases {
        let run = subcommand(&dir, args);
        assert_eq!(run.status, 2, "{:?}: {:?}", args, run);
        assert!(run.stderr.contains("error: "), "{:?}: {:?}", args, run);
        assert_eq!(run.stdout, "", "{:?}", args);
    }
    // An option that takes one value, given twice: refused in cargo's words,
    // not handed to cargo metadata twice.
    for args in
        [&["--color", "never", "--color", "always"][..], &["--manifest-path", "Cargo.toml", "--manifest-path=x"]]
    {
        let cargo = output_of(support::cargo().current_dir(&dir).arg("check").args(args));
        let run = subcommand(&dir, args);
        assert_eq!(run.status, 2, "{:?}: {:?}", args, run);
        assert_eq!(run.stderr.lines().next(), cargo.stderr.lines().next(), "{:?}: {:?}", args, run);
        assert!(!run.stderr.contains("cargo metadata"), "{:?}: {:?}", args, run);
    }
    // Outside any package.
    let outside = std::env::temp_dir().join(format!("corresponds-no-package-{}", std::process::id()));
    std::fs::create_dir_all(&outside).unwrap();
    let run = subcommand(&outside, &["check"]);
    let _ = std::fs::remove_dir_all(&outside);
    assert_eq!(run.status, 2, "{:?}", run);
    // Without cargo.
    let run = output_of(Command::new(SUBCOMMAND).current_dir(&dir).env("CARGO", "/nonexistent/cargo").arg("check"));
    assert_eq!(run.status, 2, "{:?}", run);
    assert!(run.stderr.contains("cannot run `/nonexistent/cargo`"), "{:?}", run);
}

#[test]
fn help_and_version_and_a_direct_run() {
    let dir = workspace("workspace");
    let help = subcommand(&dir, &["--help"]);
    assert_eq!(help.status, 0, "{:?}", help);
    for word in ["check", "list", "expand", "coverage", "--message-format", "--library", "Exit status"] {
        assert!(help.stdout.contains(word), "{} not in the help", word);
    }
    let version = subcommand(&dir, &["-V"]);
    assert_eq!(version.stdout, format!("cargo-corresponds {}\n", env!("CARGO_PKG_VERSION")));
    // Run as `cargo-corresponds list`, without cargo's `corresponds`.
    let direct = output_of(Command::new(SUBCOMMAND).current_dir(&dir).arg("list"));
    assert_eq!(direct.stdout, subcommand(&dir, &["list"]).stdout);
}

/// What cargo itself chose for `cargo check ARGS` in `dir`: its exit
/// status, its messages (errors, warnings and their help, without its
/// status lines) and the targets it checked, as `KIND NAME` (`lib` for
/// every library kind), with their packages.
struct CargoChoice {
    status: i32,
    messages: String,
    targets: Vec<String>,
    packages: Vec<String>,
}

fn cargo_check(dir: &Path, target_dir: &Path, args: &[&str]) -> CargoChoice {
    let run = output_of(
        support::cargo()
            .current_dir(dir)
            .args(["check", "--offline", "--message-format=json", "--color=never", "--target-dir"])
            .arg(target_dir)
            .args(args),
    );
    let is_status = |line: &&str| {
        let word = line.trim_start();
        line.starts_with(' ') && word.chars().next().is_some_and(|c| c.is_ascii_uppercase())
    };
    let messages: Vec<&str> = run.stderr.lines().filter(|line| !is_status(line)).collect();
    let mut targets = Vec::new();
    let mut packages = Vec::new();
    for line in json_lines(&run.stdout) {
        if line["reason"].as_str() != Some("compiler-artifact") {
            continue;
        }
        let kind = line["target"]["kind"].as_array()[0].as_str().unwrap().to_owned();
        let kind = if kind.ends_with("lib") || kind == "proc-macro" { "lib".to_owned() } else { kind };
        targets.push(format!("{} {}", kind, line["target"]["name"].as_str().unwrap()));
        // `path+file:///…/NAME#VERSION`: the fixture's directories are named as their packages.
        let id = line["package_id"].as_str().unwrap();
        packages.push(id.rsplit('/').next().unwrap().split('#').next().unwrap().to_owned());
    }
    for list in [&mut targets, &mut packages] {
        list.sort();
        list.dedup();
    }
    CargoChoice { status: run.status, messages: messages.join("\n"), targets, packages }
}

/// The targets a listing names, as `KIND NAME`, and their packages.
fn listed_choice(run: &Run) -> (Vec<String>, Vec<String>) {
    let mut targets = Vec::new();
    let mut packages = Vec::new();
    for title in listed_targets(run) {
        let (package, rest) = title.split_once(": ").unwrap();
        let (kind, rest) = rest.split_once(" \"").unwrap();
        targets.push(format!("{} {}", kind, rest.split('"').next().unwrap()));
        packages.push(package.to_owned());
    }
    for list in [&mut targets, &mut packages] {
        list.sort();
        list.dedup();
    }
    (targets, packages)
}

/// Packages and targets chosen as cargo chooses them, compared with what
/// cargo itself checks for the same arguments: in a member's directory that
/// member, at the root the default members, `-p` with names, versions and
/// globs, `--workspace` and `--exclude`, the target filters; and every
/// choice that matches nothing refused in cargo's words, with its help.
#[test]
fn packages_and_targets_are_chosen_as_cargo_chooses_them() {
    let dir = workspace("selection");
    let target_dir = fresh_dir("cargo-selection-target");
    // `cargo check` checks only libraries and binaries unless told more, and
    // reads its `--tests` as every target with tests: those are compared by
    // package, the filters that mean the same to both by target.
    let by_package: [(&str, &[&str]); 20] = [
        ("", &[]),
        ("", &["--workspace", "--exclude", "zz", "--exclude", "aa", "--exclude", "q*", "--exclude", "b*"]),
        ("", &["--workspace", "--exclude", "beta", "-p", "nosuch"]),
        // A kind taken whole makes cargo pass over the names of that kind.
        ("", &["-p", "gamma", "--tests", "--test", "nosuch"]),
        ("", &["-p=gamma"]),
        ("", &["-pbeta"]),
        ("beta/src/bin", &[]),
        ("gamma", &["--manifest-path", "../delta/Cargo.toml"]),
        ("", &["--workspace"]),
        ("", &["--all"]),
        ("", &["--workspace", "--exclude", "beta", "--exclude", "g*"]),
        ("", &["--workspace", "--exclude", "nosuch", "--exclude", "q*"]),
        ("", &["-p", "gamma@0.2"]),
        ("", &["-p", "gamma@0.2.0", "-p", "beta"]),
        ("", &["-p", "gamma:0.2.0"]),
        ("", &["-p", "delta@0.1.0-rc.1"]),
        ("", &["-p", "delta@0.1.0-rc.1+b5"]),
        ("", &["-p", "[bd]e*"]),
        ("alpha", &["-p", "delta", "--workspace"]),
        ("", &["-p", "alpha", "--bins"]),
    ];
    let by_target: [(&str, &[&str]); 8] = [
        ("", &["--workspace", "--lib"]),
        ("", &["-p", "beta", "--bins", "--bin", "nosuch"]),
        ("", &["-p", "gamma", "--all-targets", "--example", "nosuch"]),
        ("", &["--workspace", "--bins"]),
        ("", &["-p", "gamma", "--all-targets"]),
        ("", &["--workspace", "--example", "demo", "--bin", "tool"]),
        ("beta", &["--bin", "tool"]),
        ("", &["-p", "alpha", "--bins", "--examples"]),
    ];
    let refused: [(&str, &[&str]); 30] = [
        ("", &["-p", "nosuch"]),
        // A missing target is told of in the package as -p writes it.
        ("", &["-p", "g*", "--bin", "beta"]),
        ("", &["-p", "beta@0.1.0", "--bin", "nosuch"]),
        ("", &["-p", "alpha", "-p", "alpha", "--bin", "nosuch"]),
        // With --workspace, cargo still looks for what -p names.
        ("", &["--workspace", "-p", "nosuch", "-p", "alph", "-p", "zz*"]),
        ("", &["--workspace", "-p", "alpha", "-p", "zz*"]),
        ("", &["--workspace", "-p", "1x"]),
        ("", &["-p", "alph"]),
        ("", &["-p", "gamma@0.3.0"]),
        ("", &["-p", "gamma@9"]),
        ("", &["-p", "zz*", "-p", "nosuch", "-p", "y?"]),
        ("", &["--exclude", "beta"]),
        ("", &["-p", "beta", "--lib"]),
        ("", &["-p", "beta", "-p", "delta", "--lib"]),
        ("", &["-p", "beta", "--bin", "tol"]),
        ("", &["-p", "beta", "--bin", "nosuch"]),
        ("", &["-p", "delta", "-p", "beta", "--bin", "nosuch"]),
        ("", &["--workspace", "--example", "nosuch"]),
        ("", &["--test", "it"]),
        ("", &["-p", "alpha", "--example", "demo"]),
        ("", &["-p", "beta", "--bin", "delta"]),
        ("", &["-p", "a.b"]),
        ("", &["-p", "1x"]),
        ("", &["-p", "gamma@1.x"]),
        ("", &["-p", "gamma@0.2-pre"]),
        ("", &["-p", "delta@0.1.0"]),
        ("", &["-p", "delta@0.1"]),
        ("", &["-p", "delta@0.1.0-rc.1+b6"]),
        ("", &["--workspace", "--exclude", "*"]),
        ("../modules", &["--workspace", "--exclude", "modules"]),
    ];
    // cargo's --tests and --benches take a library's and binaries' own
    // tests and benchmarks, which are read as the library and binaries: no
    // filter is idle where there are some, though no target is listed.
    let messages_only: [(&str, &[&str]); 3] = [
        ("", &["-p", "alpha", "--tests"]),
        ("", &["-p", "beta", "--benches"]),
        ("", &["-p", "alpha", "--bins", "--examples", "--tests"]),
    ];
    for (at, args) in messages_only {
        let cargo = cargo_check(&dir.join(at), &target_dir, args);
        let ours = subcommand(&dir.join(at), &[&["list"], args].concat());
        assert_eq!((ours.status, cargo.status), (0, 0), "{:?}: {:?}", args, ours);
        assert_eq!(ours.stderr, format!("{}checked 0 bindings in 0 files: 0 errors\n", cargo.messages), "{:?}", args);
    }
    let cases = by_package
        .iter()
        .map(|(at, args)| (*at, *args, false))
        .chain(by_target.iter().map(|(at, args)| (*at, *args, true)))
        .chain(refused.iter().map(|(at, args)| (*at, *args, true)));
    for (at, args, compare_targets) in cases {
        let here = dir.join(at);
        let mut cargo = cargo_check(&here, &target_dir, args);
        // cargo checks a package's library for its other targets too.
        if !args.contains(&"--lib") && !args.contains(&"--all-targets") {
            cargo.targets.retain(|target| !target.starts_with("lib "));
        }
        let ours = subcommand(&here, &[&["list"], args].concat());
        let our_messages: Vec<&str> = ours.stderr.lines().filter(|line| !line.starts_with("checked ")).collect();
        assert_eq!(our_messages.join("\n"), cargo.messages, "{} {:?}: {:?}", at, args, ours);
        if cargo.status != 0 {
            assert_eq!((ours.status, ours.stdout.as_str()), (2, ""), "{} {:?}: {:?}", at, args, ours);
            continue;
        }
        assert_eq!(ours.status, 0, "{} {:?}: {:?}", at, args, ours);
        let (targets, packages) = listed_choice(&ours);
        assert_eq!(packages, cargo.packages, "{} {:?}: {:?}", at, args, ours);
        if compare_targets {
            assert_eq!(targets, cargo.targets, "{} {:?}: {:?}", at, args, ours);
        }
    }
}

/// Package ID specifications in cargo's URL form (`[KIND+]URL[#NAME][@VERSION]`,
/// the name the URL's last segment unless the fragment gives one), and the
/// specifications cargo refuses before it looks for a package, compared
/// with what cargo checks and says for the same arguments.
#[test]
fn package_id_specifications_are_read_as_cargo_reads_them() {
    let dir = workspace("selection");
    let target_dir = fresh_dir("cargo-selectors-target");
    let url = format!("file://{}", dir.display());
    let selectors = [
        format!("{}/beta#beta@0.1.0", url),
        format!("{}/beta#beta:0.1", url),
        format!("{}/beta#0.1", url),
        format!("path+{}/gamma", url),
        format!("path+{}/delta#delta@0.1.0-rc.1", url),
        format!("registry+{}/beta", url),
        format!("{}/beta#0.3", url),
        format!("{}/beta/#beta", url),
        format!("{}/alpha#beta", url),
        format!("{}/alpha#betta@0.1.0", url),
        format!("{}/beta#1.x", url),
        "https://example.invalid/beta#beta@0.1.0".to_owned(),
        "file://".to_owned(),
        "beta/src".to_owned(),
        "./alpha".to_owned(),
        "beta@0.1.0@".to_owned(),
        "-beta".to_owned(),
        "bet[".to_owned(),
    ];
    for selector in selectors.iter().map(String::as_str).chain(["a**", "**a", "b*****", "x[!]]", "[!]"]) {
        let package = format!("--package={}", selector);
        let cargo = cargo_check(&dir, &target_dir, &[&package]);
        // cargo's messages whole, its status lines left out by --quiet.
        let quiet = output_of(
            support::cargo()
                .current_dir(&dir)
                .args(["check", "--offline", "--quiet", "--color=never", "--target-dir"])
                .arg(&target_dir)
                .arg(&package),
        );
        let ours = subcommand(&dir, &["list", "--quiet", &package]);
        assert_eq!(ours.stderr, quiet.stderr, "{}: {:?}", selector, ours);
        if cargo.status != 0 {
            assert_eq!((ours.status, ours.stdout.as_str()), (2, ""), "{}: {:?}", selector, ours);
            continue;
        }
        assert_eq!(ours.status, 0, "{}: {:?}", selector, ours);
        assert_eq!(listed_choice(&ours).1, cargo.packages, "{}: {:?}", selector, ours);
    }
}

/// Run in a member's directory, or with its manifest, `check` reads that
/// member alone: another member's error does not fail it.
#[test]
fn a_members_own_directory_checks_that_member() {
    let dir = workspace("workspace");
    let old = dir.join("crates/old/src/lib.rs");
    let text = std::fs::read_to_string(&old).unwrap();
    std::fs::write(&old, text + "\n#[corresponds(type)]\nfn broken() {}\n").unwrap();
    let full_only = "checked 10 bindings in 11 files: 0 errors\n";
    let inside = subcommand(&dir.join("crates/full/src/nested"), &["check"]);
    assert_eq!((inside.status, inside.stderr.as_str()), (0, full_only), "{:?}", inside);
    let manifest = dir.join("crates/full/Cargo.toml");
    let by_manifest = subcommand(&dir, &["check", "--manifest-path", &manifest.to_string_lossy()]);
    assert_eq!((by_manifest.status, by_manifest.stderr.as_str()), (0, full_only), "{:?}", by_manifest);
    // The root of a workspace without default members: every member.
    let root = subcommand(&dir, &["check"]);
    assert_eq!(root.status, 1, "{:?}", root);
    assert!(root.stderr.contains("--> crates/old/src/lib.rs:"), "{:?}", root);
    // `--workspace` from a member: every member again.
    let all = subcommand(&dir.join("crates/full"), &["check", "--workspace"]);
    assert_eq!((all.status, all.stderr.clone()), (1, root.stderr), "{:?}", all);
}

/// The lines rustc shows for each missing or circular module file: its
/// place and the module item underlined whole, as rustc underlines it
/// (`pub`, spaces and all, its attributes left out).
#[test]
fn a_module_that_cannot_be_read_is_underlined_whole_as_rustc_does() {
    let dir = library_package(
        "cargo-module-items",
        "pub mod back;\nmod gone;\npub(crate) mod  spaced ;\n#[cfg(all())]\npub mod\n    attributed;\n",
    );
    std::fs::write(dir.join("src/back.rs"), "#[path = \"lib.rs\"]\npub mod  again ;\n").unwrap();
    // The lines after the message, without its footer, in order of place.
    let places = |text: &str| -> Vec<String> {
        let mut places: Vec<String> = blocks(text)
            .iter()
            .filter(|block| block.starts_with("error") && block.contains(" --> "))
            .map(|block| {
                let mut lines: Vec<&str> =
                    block.lines().skip(1).filter(|line| !line.trim_start().starts_with("= ")).collect();
                while lines.last().is_some_and(|line| line.trim() == "|") {
                    lines.pop();
                }
                lines.join("\n")
            })
            .collect();
        places.sort();
        places
    };
    let ours = subcommand(&dir, &["check"]);
    assert_eq!(ours.status, 1, "{:?}", ours);
    let rustc = output_of(&mut rustc(&dir, "2021", "src/lib.rs"));
    let theirs = places(&rustc.stderr);
    assert_eq!(theirs.len(), 4, "rustc:\n{}", rustc.stderr);
    assert_eq!(places(&ours.stderr), theirs, "ours:\n{}\nrustc's:\n{}", ours.stderr, rustc.stderr);
}

/// Text without its escape sequences.
fn without_colours(text: &str) -> String {
    let mut out = String::new();
    let mut rest = text;
    while let Some(start) = rest.find('\x1b') {
        out.push_str(&rest[..start]);
        let end = rest[start..].find('m').map_or(rest.len(), |end| start + end + 1);
        rest = &rest[end..];
    }
    out + rest
}

/// rustc's coloured error as the subcommand renders it: the lines that the
/// plain comparison keeps, with their escape sequences.
fn coloured_without_rustc_notes(block: &str) -> String {
    let kept = without_rustc_notes(&without_colours(block));
    let mut kept_lines = kept.lines().peekable();
    let mut out = Vec::new();
    for line in block.lines() {
        if kept_lines.peek() == Some(&without_colours(line).as_str()) {
            out.push(line);
            kept_lines.next();
        }
    }
    out.join("\n")
}

/// `--color always`, `CARGO_TERM_COLOR=always` and a terminal under `auto`
/// give rustc's own escape sequences, byte for byte; a pipe gets none.
#[test]
fn errors_are_coloured_as_rustc_colours_them_on_a_terminal() {
    let dir = workspace("broken");
    let ours = subcommand(&dir, &["check", "--color", "always"]);
    assert_eq!(ours.status, 1, "{:?}", ours);
    let (messages, summary) = ours.stderr.rsplit_once("\n\n").expect("messages, then the summary");
    assert_eq!(summary, "checked 14 bindings in 2 files: 14 errors\n");
    let rustc = rustc(&dir, "2021", "src/lib.rs");
    let args: Vec<std::ffi::OsString> =
        rustc.get_args().map(|arg| if arg == "never" { "always".into() } else { arg.to_owned() }).collect();
    let mut coloured = Command::new(rustc.get_program());
    coloured.current_dir(&dir).args(args);
    let rustc = output_of(&mut coloured);
    let theirs: Vec<String> = blocks(&rustc.stderr)
        .iter()
        .filter(|block| without_colours(block).starts_with("error: ") && !block.contains("aborting"))
        .map(|block| coloured_without_rustc_notes(block))
        .collect();
    assert_eq!(theirs.len(), 13, "rustc:\n{}", rustc.stderr);
    let ours = blocks(messages);
    assert_eq!(ours[..13], theirs[..], "ours:\n{}\nrustc's:\n{}", messages, rustc.stderr);
    // The missing module's error, which rustc's run stops before.
    assert!(ours[13].starts_with("\x1b[1m\x1b[91merror\x1b[0m\x1b[1m: file not found for module"), "{}", ours[13]);
    assert_eq!(without_colours(messages), subcommand(&dir, &["check"]).stderr.rsplit_once("\n\n").unwrap().0);

    let by_variable =
        output_of(Command::new(SUBCOMMAND).current_dir(&dir).env("CARGO_TERM_COLOR", "always").arg("check"));
    assert_eq!(by_variable.stderr, format!("{}\n\n{}", messages, summary));
    let piped = subcommand(&dir, &["check", "--color=auto"]);
    assert!(!piped.stderr.contains('\x1b'), "{:?}", piped);
    let never = output_of(
        Command::new(SUBCOMMAND).current_dir(&dir).env("CARGO_TERM_COLOR", "always").args(["check", "--color=never"]),
    );
    assert!(!never.stderr.contains('\x1b'), "{:?}", never);

    // On a terminal (util-linux's `script` gives it one), `auto` colours:
    // one that says it can, whatever the test's own environment says.
    let terminal = output_of(
        Command::new("script")
            .current_dir(&dir)
            .env("TERM", "xterm")
            .env_remove("NO_COLOR")
            .env_remove("CLICOLOR")
            .args(["-qec"])
            .arg(format!("{} corresponds check 2>&1", SUBCOMMAND))
            .arg("/dev/null"),
    );
    assert_eq!(terminal.stdout.replace("\r\n", "\n"), format!("{}\n\n{}", messages, summary), "{:?}", terminal);
}

/// Under `--color auto` the conventions cargo keeps: NO_COLOR takes the
/// colours off a terminal, CLICOLOR_FORCE puts them on a pipe, TERM=dumb
/// has none; `--color` itself wins. Compared with cargo's own error.
#[test]
fn colour_variables_are_read_as_cargo_reads_them() {
    let dir = workspace("selection");
    // The variables set, the arguments, and whether standard error is a terminal.
    type Case<'a> = (&'a [(&'a str, &'a str)], &'a [&'a str], bool);
    let cases: [Case; 12] = [
        (&[("TERM", "dumb"), ("CLICOLOR", "")], &[], true),
        (&[("TERM", "dumb"), ("CI", "")], &[], true),
        (&[("NO_COLOR", "1")], &[], true),
        (&[("NO_COLOR", "")], &[], true),
        (&[("CLICOLOR_FORCE", "1")], &[], false),
        (&[("CLICOLOR_FORCE", "")], &[], false),
        (&[("CLICOLOR_FORCE", "0")], &[], false),
        (&[("TERM", "")], &[], true),
        (&[("CLICOLOR_FORCE", "1"), ("NO_COLOR", "1")], &[], false),
        (&[("CLICOLOR", "0")], &[], true),
        (&[("TERM", "dumb")], &[], true),
        (&[("NO_COLOR", "1")], &["--color", "always"], false),
    ];
    let cargo = which_cargo();
    for (variables, args, terminal) in cases {
        let mut runs = Vec::new();
        for program in [
            vec![cargo.to_string_lossy().into_owned(), "check".to_owned()],
            vec![SUBCOMMAND.to_owned(), "corresponds".to_owned()],
        ] {
            let words: Vec<String> = program
                .into_iter()
                .chain(args.iter().map(|a| a.to_string()))
                .chain(["-p".to_owned(), "nosuch".to_owned()])
                .collect();
            let mut command = if terminal {
                let mut script = Command::new("script");
                script.args(["-qec"]).arg(format!("{} 2>&1", words.join(" "))).arg("/dev/null");
                script
            } else {
                let mut direct = Command::new(&words[0]);
                direct.args(&words[1..]);
                direct
            };
            command.current_dir(&dir).env_remove("NO_COLOR").env_remove("CLICOLOR_FORCE").env_remove("CLICOLOR");
            command.env_remove("CARGO_TERM_COLOR").env("TERM", "xterm").envs(variables.iter().copied());
            let run = output_of(&mut command);
            runs.push(run.stdout + &run.stderr);
        }
        assert!(runs[0].contains("did not match any packages"), "{:?}: {}", variables, runs[0]);
        assert_eq!(
            runs[1].contains('\x1b'),
            runs[0].contains('\x1b'),
            "{:?} {:?}:\n{}\ncargo's:\n{}",
            variables,
            args,
            runs[1],
            runs[0]
        );
    }
}

/// cargo's treatment of bad input: a file that cannot be read or names no
/// function is one line and exit status 2, without the usage; `help` is a
/// command; -q leaves out the summary, -v shows what runs; `--offline`,
/// `--locked`, `--frozen` and `--color` reach `cargo metadata`.
#[test]
fn bad_input_help_and_the_console_options() {
    let dir = workspace("workspace");
    let symbols = fixture("cargo/symbols");
    let empty = symbols.join("empty.txt").to_string_lossy().into_owned();
    let string = symbols.join("string.txt").to_string_lossy().into_owned();
    let comments = fresh_dir("cargo-comments").join("comments.txt");
    std::fs::write(&comments, "# no names here\n\n   # nor here\n").unwrap();
    let comments = comments.to_string_lossy().into_owned();
    let missing = dir.join("no-such.txt").to_string_lossy().into_owned();
    let cases: [(&[&str], String); 5] = [
        (&["check", "--symbols", &empty], format!("error: {} lists no functions\n", empty)),
        (
            &["coverage", "--symbols", &string, "--symbols", &comments],
            format!("error: {} lists no functions\n", comments),
        ),
        (
            &["coverage", "--symbols", &missing],
            format!("error: couldn't read `{}`: No such file or directory (os error 2)\n", missing),
        ),
        (
            &["check", "--symbols", &symbols.to_string_lossy()],
            format!("error: couldn't read `{}`: Is a directory (os error 21)\n", symbols.display()),
        ),
        (&["-p", "nosuch"], "error: package ID specification `nosuch` did not match any packages\n".to_owned()),
    ];
    for (args, stderr) in cases {
        let run = subcommand(&dir, args);
        assert_eq!((run.status, run.stdout.as_str(), run.stderr.as_str()), (2, "", stderr.as_str()), "{:?}", args);
    }
    // A manifest that cargo cannot read: cargo's own words, and no line more.
    let no_manifest = dir.join("nowhere/Cargo.toml").to_string_lossy().into_owned();
    let directory = dir.to_string_lossy().into_owned();
    for manifest in [&no_manifest, &directory] {
        let cargo = output_of(support::cargo().current_dir(&dir).args(["check", "--manifest-path", manifest]));
        assert_eq!(cargo.status, 101, "{:?}", cargo);
        let run = subcommand(&dir, &["check", "--manifest-path", manifest]);
        assert_eq!(
            (run.status, run.stdout.as_str(), run.stderr.as_str()),
            (2, "", cargo.stderr.as_str()),
            "{}",
            manifest
        );
    }
    // A malformed command line still gets the usage after its error.
    let unknown = subcommand(&dir, &["--bogus"]);
    assert!(unknown.stderr.starts_with("error: unexpected argument --bogus\n\nusage: "), "{:?}", unknown);

    let help = subcommand(&dir, &["help"]);
    assert_eq!((help.status, help.stdout.as_str()), (0, subcommand(&dir, &["--help"]).stdout.as_str()));
    let list_help = subcommand(&dir, &["help", "list"]);
    assert_eq!(list_help.status, 0, "{:?}", list_help);
    assert!(list_help.stdout.starts_with("usage: cargo corresponds list [OPTIONS]\n"), "{:?}", list_help);
    assert_eq!(subcommand(&dir, &["list", "--help"]).stdout, list_help.stdout);
    assert!(!list_help.stdout.contains("Commands:"), "{:?}", list_help);
    let no_topic = subcommand(&dir, &["help", "frobnicate"]);
    assert_eq!(no_topic.status, 2, "{:?}", no_topic);
    assert!(no_topic.stderr.starts_with("error: unknown command frobnicate"), "{:?}", no_topic);

    let quiet = subcommand(&dir, &["check", "-q", "-p", "old"]);
    assert_eq!((quiet.status, quiet.stdout.as_str(), quiet.stderr.as_str()), (0, "", ""), "{:?}", quiet);
    let quiet_warning = subcommand(&dir, &["list", "-q", "-p", "old", "--bins"]);
    assert_eq!(quiet_warning.stderr, "", "{:?}", quiet_warning);
    let verbose = subcommand(&dir, &["check", "-v", "-p", "old"]);
    let lines: Vec<&str> = verbose.stderr.lines().collect();
    assert_eq!(lines.len(), 3, "{:?}", verbose);
    assert!(lines[0].starts_with("     Running `") && lines[0].ends_with(" metadata --no-deps --format-version 1`"));
    assert_eq!(lines[1], format!("    Checking {}", OLD_LIB));
    let both = subcommand(&dir, &["check", "-q", "-v"]);
    assert_eq!(both.status, 2, "{:?}", both);

    // What cargo metadata is given: a stand-in that records its arguments,
    // then runs cargo.
    let bin = fresh_dir("cargo-recording");
    let log = bin.join("arguments.txt");
    let recorder = bin.join("cargo");
    std::fs::write(
        &recorder,
        format!("#!/bin/sh\necho \"$@\" >> '{}'\nexec '{}' \"$@\"\n", log.display(), which_cargo().display()),
    )
    .unwrap();
    make_executable(&recorder);
    let recorded = output_of(Command::new(SUBCOMMAND).current_dir(&dir).env("CARGO", &recorder).args([
        "check",
        "--offline",
        "--locked",
        "--frozen",
        "--color",
        "never",
        "-p",
        "old",
    ]));
    assert_eq!(recorded.status, 0, "{:?}", recorded);
    assert_eq!(
        std::fs::read_to_string(&log).unwrap(),
        "metadata --no-deps --format-version 1 --offline --locked --frozen --color=never\n"
    );
}

fn which_cargo() -> PathBuf {
    let cargo = PathBuf::from(tool("CARGO", "cargo"));
    if cargo.is_absolute() {
        return cargo;
    }
    std::env::split_paths(&std::env::var_os("PATH").unwrap_or_default())
        .map(|dir| dir.join(&cargo))
        .find(|path| path.is_file())
        .expect("cargo on PATH")
}

#[cfg(unix)]
fn make_executable(path: &Path) {
    use std::os::unix::fs::PermissionsExt;
    std::fs::set_permissions(path, std::fs::Permissions::from_mode(0o755)).unwrap();
}

/// A program that is not there is told apart from one that ran and exited
/// with status 127, as a shell's "not found" would.
#[test]
fn a_missing_cargo_is_told_apart_from_status_127() {
    let dir = workspace("workspace");
    let missing = output_of(Command::new(SUBCOMMAND).current_dir(&dir).env("CARGO", "/nonexistent/cargo").arg("check"));
    assert_eq!(missing.status, 2, "{:?}", missing);
    assert_eq!(
        missing.stderr,
        "error: cannot run `/nonexistent/cargo`: no such program; put cargo on PATH or set CARGO to its path\n"
    );
    let bin = fresh_dir("cargo-127");
    let exits_127 = bin.join("cargo");
    std::fs::write(&exits_127, "#!/bin/sh\nexit 127\n").unwrap();
    make_executable(&exits_127);
    let ran = output_of(Command::new(SUBCOMMAND).current_dir(&dir).env("CARGO", &exits_127).arg("check"));
    assert_eq!(ran.status, 2, "{:?}", ran);
    assert_eq!(
        ran.stderr,
        format!("error: `{} metadata --no-deps --format-version 1` failed with exit status 127\n", exits_127.display())
    );
}

/// A dependent that uses the attribute builds the core alone: the
/// subcommand's sources are compiled only for the feature `cli`.
#[test]
fn a_dependent_compiles_no_subcommand_sources() {
    let target_dir = fresh_dir("cargo-dependent");
    let build = output_of(
        support::cargo()
            .current_dir(manifest_dir().join("example"))
            .args(["build", "--quiet", "--message-format=json", "--target-dir"])
            .arg(&target_dir),
    );
    assert_eq!(build.status, 0, "{:?}", build);
    let out_dirs: Vec<PathBuf> = json_lines(&build.stdout)
        .iter()
        .filter(|line| line["reason"].as_str() == Some("build-script-executed"))
        .filter(|line| line["package_id"].as_str().is_some_and(|id| id.contains("corresponds")))
        .map(|line| PathBuf::from(line["out_dir"].as_str().unwrap()))
        .collect();
    assert_eq!(out_dirs.len(), 1, "{:?}", build);
    let files: Vec<String> = std::fs::read_dir(&out_dirs[0])
        .unwrap()
        .map(|entry| entry.unwrap().file_name().to_string_lossy().into_owned())
        .collect();
    assert!(files.iter().any(|file| file.starts_with("libcorresponds_core")), "{:?}", files);
    let cli: Vec<&String> = files.iter().filter(|file| file.contains("cli")).collect();
    assert!(cli.is_empty(), "a dependent's build compiled {:?}", cli);
}

/// `cargo install --path PACKAGE --features cli` into a fresh root; the
/// PATH that puts the root's bin directory first.
fn install(package: &Path, label: &str) -> std::ffi::OsString {
    let root = fresh_dir(label);
    let install = output_of(
        support::cargo()
            .args(["install", "--quiet", "--features", "cli", "--path"])
            .arg(package)
            .arg("--root")
            .arg(&root)
            .arg("--target-dir")
            .arg(root.join("target")),
    );
    assert_eq!(install.status, 0, "cargo install failed: {:?}", install);
    let bin = root.join("bin");
    assert!(bin.join("cargo-corresponds").is_file(), "nothing installed in {}", bin.display());
    let mut path = std::ffi::OsString::from(&bin);
    path.push(":");
    path.push(std::env::var_os("PATH").unwrap_or_default());
    path
}

/// `cargo corresponds ARGS...` in `dir`, cargo finding the subcommand on `path`.
fn through_cargo(dir: &Path, path: &std::ffi::OsStr, args: &[&str]) -> Run {
    output_of(Command::new(tool("CARGO", "cargo")).current_dir(dir).env("PATH", path).arg("corresponds").args(args))
}

/// Installed from this repository, then run as a user runs it.
#[test]
fn installed_subcommand_runs_through_cargo() {
    let path = install(&manifest_dir(), "cargo-install");
    let dir = workspace("workspace");
    let check = through_cargo(&dir, &path, &["check"]);
    assert_eq!(check.status, 0, "{:?}", check);
    assert_eq!(check.stderr, "checked 13 bindings in 13 files: 0 errors\n");
    let list = through_cargo(&dir, &path, &["list", "-p", "old"]);
    assert_eq!(
        list.stdout,
        format!(
            "{}\ncrates/old/src/lib.rs:7: Stream::read -> read\ncrates/old/src/lib.rs:13: async -> aio_read\n",
            OLD_LIB
        )
    );
    let failing = through_cargo(&workspace("broken"), &path, &["check"]);
    assert_eq!(failing.status, 1, "{:?}", failing);
}

/// Installed from the packaged crate alone, as from the registry.
#[test]
fn packaged_crate_installs_the_subcommand() {
    let work = fresh_dir("cargo-package");
    let package = output_of(
        support::cargo()
            .current_dir(manifest_dir())
            .args(["package", "--allow-dirty", "--no-verify", "--quiet", "--target-dir"])
            .arg(work.join("target")),
    );
    assert_eq!(package.status, 0, "cargo package failed: {:?}", package);
    let name = format!("corresponds-{}", env!("CARGO_PKG_VERSION"));
    let crate_file = work.join("target").join("package").join(format!("{}.crate", name));
    let untar = output_of(Command::new("tar").arg("-xzf").arg(&crate_file).arg("-C").arg(&work));
    assert_eq!(untar.status, 0, "cannot unpack {}: {:?}", crate_file.display(), untar);
    let path = install(&work.join(&name), "cargo-install-packaged");
    let version = through_cargo(&work, &path, &["--version"]);
    assert_eq!(version.stdout, format!("cargo-corresponds {}\n", env!("CARGO_PKG_VERSION")));
    let check = through_cargo(&workspace("workspace"), &path, &["check", "--lib"]);
    assert_eq!(check.status, 0, "{:?}", check);
    assert_eq!(check.stderr, "checked 7 bindings in 6 files: 0 errors\n");
}

/// A package `probe` in a fresh directory with the files given (path, bytes).
fn package_with(files: &[(&str, &[u8])]) -> PathBuf {
    let dir = fresh_dir("cargo-bytes");
    std::fs::create_dir_all(dir.join("src")).unwrap();
    let manifest = "[package]\nname = \"probe\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n[workspace]\n";
    std::fs::write(dir.join("Cargo.toml"), manifest).unwrap();
    for (path, bytes) in files {
        std::fs::write(dir.join(path), bytes).unwrap();
    }
    dir
}

/// The subcommand's standard output, which must be UTF-8 as it is.
fn strict_stdout(dir: &Path, args: &[&str]) -> String {
    let output = Command::new(SUBCOMMAND)
        .current_dir(dir)
        .arg("corresponds")
        .args(args)
        .stdin(Stdio::null())
        .output()
        .expect("the subcommand runs");
    String::from_utf8(output.stdout).unwrap_or_else(|e| panic!("standard output is not UTF-8: {}", e))
}

#[test]
fn files_that_are_not_utf8_get_rustcs_error_in_text_and_json() {
    // The root's first byte (rustc gives it no span, but a note), a byte
    // further on (labelled), a sequence the file's end cuts short; a module
    // file behind a tab and an included file, at the item or call that names
    // them with a note at the byte.
    let cases: &[&[(&str, &[u8])]] = &[
        &[("src/lib.rs", b"\xff\n")],
        &[("src/lib.rs", b"fn f() {}\r\n// caf\xe9 \xe2\x82A \xf0\x9f\x98\n")],
        &[("src/lib.rs", b"fn f() {}\n// ok \xe2\x82")],
        &[("src/lib.rs", b"mod a;\n"), ("src/a.rs", b"fn f() {}\n\t// \"\xff\xfe\" end\n")],
        &[("src/lib.rs", b"fn f() {}\n  include!(\"b.rs\");\n"), ("src/b.rs", b"\xc3(")],
    ];
    for files in cases {
        let dir = package_with(files);
        let check = subcommand(&dir, &["check"]);
        assert_eq!(check.status, 1, "{:?}", check);
        // Only the files before the one that is not UTF-8 are read.
        let read = if files.len() == 1 { "0 files" } else { "1 file" };
        assert_eq!(last_line(&check.stderr), format!("checked 0 bindings in {}: 1 error", read), "{:?}", check);
        let ours = blocks(&check.stderr);
        let compiled = output_of(&mut rustc(&dir, "2021", "src/lib.rs"));
        let theirs = blocks(&compiled.stderr);
        assert_eq!(ours[0], theirs[0], "ours:\n{}\nrustc's:\n{}", check.stderr, compiled.stderr);
        // And in rustc's colours: a label painted apart from its caret, a
        // note's underline in the note's colour.
        let painted = subcommand(&dir, &["check", "--color", "always"]);
        let theirs_painted = output_of(
            Command::new(tool("RUSTC", "rustc"))
                .current_dir(&dir)
                .args(["--edition", "2021", "--crate-type", "lib", "--color", "always", "--emit", "metadata"])
                .arg("--out-dir")
                .arg(fresh_dir("cargo-rustc"))
                .arg("src/lib.rs"),
        );
        assert_eq!(blocks(&painted.stderr)[0], blocks(&theirs_painted.stderr)[0], "{:?}", theirs_painted);

        // The same in cargo's JSON, every line UTF-8 and JSON, the message's
        // rendering the text's.
        let json = strict_stdout(&dir, &["check", "--message-format", "json"]);
        let lines = json_lines(&json);
        let message = lines.iter().find(|line| line["reason"].as_str() == Some("corresponds-message")).unwrap();
        assert_eq!(message["rendered"].as_str(), Some(format!("{}\n\n", ours[0]).as_str()), "{}", json);
        assert!(message["lex_error"].as_str().or(message["module_error"].as_str()).unwrap().contains("valid UTF-8"));
    }
}

/// A target whose root is no regular file is refused, as a module file is,
/// and never waited for: a FIFO that someone holds open would block the
/// run for ever (one that nobody writes read as an empty crate), a device
/// would be read as long as it gives bytes.
#[cfg(unix)]
#[test]
fn a_target_root_that_is_no_regular_file_is_refused() {
    let dir = package_with(&[("src/lib.rs", b"#[corresponds(x)]\npub fn f() {}\n")]);
    let fifo = dir.join("pipe.rs");
    let made = Command::new("mkfifo").arg(&fifo).status().expect("mkfifo runs");
    assert!(made.success());
    let manifest = "[package]\nname = \"probe\"\nversion = \"0.1.0\"\nedition = \"2021\"\nautobins = false\n\n\
                    [[bin]]\nname = \"pipe\"\npath = \"pipe.rs\"\n\n[[bin]]\nname = \"zero\"\npath = \"/dev/zero\"\n\n[workspace]\n";
    std::fs::write(dir.join("Cargo.toml"), manifest).unwrap();
    let check = subcommand(&dir, &["check"]);
    assert_eq!(check.status, 1, "{:?}", check);
    for (root, why) in [
        ("pipe.rs", "it is a FIFO (named pipe), not a regular file"),
        ("/dev/zero", "it is a character device, not a regular file"),
    ] {
        let message = format!("error: couldn't read `{}`: {}\n", root, why);
        assert!(check.stderr.contains(&message), "{}\n{:?}", message, check);
    }
    assert_eq!(last_line(&check.stderr), "checked 1 binding in 1 file: 2 errors", "{:?}", check);
}

#[test]
fn every_json_format_is_utf8_and_json_whatever_the_bytes() {
    // A literal with a control character, a line separator, a quote and a
    // backslash; a module that is not UTF-8; a symbol list whose names hold
    // a quote, a backslash, a control character and a byte that is not UTF-8.
    let dir = package_with(&[
        (
            "src/lib.rs",
            b"mod bad;\n#[corresponds(x)]\npub fn f() -> &'static str {\n    \"\x01 \\\" \\\\ \xe2\x80\xa8\"\n}\n",
        ),
        ("src/bad.rs", b"// \xc3\x28\n"),
        ("names.txt", b"x\na\"b\\\x01\xff\n"),
    ]);
    let symbols = dir.join("names.txt").to_string_lossy().into_owned();
    let with_symbols = ["--symbols", symbols.as_str()];
    for command in ["check", "list", "expand", "coverage"] {
        let symbols: &[&str] = if matches!(command, "check" | "coverage") { &with_symbols } else { &[] };
        let json = strict_stdout(&dir, &[&[command, "--message-format", "json"], symbols].concat());
        let lines = json_lines(&json);
        assert_eq!(lines.last().unwrap()["reason"].as_str(), Some("corresponds-finished"), "{}", json);
        let module = lines.iter().find(|line| line["module_error"].as_str().is_some()).expect("the module's error");
        assert_eq!(module["notes"].as_array()[0]["note"].as_str(), Some("byte `195` is not valid utf-8"));
        if command == "coverage" {
            let unbound = lines.iter().find(|line| line["reason"].as_str() == Some("corresponds-unbound")).unwrap();
            assert_eq!(unbound["uncovered"].as_str(), Some("a\"b\\\u{1}\u{fffd}"));
        }
        if command == "expand" {
            let literal = json.find("\\u0001 \\\\\\\" \\\\\\\\ \u{2028}").is_some();
            assert!(literal, "the literal, escaped: {}", json);
        }
    }
}

/// A reader that closes its end of the pipe (`| head -1`) ends the run at
/// the first write that fails, as SIGPIPE ends rustc, without a word, also
/// where SIGPIPE is ignored (as this test's own process ignores it, and
/// passes on to the child): the walk stops at the target whose output could
/// not be written, where it would otherwise read every target to its end.
#[cfg(unix)]
#[test]
fn a_closed_pipe_ends_the_run_quietly() {
    use std::os::unix::process::ExitStatusExt;
    const PACKAGES: usize = 6;
    let dir = fresh_dir("cargo-closed-pipe");
    let members: Vec<String> = (0..PACKAGES).map(|n| format!("\"p{}\"", n)).collect();
    std::fs::write(dir.join("Cargo.toml"), format!("[workspace]\nmembers = [{}]\nresolver = \"2\"\n", members.join(", ")))
        .unwrap();
    // Each package lists, expands and warns (missing docs) past what a pipe holds.
    let source: String = (0..3000).map(|n| format!("#[corresponds(strlen)]\npub fn f{}() {{}}\n", n)).collect();
    for n in 0..PACKAGES {
        let package = dir.join(format!("p{}", n));
        std::fs::create_dir_all(package.join("src")).unwrap();
        let manifest = format!("[package]\nname = \"p{}\"\nversion = \"0.1.0\"\nedition = \"2021\"\n", n);
        std::fs::write(package.join("Cargo.toml"), manifest).unwrap();
        std::fs::write(package.join("src/lib.rs"), &source).unwrap();
    }
    let symbols = dir.join("symbols.txt");
    std::fs::write(&symbols, "strlen\n").unwrap();
    let symbols = symbols.to_str().unwrap();
    let empty = fresh_dir("cargo-closed-pipe-path");  // no rustfmt: expand writes its own layout
    // The command, and whether it writes as it walks (coverage writes at its end).
    let cases: [(&[&str], bool); 7] = [
        (&["list"], true),
        (&["list", "--message-format", "json"], true),
        (&["expand"], true),
        (&["expand", "--message-format", "json"], true),
        (&["check", "--message-format", "json", "-W", "missing-docs"], true),
        (&["coverage", "--symbols", symbols], false),
        (&["coverage", "--symbols", symbols, "--message-format", "json"], false),
    ];
    for (args, as_it_walks) in cases {
        let mut child = Command::new(SUBCOMMAND)
            .current_dir(&dir)
            .env("PATH", &empty)
            .env("CARGO", which_cargo())
            .arg("corresponds")
            .args(args)
            .arg("-v")
            .stdin(Stdio::null())
            .stdout(Stdio::piped())
            .stderr(Stdio::piped())
            .spawn()
            .expect("the subcommand starts");
        drop(child.stdout.take()); // the reader is gone before anything is written
        let output = child.wait_with_output().unwrap();
        let stderr = String::from_utf8_lossy(&output.stderr);
        assert_eq!(output.status.signal(), Some(13), "{:?}: {:?}\n{}", args, output.status, stderr);
        assert!(!stderr.contains("error") && !stderr.contains("checked"), "{:?}: {}", args, stderr);
        let checked = stderr.matches("    Checking p").count();
        if as_it_walks {
            assert!(checked < PACKAGES, "{:?}: the walk went on to the end\n{}", args, stderr);
        } else {
            assert_eq!(checked, PACKAGES, "{:?}: {}", args, stderr);
        }
    }
    // Any other failure ends the run too, with the system's reason.
    if let Ok(full) = std::fs::OpenOptions::new().write(true).open("/dev/full") {
        let run = Command::new(SUBCOMMAND).current_dir(&dir).args(["corresponds", "list"]).stdout(full).output().unwrap();
        assert_eq!(run.status.code(), Some(1), "{:?}", run);
        assert_eq!(
            String::from_utf8_lossy(&run.stderr),
            "error: failed to write to standard output: No space left on device (os error 28)\n"
        );
    }
}
