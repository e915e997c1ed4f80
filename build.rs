//! Compiles the C++ core into one static archive and links it. The core is
//! always optimised: cargo builds proc macros without optimisation.

use std::env;
use std::path::{Path, PathBuf};
use std::process::{Child, Command};

/// More units cost more total time for little gain in wall time.
const MAX_UNITS: usize = 3;

/// The core's sources: everything under src/ but the stand-alone host.
fn core_sources(dir: &Path, out: &mut Vec<PathBuf>) {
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
            core_sources(&path, out);
        } else {
            let extension = path.extension().and_then(|e| e.to_str());
            if matches!(extension, Some("cpp") | Some("hpp") | Some("h")) {
                println!("cargo:rerun-if-changed={}", path.display());
            }
            if extension == Some("cpp") {
                out.push(path);
            }
        }
    }
}

fn split_flags(value: &str) -> Vec<String> {
    value.split_whitespace().map(str::to_owned).collect()
}

fn wait(mut child: Child, what: &str) {
    let status = child.wait().unwrap_or_else(|e| panic!("{}: {}", what, e));
    assert!(status.success(), "{} failed", what);
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=CXX");
    println!("cargo:rerun-if-env-changed=CXXFLAGS");
    println!("cargo:rerun-if-env-changed=AR");
    let root = PathBuf::from(env::var("CARGO_MANIFEST_DIR").unwrap());
    let out_dir = PathBuf::from(env::var("OUT_DIR").unwrap());
    let compiler = env::var("CXX").unwrap_or_else(|_| "c++".to_owned());
    let user_flags = split_flags(&env::var("CXXFLAGS").unwrap_or_default());

    let mut sources = Vec::new();
    core_sources(&root.join("src"), &mut sources);

    // The sources compile as a few unity translation units, in parallel:
    // parsing the standard headers once per unit is most of the cost. So a
    // helper in an anonymous namespace needs a name no other source uses.
    let jobs: usize = env::var("NUM_JOBS").ok().and_then(|n| n.parse().ok()).unwrap_or(2);
    let units = jobs.clamp(1, MAX_UNITS).min(sources.len().max(1));
    let mut objects = Vec::new();
    let mut children = Vec::new();
    for unit in 0..units {
        let mut text = String::new();
        for source in sources.iter().skip(unit).step_by(units) {
            text.push_str(&format!("#include \"{}\"\n", source.display()));
        }
        let unit_source = out_dir.join(format!("core-{}.cpp", unit));
        std::fs::write(&unit_source, text).expect("cannot write a unity source");
        let object = out_dir.join(format!("core-{}.o", unit));
        let child = Command::new(&compiler)
            .args(["-std=c++20", "-O2", "-fPIC", "-fvisibility=hidden", "-fno-rtti"])
            .arg("-I")
            .arg(root.join("src"))
            .args(&user_flags)
            .arg("-c")
            .arg(&unit_source)
            .arg("-o")
            .arg(&object)
            .spawn()
            .unwrap_or_else(|e| panic!("cannot run the C++ compiler `{}`: {}", compiler, e));
        children.push(child);
        objects.push(object);
    }
    for child in children {
        wait(child, "compiling the C++ core");
    }

    let archive = out_dir.join("libcorresponds_core.a");
    let _ = std::fs::remove_file(&archive);
    let archiver = env::var("AR").unwrap_or_else(|_| "ar".to_owned());
    let child = Command::new(&archiver)
        .arg("crs")
        .arg(&archive)
        .args(&objects)
        .spawn()
        .unwrap_or_else(|e| panic!("cannot run `{}`: {}", archiver, e));
    wait(child, "archiving the core");

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=corresponds_core");
    link_cxx_runtime(&compiler);
}

/// The C++ runtime goes into the macro statically where the compiler has a
/// static one, so the macro needs no C++ library at load time; its symbols
/// stay hidden inside the macro. Else it is linked dynamically.
fn link_cxx_runtime(compiler: &str) {
    let query = Command::new(compiler).arg("-print-file-name=libstdc++.a").output();
    let path = query.map(|out| PathBuf::from(String::from_utf8_lossy(&out.stdout).trim().to_owned()));
    match path {
        Ok(path) if path.is_absolute() && path.exists() => {
            println!("cargo:rustc-link-search=native={}", path.parent().unwrap().display());
            println!("cargo:rustc-link-lib=static=stdc++");
        }
        _ => println!("cargo:rustc-link-lib=dylib=stdc++"),
    }
}
