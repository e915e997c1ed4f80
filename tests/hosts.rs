//! The build script for hosts this machine cannot run: it is compiled on its
//! own and run with cargo's variables for a foreign target, with stand-in
//! tools that record their arguments. Each case checks what it ran and what
//! it told cargo: the family's flags, the archive rustc looks for, and the
//! C++ runtime. Where a real cross compiler is here, it compiles the core.

mod support;

use std::ffi::{OsStr, OsString};
use std::path::{Path, PathBuf};
use std::process::{Command, Output, Stdio};
use std::sync::OnceLock;

use support::{cargo, fresh_dir, manifest_dir, tool};

/// build.rs as cargo compiles it for a Linux host, without features or with
/// `cli`, once per test process.
fn build_script(cli: bool) -> &'static Path {
    static PLAIN: OnceLock<PathBuf> = OnceLock::new();
    static CLI: OnceLock<PathBuf> = OnceLock::new();
    let once = if cli { &CLI } else { &PLAIN };
    once.get_or_init(|| {
        let dir = fresh_dir("build-script");
        let script = dir.join("build-script");
        let mut command = Command::new(tool("RUSTC", "rustc"));
        command.args(["--edition", "2021", "--crate-name", "build_script_build", "-o"]).arg(&script);
        if cli {
            command.args(["--cfg", "feature=\"cli\""]);
        }
        let output = command.arg(manifest_dir().join("build.rs")).stdin(Stdio::null()).output().expect("cannot run rustc");
        assert!(output.status.success(), "build.rs does not compile:\n{}", String::from_utf8_lossy(&output.stderr));
        script
    })
}

