//! Compiles the C++ core into one static archive and links it. The core is
//! always optimised: cargo builds proc macros without optimisation.
//!
//! Every clean build of a dependent compiles this script first, unoptimised,
//! before the core can start: it keeps to plain loops over slices, so that
//! rustc instantiates little of the standard library for it.

use std::env;
use std::ffi::OsStr;
use std::path::{Path, PathBuf};
use std::process::{Child, Command};

/// Units beyond the cores only add time. A fourth unit costs about a
/// twentieth more CPU (its own parse of the headers) and, measured on four
/// cores, gains no wall time: the build script and the bridge, which run
/// before and after the core, take most of it.
const MAX_UNITS: usize = 3;

/// A core source: its path relative to src/, its size and its unit.
struct Source {
    name: PathBuf,
    size: u64,
    unit: usize,
}

/// The core's sources below `dir`: everything but the stand-alone host and
/// the subcommand's sources.
fn core_sources(src: &Path, dir: &Path, out: &mut Vec<Source>) {
    let mut entries: Vec<PathBuf> = Vec::new();
    for entry in std::fs::read_dir(dir).expect("cannot read src/") {
        entries.push(entry.expect("cannot read src/").path());
    }
    // By name, so that the units are the same on every machine.
    for i in 1..entries.len() {
        let mut j = i;
        while j > 0 && entries[j] < entries[j - 1] {
            entries.swap(j, j - 1);
            j -= 1;
        }
    }
    for path in entries {
        let extension = path.extension().unwrap_or_default();
        let cpp = extension == OsStr::new("cpp");
        if path.is_dir() {
            if !path.ends_with("standalone") && !path.ends_with("cli") {
                core_sources(src, &path, out);
            }
        } else if cpp || extension == OsStr::new("hpp") || extension == OsStr::new("h") {
            println!("cargo:rerun-if-changed={}", path.display());
            if cpp {
                let size = match std::fs::metadata(&path) {
                    Ok(metadata) => metadata.len(),
                    Err(_) => 0,
                };
                let name = path.strip_prefix(src).expect("a source outside src/").to_path_buf();
                out.push(Source { name, size, unit: usize::MAX });
            }
        }
    }
}

/// A tool setting as the ecosystem's C build helper reads it for a build
/// script host: `NAME_<target>` (the target's dashes, then underscores),
/// `HOST_NAME`, then `NAME`. The first non-empty one wins, split on white
/// space, so that it may carry a wrapper or arguments (`ccache g++`); it
/// comes with the variable's name.
fn tool_setting(name: &str) -> Option<(String, Vec<String>)> {
    let target = env::var("TARGET").unwrap_or_default();
    let candidates = [
        format!("{}_{}", name, target),
        format!("{}_{}", name, target.replace('-', "_")),
        format!("HOST_{}", name),
        name.to_owned(),
    ];
    let mut found = None;
    for variable in &candidates {
        println!("cargo:rerun-if-env-changed={}", variable);
        if found.is_none() {
            let value = env::var(variable).unwrap_or_default();
            let mut words = Vec::new();
            for word in value.split_whitespace() {
                words.push(word.to_owned());
            }
            if !words.is_empty() {
                found = Some((variable.clone(), words));
            }
        }
    }
    found
}

/// A program with the arguments its setting carries, and what to tell the
/// user when it does not work: where it came from and what to do.
struct Tool {
    words: Vec<String>,
    help: &'static Help,
    /// The variable it came from, or the plain name (`CXX`) when none is set.
    variable: String,
    from_default: bool,
}

/// What a tool is and how to get one.
struct Help {
    what: &'static str,
    install: &'static str,
    instead: &'static str,
}

const COMPILER: Help = Help {
    what: "C++ compiler",
    install: "install g++ or clang++ of a release that compiles C++20",
    instead: "a C++20 compiler's command",
};
const ARCHIVER: Help =
    Help { what: "archiver", install: "install binutils (for `ar`) or llvm (for `llvm-ar`)", instead: "an archiver's command" };

impl Tool {
    fn from_setting(name: &str, default: &str, help: &'static Help) -> Tool {
        match tool_setting(name) {
            Some((variable, words)) => Tool { words, help, variable, from_default: false },
            None => Tool { words: vec![default.to_owned()], help, variable: name.to_owned(), from_default: true },
        }
    }

    fn command(&self) -> Command {
        let mut command = Command::new(&self.words[0]);
        command.args(&self.words[1..]);
        command
    }

