//! Compiles the C++ core into one static archive and links it. The core is
//! always optimised: cargo builds proc macros without optimisation.

use std::env;
use std::path::{Path, PathBuf};
use std::process::{Child, Command};

/// Units beyond the cores only add time; up to four, each more unit costs
/// about a ninth more CPU (its own parse of the headers) and cuts the wall
/// time on four cores by about a tenth.
const MAX_UNITS: usize = 4;

/// The core's sources, relative to src/: everything but the stand-alone host.
fn core_sources(src: &Path, dir: &Path, out: &mut Vec<PathBuf>) {
    let mut entries: Vec<PathBuf> = std::fs::read_dir(dir)
        .expect("cannot read src/")
        .map(|entry| entry.expect("cannot read src/").path())
        .collect();
    entries.sort();
    for path in entries {
        if path.is_dir() {
            if path.file_name().map_or(false, |name| name == "standalone") {
                continue;
            }
            core_sources(src, &path, out);
        } else {
            let extension = path.extension().and_then(|e| e.to_str());
            if matches!(extension, Some("cpp") | Some("hpp") | Some("h")) {
                println!("cargo:rerun-if-changed={}", path.display());
            }
            if extension == Some("cpp") {
                out.push(path.strip_prefix(src).expect("a source outside src/").to_owned());
            }
        }
    }
}

/// A tool setting as the ecosystem's C build helper reads it for a build
/// script host: `NAME_<target>` (the target's dashes, then underscores),
/// `HOST_NAME`, then `NAME`. The first non-empty one wins, split on white
/// space, so that it may carry a wrapper or arguments (`ccache g++`).
fn tool_setting(name: &str) -> Option<Vec<String>> {
    let target = env::var("TARGET").unwrap_or_default();
    let candidates = [
        format!("{}_{}", name, target),
        format!("{}_{}", name, target.replace('-', "_")),
        format!("HOST_{}", name),
        name.to_owned(),
    ];
    for variable in &candidates {
        println!("cargo:rerun-if-env-changed={}", variable);
    }
    candidates.iter().find_map(|variable| {
        let words: Vec<String> = env::var(variable).ok()?.split_whitespace().map(str::to_owned).collect();
        if words.is_empty() {
            None
        } else {
            Some(words)
        }
    })
}

/// A program with the arguments its setting carries.
struct Tool {
    words: Vec<String>,
}

impl Tool {
    fn from_setting(name: &str, default: &str) -> Tool {
        Tool { words: tool_setting(name).unwrap_or_else(|| vec![default.to_owned()]) }
    }

    fn command(&self) -> Command {
        let mut command = Command::new(&self.words[0]);
        command.args(&self.words[1..]);
        command
    }

    fn spawn(&self, command: &mut Command) -> Child {
        command.spawn().unwrap_or_else(|e| panic!("cannot run `{}`: {}", self.words.join(" "), e))
    }
}

fn wait(mut child: Child, what: &str) {
    let status = child.wait().unwrap_or_else(|e| panic!("{}: {}", what, e));
    assert!(status.success(), "{} failed", what);
}

/// The sources' indexes in `units` groups of about equal size, so that the
/// units, which compile in parallel, end at about the same time: the largest
/// source first, each into the smallest group so far.
fn balanced_split(src: &Path, sources: &[PathBuf], units: usize) -> Vec<Vec<usize>> {
    let mut by_size: Vec<(u64, usize)> = Vec::new();
    for (i, source) in sources.iter().enumerate() {
        let size = std::fs::metadata(src.join(source)).map(|m| m.len()).unwrap_or(0);
        by_size.push((size, i));
    }
    by_size.sort_by(|a, b| b.cmp(a));
    let mut groups: Vec<Vec<usize>> = vec![Vec::new(); units];
    let mut totals = vec![0u64; units];
    for (size, i) in by_size {
        let mut smallest = 0;
        for unit in 1..units {
            if totals[unit] < totals[smallest] {
                smallest = unit;
            }
        }
        totals[smallest] += size;
        groups[smallest].push(i);
    }
    for group in &mut groups {
        group.sort();
    }
    groups
}

/// A unity source that includes `sources`. They are named relative to src/,
/// which is on the include path, so that a quote or backslash in the
/// checkout's path never stands in an `#include` line.
fn unity_text(sources: &[&PathBuf]) -> String {
    let mut text = String::new();
    for source in sources {
        let name: Vec<String> = source.components().map(|part| part.as_os_str().to_string_lossy().into_owned()).collect();
        let name = name.join("/");
        assert!(!name.contains(['"', '\\', '\n']), "cannot include the source file {}", name);
        text.push_str(&format!("#include \"{}\"\n", name));
    }
    text
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let root = PathBuf::from(env::var("CARGO_MANIFEST_DIR").unwrap());
    let src = root.join("src");
    let out_dir = PathBuf::from(env::var("OUT_DIR").unwrap());
    let compiler = Tool::from_setting("CXX", "c++");
    let archiver = Tool::from_setting("AR", "ar");
    let user_flags = tool_setting("CXXFLAGS").unwrap_or_default();

    let mut sources = Vec::new();
    core_sources(&src, &src, &mut sources);

    // The sources compile as a few unity translation units, in parallel:
    // parsing the standard headers once per unit is most of the cost. So a
    // helper in an anonymous namespace needs a name no other source uses.
    let jobs: usize = env::var("NUM_JOBS").ok().and_then(|n| n.parse().ok()).unwrap_or(2);
    let units = jobs.clamp(1, MAX_UNITS).min(sources.len().max(1));
    let split = balanced_split(&src, &sources, units);
    let mut objects = Vec::new();
    let mut children = Vec::new();
    for unit in 0..units {
        let unit_sources: Vec<&PathBuf> = split[unit].iter().map(|&i| &sources[i]).collect();
        let unit_source = out_dir.join(format!("core-{}.cpp", unit));
        std::fs::write(&unit_source, unity_text(&unit_sources)).expect("cannot write a unity source");
        let object = out_dir.join(format!("core-{}.o", unit));
        let child = compiler.spawn(
            compiler
                .command()
                // -Og: optimised, at the compile time of -O0 (a third less
                // than -O1). The core runs 1.6 times the instructions of
                // -O1, but it is a tenth of an expansion's cost, which the
                // host's side of the bridge dominates.
                .args(["-std=c++20", "-Og", "-fPIC", "-fvisibility=hidden", "-fno-rtti"])
                .arg("-I")
                .arg(&src)
                .args(&user_flags)
                .arg("-c")
                .arg(&unit_source)
                .arg("-o")
                .arg(&object),
        );
        children.push(child);
        objects.push(object);
    }
    for child in children {
        wait(child, &format!("compiling the C++ core with `{}`", compiler.words.join(" ")));
    }

    let archive = out_dir.join("libcorresponds_core.a");
    let _ = std::fs::remove_file(&archive);
    let child = archiver.spawn(archiver.command().arg("crs").arg(&archive).args(&objects));
    wait(child, &format!("archiving the core with `{}`", archiver.words.join(" ")));

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=corresponds_core");
    link_cxx_runtime(&compiler);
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