/// A stand-in for every tool: it appends its name and arguments to
/// $STANDIN_LOG, answers `--version` with $STANDIN_VERSION and
/// `-print-file-name=F` with $STANDIN_RUNTIME/F where that exists (else F,
/// as a compiler without it does), and creates the file it is to write.
const STAND_IN: &str = r#"#!/bin/sh
# One write a line: the compilers run in parallel.
line=${0##*/}
for a in "$@"; do line="$line $a"; done
printf '%s\n' "$line" >> "$STANDIN_LOG"
out= prev=
for a in "$@"; do
    case "$a" in
        --version) echo "$STANDIN_VERSION"; exit 0 ;;
        -print-file-name=*)
            f=${a#-print-file-name=}
            if [ -n "$STANDIN_RUNTIME" ] && [ -e "$STANDIN_RUNTIME/$f" ]; then echo "$STANDIN_RUNTIME/$f"; else echo "$f"; fi
            exit 0 ;;
        /Fo*) out=${a#/Fo} ;;
        /OUT:*) out=${a#/OUT:} ;;
    esac
    if [ "$prev" = -o ] || [ "$prev" = crs ]; then out=$a; fi
    prev=$a
done
[ -z "$out" ] || : > "$out"
"#;

/// cargo's variables for a target, by its triple.
fn target_variables(triple: &str, features: &str) -> Vec<(String, String)> {
    let (arch, vendor, os, env) = match triple {
        "x86_64-pc-windows-msvc" => ("x86_64", "pc", "windows", "msvc"),
        "i686-pc-windows-msvc" => ("x86", "pc", "windows", "msvc"),
        "x86_64-pc-windows-gnu" => ("x86_64", "pc", "windows", "gnu"),
        "aarch64-apple-darwin" => ("aarch64", "apple", "macos", ""),
        "x86_64-apple-darwin" => ("x86_64", "apple", "macos", ""),
        "x86_64-unknown-freebsd" => ("x86_64", "unknown", "freebsd", ""),
        "i686-unknown-linux-gnu" => ("x86", "unknown", "linux", "gnu"),
        "aarch64-unknown-linux-gnu" => ("aarch64", "unknown", "linux", "gnu"),
        _ => panic!("no variables for {}", triple),
    };
    let family = if os == "windows" { "windows" } else { "unix" };
    let variables = vec![
        ("TARGET", triple),
        ("HOST", triple),
        ("CARGO_CFG_TARGET_ARCH", arch),
        ("CARGO_CFG_TARGET_VENDOR", vendor),
        ("CARGO_CFG_TARGET_OS", os),
        ("CARGO_CFG_TARGET_ENV", env),
        ("CARGO_CFG_TARGET_FAMILY", family),
        ("CARGO_CFG_TARGET_FEATURE", features),
        ("NUM_JOBS", "3"),
    ];
    variables.into_iter().map(|(name, value)| (name.to_owned(), value.to_owned())).collect()
}

/// One run of the build script.
struct Run {
    output: Output,
    /// Each tool's command line, as the stand-ins recorded them.
    commands: Vec<String>,
    out_dir: PathBuf,
}

impl Run {
    fn stdout(&self) -> String {
        String::from_utf8_lossy(&self.output.stdout).into_owned()
    }

    fn describe(&self) -> String {
        format!(
            "status {}\ncommands:\n{}\nstdout:\n{}\nstderr:\n{}",
            self.output.status,
            self.commands.join("\n"),
            self.stdout(),
            String::from_utf8_lossy(&self.output.stderr)
        )
    }

    /// The commands whose program is `name`.
    fn of(&self, name: &str) -> Vec<&String> {
        self.commands.iter().filter(|line| line.split(' ').next() == Some(name)).collect()
    }
}

/// Runs the build script for `triple` with nothing of the environment but
/// `settings` and a PATH of the stand-ins named `stand_ins`, which real
/// tools need to find their own parts.
fn run<S: AsRef<OsStr>>(label: &str, triple: &str, features: &str, stand_ins: &[&str], settings: &[(&str, S)]) -> Run {
    run_with_path(label, triple, features, stand_ins, settings, false)
}

fn run_with_path<S: AsRef<OsStr>>(
    label: &str,
    triple: &str,
    features: &str,
    stand_ins: &[&str],
    settings: &[(&str, S)],
    real_path: bool,
) -> Run {
    let dir = fresh_dir(label);
    let bin = dir.join("bin");
    let out_dir = dir.join("out");
    std::fs::create_dir_all(&bin).unwrap();
    std::fs::create_dir_all(&out_dir).unwrap();
    for name in stand_ins {
        let path = bin.join(name);
        std::fs::write(&path, STAND_IN).unwrap();
        let status = Command::new("chmod").arg("+x").arg(&path).status().expect("cannot run chmod");
        assert!(status.success());
    }
    let log = dir.join("commands.log");
    let runtime = dir.join("runtime");
    std::fs::create_dir_all(&runtime).unwrap();
    let mut path = bin.display().to_string();
    if real_path {
        path = format!("{}:{}", path, std::env::var("PATH").unwrap_or_default());
    }
    let cli = settings.iter().any(|(name, _)| *name == "CARGO_FEATURE_CLI");
    let mut command = Command::new(build_script(cli));
    command.env_clear().env("PATH", path).env("STANDIN_LOG", &log).env("STANDIN_RUNTIME", &runtime);
    command.env("CARGO_MANIFEST_DIR", manifest_dir()).env("OUT_DIR", &out_dir);
    command.envs(target_variables(triple, features));
    for (name, value) in settings {
        if *name == "STANDIN_RUNTIME_FILES" {
            for file in value.as_ref().to_str().unwrap().split_whitespace() {
                std::fs::write(runtime.join(file), "").unwrap();
            }
        } else {
            command.env(name, value);
        }
    }
    let output = command.stdin(Stdio::null()).output().expect("cannot run the build script");
    let commands = match std::fs::read_to_string(&log) {
        Ok(text) => text.lines().map(str::to_owned).collect(),
        Err(_) => Vec::new(),
    };
    Run { output, commands, out_dir }
}

/// Whether `line`, split on spaces, has every word of `words`, and none of
/// `absent`.
fn check_words(failures: &mut Vec<String>, what: &str, line: &str, words: &[&str], absent: &[&str]) {
    let have: Vec<&str> = line.split(' ').collect();
    let missing: Vec<&&str> = words.iter().filter(|word| !have.contains(word)).collect();
    let stray: Vec<&&str> = absent.iter().filter(|word| have.contains(word)).collect();
    if !missing.is_empty() || !stray.is_empty() {
        failures.push(format!("{}: `{}` lacks {:?} or has {:?}", what, line, missing, stray));
    }
}

/// The build script's lines to cargo that mention the C++ runtime.
fn runtime_lines(run: &Run) -> Vec<String> {
    let mut lines = Vec::new();
    for line in run.stdout().lines() {
        if line.starts_with("cargo:rustc-link-lib=") && !line.contains("corresponds_core") || line.starts_with("cargo:rustc-link-arg") {
            lines.push(line.to_owned());
        }
    }
    lines
}

const MSVC_FLAGS: [&str; 6] = ["/nologo", "/std:c++20", "/EHsc", "/utf-8", "/GR-", "/O1"];
const GNU_ONLY: [&str; 4] = ["-std=c++20", "-fno-rtti", "-c", "-o"];

#[test]
fn msvc_compiles_with_cl_flags_into_a_lib_archive_and_links_no_cxx_library() {
    let mut failures = Vec::new();
    // cl.exe and lib.exe by default; clang-cl and llvm-lib when named.
    // What, the target's features, the settings, the compiler and archiver
    // that must run, and the C runtime flag.
    type Case<'a> = (&'a str, &'a str, &'a [(&'a str, &'a str)], &'a str, &'a str, &'a str);
    let cases: [Case; 4] = [
        ("cl", "", &[], "cl.exe", "lib.exe", "/MD"),
        ("cl, static runtime", "crt-static,sse2", &[], "cl.exe", "lib.exe", "/MT"),
        ("clang-cl", "", &[("CXX", "clang-cl"), ("AR", "llvm-lib")], "clang-cl", "llvm-lib", "/MD"),
        ("cl behind a wrapper", "", &[("CXX", "sccache cl")], "sccache", "lib.exe", "/MD"),
    ];
    for (what, features, settings, compiler, archiver, runtime) in cases {
        let run = run("msvc", "x86_64-pc-windows-msvc", features, &["cl.exe", "lib.exe", "clang-cl", "llvm-lib", "sccache"], settings);
        if !run.output.status.success() {
            failures.push(format!("{}: the build script failed\n{}", what, run.describe()));
            continue;
        }
        let compiles = run.of(compiler);
        if compiles.len() != 3 || compiles.iter().any(|line| line.contains("--version")) {
            failures.push(format!("{}: wanted three compiles and no probe\n{}", what, run.describe()));
        }
        let unwanted = ["-std=c++20", "-fPIC", "-fvisibility=hidden", "-fno-rtti", "-c", "-o", "-Og", if runtime == "/MD" { "/MT" } else { "/MD" }];
        for line in &compiles {
            let mut words: Vec<&str> = MSVC_FLAGS.to_vec();
            words.push(runtime);
            words.push("/c");
            check_words(&mut failures, what, line, &words, &unwanted);
            let object = line.split(' ').find(|word| word.starts_with("/Fo")).unwrap_or("");
            if !object.ends_with(".obj") {
                failures.push(format!("{}: no /Fo….obj in `{}`", what, line));
            }
        }
        let archive = format!("/OUT:{}", run.out_dir.join("corresponds_core.lib").display());
        match run.of(archiver).first() {
            Some(line) => check_words(&mut failures, what, line, &["/NOLOGO", &archive], &["crs"]),
            None => failures.push(format!("{}: no archive by {}\n{}", what, archiver, run.describe())),
        }
        let stdout = run.stdout();
        if !stdout.contains("cargo:rustc-link-lib=static=corresponds_core\n") || !runtime_lines(&run).is_empty() {
            failures.push(format!("{}: wanted the core and no C++ library\n{}", what, run.describe()));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

#[test]
fn apple_and_bsd_clang_take_the_target_flag_and_link_libcxx_dynamically() {
    let mut failures = Vec::new();
    let apple_clang = "Apple clang version 15.0.0 (clang-1500.1.0.2.5)\nTarget: arm64-apple-darwin23.2.0";
    let cases: [(&str, &str, &[&str], &[&str]); 3] = [
        ("aarch64-apple-darwin", apple_clang, &["-Os", "-arch", "arm64", "-fPIC", "-fvisibility=hidden"], &["-m64", "-Og"]),
        ("x86_64-apple-darwin", apple_clang, &["-Os", "-arch", "x86_64", "-fPIC"], &["-m64", "arm64"]),
        ("x86_64-unknown-freebsd", "FreeBSD clang version 16.0.6", &["-Os", "-m64", "-fPIC"], &["-arch"]),
    ];
    for (triple, version, flags, absent) in cases {
        // libstdc++.a would be found: libc++ is the system's runtime.
        let settings = [("STANDIN_VERSION", version), ("STANDIN_RUNTIME_FILES", "libstdc++.a libc++.a")];
        let run = run("apple", triple, "", &["c++", "ar"], &settings);
        if !run.output.status.success() {
            failures.push(format!("{}: the build script failed\n{}", triple, run.describe()));
            continue;
        }
        let compiles: Vec<&String> = run.of("c++").into_iter().filter(|line| line.contains(" -c ")).collect();
        if compiles.len() != 3 {
            failures.push(format!("{}: wanted three compiles\n{}", triple, run.describe()));
        }
        for line in compiles {
            let mut words = GNU_ONLY.to_vec();
            words.extend_from_slice(flags);
            check_words(&mut failures, triple, line, &words, absent);
        }
        let archive = run.out_dir.join("libcorresponds_core.a").display().to_string();
        match run.of("ar").first() {
            Some(line) => check_words(&mut failures, triple, line, &["crs", &archive], &[]),
            None => failures.push(format!("{}: no archive\n{}", triple, run.describe())),
        }
        if runtime_lines(&run) != ["cargo:rustc-link-lib=dylib=c++"] {
            failures.push(format!("{}: wanted libc++, dynamically\n{}", triple, run.describe()));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

#[test]
fn gnu_targets_take_their_width_flag_and_the_static_runtime() {
    let mut failures = Vec::new();
    let windows_runtime = [
        "cargo:rustc-link-lib=static=stdc++",
        "cargo:rustc-link-lib=static=gcc_eh",
        "cargo:rustc-link-lib=static:+verbatim=libpthread.a",
        "cargo:rustc-link-arg=-static-libgcc",
    ];
    let static_runtime = ["cargo:rustc-link-lib=static=stdc++"];
    // The family by name, or by what `--version` says of a plain c++.
    // The target, the compiler setting, its --version, the flags it must
    // get and must not, and the runtime lines.
    type Case<'a> = (&'a str, &'a str, &'a str, &'a [&'a str], &'a [&'a str], &'a [&'a str]);
    let cases: [Case; 5] = [
        ("x86_64-pc-windows-gnu", "x86_64-w64-mingw32-g++", "", &["-Og", "-m64"], &["-fPIC", "-fvisibility=hidden"], &windows_runtime),
        ("i686-unknown-linux-gnu", "c++", "g++ (Debian 12.2.0-14) 12.2.0", &["-Og", "-m32", "-fPIC"], &["-m64"], &static_runtime),
        ("aarch64-unknown-linux-gnu", "aarch64-linux-gnu-g++", "", &["-Og", "-fPIC", "-fvisibility=hidden"], &["-m64", "-m32", "-arch"], &static_runtime),
        ("aarch64-unknown-linux-gnu", "c++ -stdlib=libc++", "Debian clang version 14.0.6", &["-Os", "-stdlib=libc++"], &["-Og"], &[
            "cargo:rustc-link-lib=static=c++",
            "cargo:rustc-link-lib=static=c++abi",
        ]),
        ("i686-unknown-linux-gnu", "c++", "g++ (Debian 12.2.0-14) 12.2.0", &["-m32"], &[], &[]),
    ];
    for (i, (triple, compiler, version, flags, absent, runtime)) in cases.into_iter().enumerate() {
        let program = compiler.split(' ').next().unwrap();
        // The last case has no static runtime: it is linked dynamically.
        let files = if runtime.is_empty() { "" } else { "libstdc++.a libc++.a libc++abi.a" };
        let settings = [("CXX", compiler), ("STANDIN_VERSION", version), ("STANDIN_RUNTIME_FILES", files)];
        let run = run("gnu", triple, "", &[program, "ar"], &settings);
        let what = format!("case {} ({}, {})", i, triple, compiler);
        if !run.output.status.success() {
            failures.push(format!("{}: the build script failed\n{}", what, run.describe()));
            continue;
        }
        // The unit of seldom-run sources has a level of its own (below).
        for line in run.of(program).into_iter().filter(|line| line.contains(" -c ") && !line.contains(" -O0 ")) {
            let mut words = GNU_ONLY.to_vec();
            words.extend_from_slice(flags);
            check_words(&mut failures, &what, line, &words, absent);
        }
        let lines = runtime_lines(&run);
        let wanted: Vec<String> = if runtime.is_empty() {
            vec!["cargo:rustc-link-lib=dylib=stdc++".to_owned()]
        } else {
            runtime.iter().map(|line| line.to_string()).collect()
        };
        if lines != wanted {
            failures.push(format!("{}: wanted the runtime lines {:?}\n{}", what, wanted, run.describe()));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// The core's sources: every .cpp under src/ but the stand-alone host's and
/// the subcommand's, relative to src/ with `/`.
fn core_sources(dir: &Path, prefix: &str, out: &mut Vec<String>) {
    for entry in std::fs::read_dir(dir).unwrap() {
        let entry = entry.unwrap();
        let name = entry.file_name().into_string().unwrap();
        if entry.file_type().unwrap().is_dir() {
            if !(prefix.is_empty() && (name == "standalone" || name == "cli")) {
                core_sources(&entry.path(), &format!("{}{}/", prefix, name), out);
            }
        } else if name.ends_with(".cpp") {
            out.push(format!("{}{}", prefix, name));
        }
    }
}

/// GCC compiles the sources that an expansion seldom runs in a unit of
/// their own at -O0 when there are three units or more, the others at -Og;
/// with two units, or with Clang, every unit has the family's level. Every
/// core source stands in exactly one unit either way.
#[test]
fn seldom_run_sources_get_a_unit_of_their_own_with_gcc() {
    let mut all = Vec::new();
    core_sources(&manifest_dir().join("src"), "", &mut all);
    all.sort();
    // Sources that every expansion runs for each token: never at -O0.
    let per_token = ["tokens.cpp", "item/cursor.cpp", "item/rules.cpp", "item/expression.cpp", "item/statement.cpp"];
    // Jobs, the compiler, its --version, whether one unit is at -O0, and
    // the level of the others.
    let cases = [
        ("3", "g++", "", true, "-Og"),
        ("4", "g++", "", true, "-Og"),
        ("3", "c++", "g++ (Debian 12.2.0-14) 12.2.0", true, "-Og"),
        ("2", "g++", "", false, "-Og"),
        ("3", "clang++", "", false, "-Os"),
    ];
    let mut failures = Vec::new();
    for (i, (jobs, compiler, version, seldom, level)) in cases.into_iter().enumerate() {
        let settings = [("CXX", compiler), ("STANDIN_VERSION", version), ("NUM_JOBS", jobs)];
        let run = run("seldom", "aarch64-unknown-linux-gnu", "", &[compiler, "ar"], &settings);
        let mut included = Vec::new();
        let mut at_o0 = Vec::new();
        let mut levels_wrong = Vec::new();
        for line in run.of(compiler).into_iter().filter(|line| line.contains(" -c ")) {
            let words: Vec<&str> = line.split(' ').collect();
            let unit = words.iter().position(|word| *word == "-c").map(|at| words[at + 1]).unwrap();
            let text = std::fs::read_to_string(unit).unwrap();
            let sources: Vec<String> =
                text.lines().map(|line| line.trim_start_matches("#include \"").trim_end_matches('"').to_owned()).collect();
            if words.contains(&"-O0") {
                at_o0.extend(sources.iter().cloned());
            } else if !words.contains(&level) {
                levels_wrong.push(line.clone());
            }
            included.extend(sources);
        }
        included.sort();
        let hot_at_o0: Vec<&&str> = per_token.iter().filter(|name| at_o0.iter().any(|source| source == *name)).collect();
        let good = run.output.status.success()
            && included == all
            && levels_wrong.is_empty()
            && at_o0.is_empty() != seldom
            && (!seldom || at_o0.iter().any(|source| source == "item/nested_item.cpp"))
            && hot_at_o0.is_empty();
        if !good {
            failures.push(format!(
                "case {} ({} jobs, {}): units hold {:?} (wanted each of {:?} once); at -O0 {:?}; not at {}: {:?}\n{}",
                i,
                jobs,
                compiler,
                included,
                all,
                at_o0,
                level,
                levels_wrong,
                run.describe()
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// A missing default tool names what to install on that host.
#[test]
fn a_missing_tool_says_what_to_install_on_the_host() {
    let cases = [
        ("x86_64-pc-windows-msvc", "cannot run `cl.exe`, the C++ compiler", "install Visual Studio's C++ build tools"),
        ("aarch64-apple-darwin", "cannot run `c++`, the C++ compiler", "install Xcode's command-line tools"),
    ];
    let mut failures = Vec::new();
    for (triple, problem, remedy) in cases {
        // No stand-ins: no default tool is found.
        let mut run = run::<&str>("missing", triple, "", &[], &[]);
        let stderr = String::from_utf8_lossy(&run.output.stderr).into_owned();
        if run.output.status.success() || !stderr.contains(problem) || !stderr.contains(remedy) || stderr.contains("panicked") {
            run.commands.push(format!("(wanted `{}` and `{}`)", problem, remedy));
            failures.push(format!("{}:\n{}", triple, run.describe()));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// A tool setting that is set but not Unicode stops the build before
/// anything is compiled, naming the variable; one that a setting before it
/// overrides is not read. Each case: the settings (bytes), the variable the
/// error must name, or none for a build that must succeed.
#[cfg(unix)]
#[test]
fn a_setting_that_is_not_unicode_is_refused_by_name() {
    use std::os::unix::ffi::OsStringExt;
    let bytes = |text: &[u8]| OsString::from_vec(text.to_vec());
    let triple = "aarch64-unknown-linux-gnu";
    // The settings, and the variable refused or none.
    type Case<'a> = (&'a [(&'a str, &'a [u8])], Option<&'a str>);
    let cases: [Case; 5] = [
        (&[("CXX", b"/usr/bin/c\xff++")], Some("CXX")),
        (&[("CXX", b"c++"), ("HOST_CXXFLAGS", b"-std=c++20 \xff")], Some("HOST_CXXFLAGS")),
        (&[("CXX_aarch64_unknown_linux_gnu", b"c\x80")], Some("CXX_aarch64_unknown_linux_gnu")),
        (&[("CXX", b"c++"), ("AR_aarch64-unknown-linux-gnu", b"\xfear")], Some("AR_aarch64-unknown-linux-gnu")),
        // HOST_CXX wins, so CXX is not read.
        (&[("HOST_CXX", b"c++"), ("CXX", b"\xff")], None),
    ];
    let mut failures = Vec::new();
    for (i, (settings, refused)) in cases.into_iter().enumerate() {
        let mut values: Vec<(&str, OsString)> = settings.iter().map(|(name, value)| (*name, bytes(value))).collect();
        values.push(("STANDIN_VERSION", OsString::from("g++ (Debian 12.2.0-14) 12.2.0")));
        let run = run("not-unicode", triple, "", &["c++", "ar"], &values);
        let stderr = String::from_utf8_lossy(&run.output.stderr).into_owned();
        let good = match refused {
            Some(variable) => {
                let message = format!("error: the variable {} is set, but not to Unicode text: ", variable);
                let compiled = run.commands.iter().any(|line| line.contains(" -c "));
                !run.output.status.success() && stderr.contains(&message) && !compiled && !stderr.contains("panicked")
            }
            None => run.output.status.success(),
        };
        if !good {
            failures.push(format!("case {} (wanted {:?} refused):\n{}", i, refused, run.describe()));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// A compiler that fails under flags from a variable is told to check them
/// there, by the variable's name; without flags, no such hint.
#[test]
fn a_compiler_failure_under_flags_names_their_variable() {
    let hint = |variable: &str| format!("or remove from {} the flags it refuses", variable);
    // The settings, and the variable the hint must name or none.
    type Case<'a> = (&'a [(&'a str, &'a str)], Option<&'a str>);
    let cases: [Case; 3] = [
        (&[("CXX", "false"), ("CXXFLAGS", "-fbogus")], Some("CXXFLAGS")),
        (&[("CXX", "false"), ("HOST_CXXFLAGS", "-fbogus"), ("CXXFLAGS", "-O1")], Some("HOST_CXXFLAGS")),
        (&[("CXX", "false")], None),
    ];
    let mut failures = Vec::new();
    for (i, (settings, named)) in cases.into_iter().enumerate() {
        // `false` from the system's PATH: a compiler that fails on every unit.
        let run = run_with_path("flags-hint", "aarch64-unknown-linux-gnu", "", &[], settings, true);
        let stderr = String::from_utf8_lossy(&run.output.stderr).into_owned();
        let failed = !run.output.status.success() && stderr.contains("error: the C++ compiler failed on the core");
        let good = match named {
            Some(variable) => failed && stderr.contains(&hint(variable)),
            None => failed && !stderr.contains("CXXFLAGS"),
        };
        if !good {
            failures.push(format!("case {} (wanted the hint for {:?}):\n{}", i, named, run.describe()));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// A tool of this machine that a test needs: where it is missing the test
/// is skipped with a word, and under CI, where every tool is installed, it
/// fails.
fn found(program: &str) -> bool {
    let here = Command::new("sh").arg("-c").arg(format!("command -v {}", program)).stdout(Stdio::null()).status();
    if matches!(here, Ok(status) if status.success()) {
        return true;
    }
    assert!(std::env::var("CI").as_deref() != Ok("true"), "{} is missing, which CI installs", program);
    eprintln!("skipped: {} is not installed", program);
    false
}

/// The real mingw-w64 compiler builds the core for windows-gnu, and the
/// runtime lines name a directory that holds the static libraries.
#[test]
fn mingw_compiles_the_core_for_windows_gnu() {
    let (compiler, archiver) = ("x86_64-w64-mingw32-g++-posix", "x86_64-w64-mingw32-ar");
    if !found(compiler) || !found(archiver) {
        return;
    }
    let settings = [("CXX", compiler), ("AR", archiver)];
    let run = run_with_path("mingw", "x86_64-pc-windows-gnu", "", &[], &settings, true);
    assert!(run.output.status.success(), "the build script failed\n{}", run.describe());
    let archive = run.out_dir.join("libcorresponds_core.a");
    let objdump = Command::new("x86_64-w64-mingw32-objdump").arg("-f").arg(&archive).output().expect("cannot run objdump");
    let formats = String::from_utf8_lossy(&objdump.stdout).into_owned();
    assert!(formats.contains("file format pe-x86-64"), "{} holds no Windows objects:\n{}", archive.display(), formats);
    let stdout = run.stdout();
    let search = stdout
        .lines()
        .filter_map(|line| line.strip_prefix("cargo:rustc-link-search=native="))
        .find(|dir| Path::new(dir).join("libstdc++.a").is_file());
    assert!(search.is_some(), "no search path holds libstdc++.a\n{}", run.describe());
    let pthread = Command::new(compiler).arg("-print-file-name=libpthread.a").output().expect("cannot run mingw");
    let pthread = PathBuf::from(String::from_utf8_lossy(&pthread.stdout).trim());
    assert!(pthread.is_file(), "mingw has no static libpthread.a to link");
}

/// rustc loads the macro built by clang++, with libstdc++ and with libc++,
/// and the expansion compiles and runs; the macro needs no C++ library at
/// load time.
#[test]
fn clang_builds_a_macro_that_rustc_loads() {
    if !found("clang++") || !found("readelf") {
        return;
    }
    let mut failures = Vec::new();
    for compiler in ["clang++", "clang++ -stdlib=libc++"] {
        let dir = fresh_dir("clang-dependent");
        std::fs::create_dir_all(dir.join("src")).unwrap();
        let manifest = format!(
            "[package]\nname = \"dependent\"\nversion = \"0.1.0\"\nedition = \"2021\"\n[workspace]\n[dependencies]\ncorresponds = {{ path = {:?} }}\n",
            manifest_dir().display().to_string()
        );
        std::fs::write(dir.join("Cargo.toml"), manifest).unwrap();
        let program = "/// The length.\n#[corresponds::corresponds(strlen)]\nfn length(s: &str) -> usize { s.len() }\n\
                       fn main() { assert_eq!(length(\"four\"), 4); }\n";
        std::fs::write(dir.join("src").join("main.rs"), program).unwrap();
        let output = cargo()
            .current_dir(&dir)
            .args(["run", "--quiet"])
            .env("CXX", compiler)
            .env_remove("CXXFLAGS")
            .stdin(Stdio::null())
            .output()
            .expect("cannot run cargo");
        if !output.status.success() {
            failures.push(format!("{}: the dependent fails:\n{}", compiler, String::from_utf8_lossy(&output.stderr)));
            continue;
        }
        let deps = dir.join("target").join("debug").join("deps");
        let dylib = std::fs::read_dir(&deps)
            .unwrap()
            .map(|entry| entry.unwrap().path())
            .find(|path| path.file_name().unwrap().to_string_lossy().starts_with("libcorresponds"))
            .expect("no macro dylib");
        let dynamic = Command::new("readelf").arg("-d").arg(&dylib).output().expect("cannot run readelf");
        let needed = String::from_utf8_lossy(&dynamic.stdout).into_owned();
        if needed.contains("libstdc++") || needed.contains("libc++") {
            failures.push(format!("{}: the macro needs a C++ library:\n{}", compiler, needed));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// With the feature `cli`, the subcommand's binary, which the macro's link
/// lines do not reach, gets both archives and the same runtime as link
/// arguments of its own.
#[test]
fn the_subcommand_binary_links_both_archives_and_the_runtime() {
    let mut failures = Vec::new();
    let cases: [(&str, &str, &[&str]); 3] = [
        ("x86_64-pc-windows-gnu", "x86_64-w64-mingw32-g++", &["-l:libstdc++.a", "-l:libgcc_eh.a", "-l:libpthread.a", "-static-libgcc"]),
        ("x86_64-pc-windows-msvc", "cl", &[]),
        ("aarch64-apple-darwin", "clang++", &["-lc++"]),
    ];
    for (triple, compiler, runtime) in cases {
        let settings = [("CXX", compiler), ("CARGO_FEATURE_CLI", "1"), ("STANDIN_RUNTIME_FILES", "libstdc++.a")];
        let run = run("cli", triple, "", &[compiler, "ar", "lib.exe"], &settings);
        if !run.output.status.success() {
            failures.push(format!("{}: the build script failed\n{}", triple, run.describe()));
            continue;
        }
        let prefix = "cargo:rustc-link-arg-bin=cargo-corresponds=";
        let stdout = run.stdout();
        let arguments: Vec<&str> = stdout.lines().filter_map(|line| line.strip_prefix(prefix)).collect();
        let extension = if triple.ends_with("msvc") { ".lib" } else { ".a" };
        let archives: Vec<String> = ["corresponds_cli", "corresponds_core"]
            .iter()
            .map(|name| {
                let file = if extension == ".lib" { format!("{}.lib", name) } else { format!("lib{}.a", name) };
                run.out_dir.join(file).display().to_string()
            })
            .collect();
        let mut wanted: Vec<&str> = archives.iter().map(String::as_str).collect();
        wanted.extend_from_slice(runtime);
        let linked: Vec<&str> = arguments.iter().copied().filter(|argument| !argument.starts_with("-L")).collect();
        if linked != wanted {
            failures.push(format!("{}: wanted the binary's arguments {:?}, got {:?}\n{}", triple, wanted, arguments, run.describe()));
        }
        if stdout.contains("rustc-link-lib=static=corresponds_cli") {
            failures.push(format!("{}: the macro links the subcommand's archive\n{}", triple, run.describe()));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}