    fn spawn(&self, command: &mut Command) -> Running<'_> {
        let command_line = command_line(command);
        match command.spawn() {
            Ok(child) => Running { tool: self, child, command_line },
            Err(e) => self.fail(&format!("cannot run `{}`, the {}: {}", self.words[0], self.help.what, e), &command_line),
        }
    }

    /// Stops the build with `problem`, the command tried, where the tool
    /// came from and what to do: an error the user can act on, not a panic.
    fn fail(&self, problem: &str, command_line: &str) -> ! {
        let origin = if self.from_default {
            format!("the default, as none of {0}_<target>, HOST_{0} and {0} is set", self.variable)
        } else {
            format!("from the variable {}", self.variable)
        };
        eprintln!("error: {}", problem);
        eprintln!("  command: {}", command_line);
        eprintln!("  the {} `{}` is {}", self.help.what, self.words.join(" "), origin);
        eprintln!("  to build the core, {}, or set {} to {}", self.help.install, self.variable, self.help.instead);
        std::process::exit(1)
    }
}

fn command_line(command: &Command) -> String {
    let mut words = vec![command.get_program().to_string_lossy().into_owned()];
    words.extend(command.get_args().map(|arg| arg.to_string_lossy().into_owned()));
    words.join(" ")
}

/// A tool's process, with the command line it was started with.
struct Running<'a> {
    tool: &'a Tool,
    child: Child,
    command_line: String,
}

impl Running<'_> {
    /// Waits for every process; the first that failed stops the build, once
    /// all have ended, so that none outlives the build script.
    fn wait_all(running: Vec<Running>) {
        let mut failure = None;
        for mut process in running {
            let problem = match process.child.wait() {
                Ok(status) if status.success() => continue,
                Ok(status) => format!("the {} failed on the core ({})", process.tool.help.what, status),
                Err(e) => format!("cannot wait for the {}: {}", process.tool.help.what, e),
            };
            failure = failure.or(Some((process, problem)));
        }
        if let Some((process, problem)) = failure {
            process.tool.fail(&problem, &process.command_line);
        }
    }
}

/// Sets the unit of every source: `units` units of about equal size, so
/// that they, which compile in parallel, end at about the same time. The
/// largest source goes first, each into the smallest unit so far.
fn balanced_split(sources: &mut [Source], units: usize) {
    let mut totals = vec![0u64; units];
    for _ in 0..sources.len() {
        let mut largest = usize::MAX;
        for i in 0..sources.len() {
            if sources[i].unit == usize::MAX && (largest == usize::MAX || sources[i].size > sources[largest].size) {
                largest = i;
            }
        }
        let mut smallest = 0;
        for unit in 1..units {
            if totals[unit] < totals[smallest] {
                smallest = unit;
            }
        }
        sources[largest].unit = smallest;
        totals[smallest] += sources[largest].size;
    }
}

/// The `#include` line of a source. It is named relative to src/, which is
/// on the include path, so that a quote or backslash in the checkout's path
/// never stands in it.
fn push_include_line(text: &mut String, source: &Source) {
    text.push_str("#include \"");
    let mut first = true;
    for part in source.name.iter() {
        if !first {
            text.push('/');
        }
        first = false;
        let part = part.to_str().expect("a source name that is not UTF-8");
        for byte in part.bytes() {
            assert!(byte != b'"' && byte != b'\\' && byte != b'\n', "cannot include the source file {}", part);
        }
        text.push_str(part);
    }
    text.push_str("\"\n");
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let root = PathBuf::from(env::var("CARGO_MANIFEST_DIR").unwrap());
    let src = root.join("src");
    let out_dir = PathBuf::from(env::var("OUT_DIR").unwrap());
    let compiler = Tool::from_setting("CXX", "c++", &COMPILER);
    let archiver = Tool::from_setting("AR", "ar", &ARCHIVER);
    let user_flags = tool_setting("CXXFLAGS").map(|(_, flags)| flags).unwrap_or_default();

    let mut sources = Vec::new();
    core_sources(&src, &src, &mut sources);

    // The sources compile as a few unity translation units, in parallel:
    // parsing the standard headers once per unit is most of the cost. So a
    // helper in an anonymous namespace needs a name no other source uses.
    let jobs = match env::var("NUM_JOBS").map(|n| n.parse::<usize>()) {
        Ok(Ok(jobs)) => jobs,
        _ => 2,
    };
    let units = jobs.clamp(1, MAX_UNITS).min(sources.len().max(1));
    balanced_split(&mut sources, units);
    let mut objects = Vec::new();
    let mut children = Vec::new();
    for unit in 0..units {
        let mut text = String::new();
        for source in &sources {
            if source.unit == unit {
                push_include_line(&mut text, source);
            }
        }
        let unit_source = out_dir.join(format!("core-{}.cpp", unit));
        std::fs::write(&unit_source, text).expect("cannot write a unity source");
        let object = out_dir.join(format!("core-{}.o", unit));
        let mut command = compiler.command();
        // -Og: optimised, at a quarter less compile time than -O1. -O0
        // compiles a quarter faster still, but doubles the cost of an
        // expansion.
        command.args(["-std=c++20", "-Og", "-fPIC", "-fvisibility=hidden", "-fno-rtti", "-I"]).arg(&src);
        command.args(&user_flags).arg("-c").arg(&unit_source).arg("-o").arg(&object);
        children.push(compiler.spawn(&mut command));
        objects.push(object);
    }
    Running::wait_all(children);

    let archive = out_dir.join("libcorresponds_core.a");
    let _ = std::fs::remove_file(&archive);
    let child = archiver.spawn(archiver.command().arg("crs").arg(&archive).args(&objects));
    Running::wait_all(vec![child]);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=corresponds_core");
    link_cxx_runtime(&compiler);
    compile_cli_archive(&compiler, &archiver, &src, &out_dir, &user_flags, &archive);
}

