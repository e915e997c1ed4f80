//! The least a build script for a C++ core does on Linux: one unit through
//! `c++`, one archive through `ar`, and the link lines.
use std::process::Command;

fn run(command: &mut Command) {
    let status = command.status().expect("cannot run the tool");
    assert!(status.success(), "{:?} failed", command);
}

fn main() {
    let out_dir = std::env::var("OUT_DIR").expect("cargo sets OUT_DIR");
    let object = format!("{}/stub.o", out_dir);
    run(Command::new("c++").args(["-std=c++20", "-Og", "-fPIC", "-fvisibility=hidden", "-c", "src/stub.cpp", "-o", &object]));
    run(Command::new("ar").arg("crs").arg(format!("{}/libstub.a", out_dir)).arg(&object));
    println!("cargo:rerun-if-changed=src/stub.cpp");
    println!("cargo:rustc-link-search=native={}", out_dir);
    println!("cargo:rustc-link-lib=static=stub");
}