/// With the `cli` feature: the stand-alone host and the subcommand's C++
/// (src/standalone/, src/cli/) in a second archive, which only the
/// `cargo-corresponds` binary links, after it the core's and the C++ runtime.
fn compile_cli_archive(compiler: &Tool, archiver: &Tool, src: &Path, out_dir: &Path, user_flags: &[String], core: &Path) {
    if env::var_os("CARGO_FEATURE_CLI").is_none() {
        return;
    }
    let jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse::<usize>().ok()).unwrap_or(2).max(1);
    let version = format!("-DCORRESPONDS_VERSION=\"{}\"", env::var("CARGO_PKG_VERSION").unwrap_or_default());
    let mut objects = Vec::new();
    let mut children = Vec::new();
    for dir in ["standalone", "cli"] {
        let mut entries: Vec<PathBuf> = Vec::new();
        for entry in std::fs::read_dir(src.join(dir)).expect("cannot read src/") {
            entries.push(entry.expect("cannot read src/").path());
        }
        entries.sort();
        for path in entries {
            println!("cargo:rerun-if-changed={}", path.display());
            if path.extension() != Some(OsStr::new("cpp")) {
                continue;
            }
            let object = out_dir.join(format!("cli-{}-{}.o", dir, path.file_stem().unwrap().to_string_lossy()));
            let mut command = compiler.command();
            command.args(["-std=c++20", "-O2", "-I"]).arg(src).arg(&version);
            command.args(user_flags).arg("-c").arg(&path).arg("-o").arg(&object);
            // No more compilers at once than cargo's jobs.
            if children.len() == jobs {
                Running::wait_all(std::mem::take(&mut children));
            }
            children.push(compiler.spawn(&mut command));
            objects.push(object);
        }
    }
    Running::wait_all(children);
    let archive = out_dir.join("libcorresponds_cli.a");
    let _ = std::fs::remove_file(&archive);
    let child = archiver.spawn(archiver.command().arg("crs").arg(&archive).args(&objects));
    Running::wait_all(vec![child]);
    // Link arguments for the binary alone: `rustc-link-lib` reaches only the
    // library target.
    println!("cargo:rustc-link-arg-bin=cargo-corresponds={}", archive.display());
    println!("cargo:rustc-link-arg-bin=cargo-corresponds={}", core.display());
    let query = compiler.command().arg("-print-file-name=libstdc++.a").output();
    let runtime = query.map(|out| PathBuf::from(String::from_utf8_lossy(&out.stdout).trim().to_owned()));
    match runtime {
        Ok(path) if path.is_absolute() && path.exists() => {
            println!("cargo:rustc-link-arg-bin=cargo-corresponds={}", path.display())
        }
        _ => println!("cargo:rustc-link-arg-bin=cargo-corresponds=-lstdc++"),
    }
}

/// The C++ runtime goes into the macro statically where the compiler has a
/// static one, so the macro needs no C++ library at load time; its symbols
/// stay hidden inside the macro. Else it is linked dynamically.
fn link_cxx_runtime(compiler: &Tool) {
    let query = compiler.command().arg("-print-file-name=libstdc++.a").output();
    let path = query.map(|out| PathBuf::from(String::from_utf8_lossy(&out.stdout).trim().to_owned()));
    match path {
        Ok(path) if path.is_absolute() && path.exists() => {
            println!("cargo:rustc-link-search=native={}", path.parent().unwrap().display());
            println!("cargo:rustc-link-lib=static=stdc++");
        }
        _ => println!("cargo:rustc-link-lib=dylib=stdc++"),
    }
}
