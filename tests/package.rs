//! The package as users build it: the C++ tools that build.rs takes from
//! the environment, as the ecosystem's C build helper does for a build
//! script host, and the packaged crate built from its .crate file.

mod support;

use std::path::Path;
use std::process::{Command, Stdio};

use support::{cargo, fresh_dir, manifest_dir, tool};

/// The host's target triple, which build.rs sees as TARGET: a proc macro
/// is built for the host.
fn host_target() -> String {
    let output = Command::new(tool("RUSTC", "rustc")).arg("-vV").output().expect("cannot run rustc -vV");
    let text = String::from_utf8_lossy(&output.stdout).into_owned();
    let host = text.lines().find_map(|line| line.strip_prefix("host: "));
    host.unwrap_or_else(|| panic!("rustc -vV names no host:\n{}", text)).trim().to_owned()
}

/// The variables build.rs reads for one setting, first choice first.
fn candidates(name: &str, target: &str) -> [String; 4] {
    [
        format!("{}_{}", name, target),
        format!("{}_{}", name, target.replace('-', "_")),
        format!("HOST_{}", name),
        name.to_owned(),
    ]
}

struct Build {
    success: bool,
    output: String,
}

/// `cargo build` of the package in `package_dir`, with none of the tool
/// variables set but `settings`.
fn build(package_dir: &Path, target_dir: &Path, target: &str, settings: &[(String, String)]) -> Build {
    let mut command = cargo();
    // rustc reads its probe program from standard input: give it none.
    command.stdin(Stdio::null());
    command.current_dir(package_dir).args(["build", "--target-dir"]).arg(target_dir);
    for name in ["CXX", "AR", "CXXFLAGS"] {
        for variable in candidates(name, target) {
            command.env_remove(variable);
        }
    }
    command.envs(settings.iter().map(|(variable, value)| (variable, value)));
    let output = command.output().unwrap_or_else(|e| panic!("cannot run {:?}: {}", command, e));
    let mut text = String::from_utf8_lossy(&output.stdout).into_owned();
    text.push_str(&String::from_utf8_lossy(&output.stderr));
    Build { success: output.status.success(), output: text }
}

/// Each of `variables` set to `value(variable)`.
fn each(variables: &[String], value: impl Fn(&str) -> String) -> Vec<(String, String)> {
    variables.iter().map(|variable| (variable.clone(), value(variable))).collect()
}

#[test]
fn build_script_takes_tools_and_flags_from_the_usual_variables() {
    let target = host_target();
    let target_dir = fresh_dir("build-settings");
    let root = manifest_dir();
    let build = |settings: &[(String, String)]| build(&root, &target_dir, &target, settings);
    let mut failures = Vec::new();
    let mut expect = |what: &str, result: Build, wanted: &str, unwanted: &[String]| {
        let found = result.output.contains(wanted);
        let stray: Vec<&String> = unwanted.iter().filter(|text| result.output.contains(text.as_str())).collect();
        if result.success || !found || !stray.is_empty() {
            failures.push(format!(
                "{}: wanted a failed build that mentions `{}` and not {:?}; success {}, output:\n{}",
                what, wanted, stray, result.success, result.output
            ));
        }
    };

    // `true` stands in for the compiler and the archiver, so the build
    // script succeeds at once (the crate then lacks its archive). A
    // variable that cargo does not watch itself changes: the script must
    // run again.
    let stand_ins = [("CXX".to_owned(), "true".to_owned()), ("AR".to_owned(), "true".to_owned())];
    let first = build(&stand_ins);
    assert!(!first.output.contains("failed to run custom build command"), "the build script failed:\n{}", first.output);
    let mut changed = stand_ins.to_vec();
    changed.push(("HOST_AR".to_owned(), "missing-rerun".to_owned()));
    expect("run again after a change", build(&changed), "cannot run `missing-rerun`", &[]);

    // Each variable wins over those after it; a blank one counts as unset.
    for (name, before) in [("CXX", vec![]), ("AR", vec![("CXX".to_owned(), "true".to_owned())])] {
        let variables = candidates(name, &target);
        for first in 0..variables.len() {
            let mut settings = before.clone();
            settings.extend(each(&variables[first..], |variable| format!("missing-{}", variable)));
            let wanted = format!("cannot run `missing-{}`", variables[first]);
            expect(&format!("{} from {}", name, variables[first]), build(&settings), &wanted, &[]);
        }
        let mut settings = before.clone();
        settings.push((variables[0].clone(), "  ".to_owned()));
        settings.push((variables[2].clone(), format!("missing-{}", variables[2])));
        let wanted = format!("cannot run `missing-{}`", variables[2]);
        expect(&format!("{} after a blank {}", name, variables[0]), build(&settings), &wanted, &[]);
    }
    // Flags by the same rule; flag N for the N-th variable.
    let flags = candidates("CXXFLAGS", &target);
    let flag = |n: usize| format!("-fbogus-flag-{}", n);
    for first in 0..flags.len() {
        let settings: Vec<(String, String)> = (first..flags.len()).map(|n| (flags[n].clone(), flag(n))).collect();
        let others: Vec<String> = (first + 1..flags.len()).map(flag).collect();
        expect(&format!("flags from {}", flags[first]), build(&settings), &flag(first), &others);
    }

    // A wrapper and arguments: `env` runs the compiler it names, which
    // refuses the argument; unsplit, the program would not be found.
    let wrapped = [("HOST_CXX".to_owned(), "env c++ -fbogus-argument".to_owned())];
    expect("a wrapper with arguments", build(&wrapped), "-fbogus-argument", &["cannot run".to_owned()]);

    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// A build script that cannot build the core stops with an error that
/// says what it ran, where the tool came from and what to do, not with a
/// panic. Each case: the settings, what the output must say, and the
/// variable it must name as the tool's origin, which a remedy then names.
#[test]
fn build_script_failures_say_what_was_tried_and_what_to_do() {
    let target = host_target();
    let target_dir = fresh_dir("build-failures");
    let root = manifest_dir();
    let set = |pairs: &[(&str, &str)]| pairs.iter().map(|(a, b)| (a.to_string(), b.to_string())).collect::<Vec<_>>();
    let target_cxx = format!("CXX_{}", target.replace('-', "_"));
    let compiler_remedy = "install g++ or clang++ of a release that compiles C++20, or set";
    let archiver_remedy = "install binutils (for `ar`) or llvm (for `llvm-ar`), or set";
    // What goes wrong, the settings, and what the output must say.
    type Case<'a> = (&'a str, Vec<(String, String)>, Vec<String>);
    let cases: Vec<Case> = vec![
        (
            "a compiler that does not exist",
            set(&[("CXX", "/nonexistent/c++")]),
            vec![
                "error: cannot run `/nonexistent/c++`, the C++ compiler: ".to_owned(),
                "command: /nonexistent/c++ -std=c++20 ".to_owned(),
                "the C++ compiler `/nonexistent/c++` is from the variable CXX".to_owned(),
                format!("{} CXX to a C++20 compiler's command", compiler_remedy),
            ],
        ),
        (
            "a compiler from the target's variable",
            set(&[(&target_cxx, "/nonexistent/c++ -m64"), ("CXX", "c++")]),
            vec![
                "command: /nonexistent/c++ -m64 -std=c++20 ".to_owned(),
                format!("the C++ compiler `/nonexistent/c++ -m64` is from the variable {}", target_cxx),
                format!("{} {} to a C++20 compiler's command", compiler_remedy, target_cxx),
            ],
        ),
        (
            "a compiler that fails",
            set(&[("CXX", "false")]),
            vec![
                "error: the C++ compiler failed on the core (exit status: 1)".to_owned(),
                "command: false -std=c++20 ".to_owned(),
                "the C++ compiler `false` is from the variable CXX".to_owned(),
            ],
        ),
        (
            "flags that ask for an older standard",
            set(&[("HOST_CXXFLAGS", "-O2 -std=c++17")]),
            vec![
                "error: `-std=c++17` asks for a C++ standard older than C++20, which the core needs".to_owned(),
                "the flag is in the variable HOST_CXXFLAGS: `-O2 -std=c++17`".to_owned(),
                "remove it from HOST_CXXFLAGS or ask for C++20 or later there".to_owned(),
            ],
        ),
        (
            "a compiler setting that asks for an older standard",
            set(&[("CXX", "c++ /std:c++14")]),
            vec!["error: `/std:c++14` asks for a C++ standard older than C++20".to_owned(), "in the variable CXX".to_owned()],
        ),
        (
            "an archiver that does not exist",
            set(&[("CXX", "true"), ("HOST_AR", "/nonexistent/ar")]),
            vec![
                "error: cannot run `/nonexistent/ar`, the archiver: ".to_owned(),
                "command: /nonexistent/ar crs ".to_owned(),
                "the archiver `/nonexistent/ar` is from the variable HOST_AR".to_owned(),
                format!("{} HOST_AR to an archiver's command", archiver_remedy),
            ],
        ),
        (
            "an archiver that fails",
            set(&[("CXX", "true"), ("AR", "false")]),
            vec!["error: the archiver failed on the core (exit status: 1)".to_owned(), "command: false crs ".to_owned()],
        ),
    ];
    let mut failures = Vec::new();
    for (what, settings, wanted) in cases {
        let result = build(&root, &target_dir, &target, &settings);
        let missing: Vec<&String> = wanted.iter().filter(|text| !result.output.contains(text.as_str())).collect();
        let panicked = result.output.contains("panicked");
        if result.success || !missing.is_empty() || panicked {
            failures.push(format!(
                "{}: wanted a failed build without a panic that says {:?}; success {}, output:\n{}",
                what, missing, result.success, result.output
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// The one warning `cargo package` may give: the manifest names no
/// repository address. Any other, such as a test target left out of the
/// package, is a fault of the manifest.
const PACKAGE_WARNING: &str = "warning: manifest has no documentation, homepage or repository";

/// Files that must be in the package besides the sources: the license
/// texts of `MIT OR Apache-2.0`.
const PACKAGED_FILES: [&str; 4] = ["LICENSE-MIT", "LICENSE-APACHE", "README-crate.md", "build.rs"];

/// The targets of a Markdown text's links that name a file beside it.
fn relative_links(text: &str) -> Vec<&str> {
    let mut links = Vec::new();
    for part in text.split("](").skip(1) {
        let target = part.split(')').next().unwrap_or("");
        if !target.contains("://") && !target.starts_with('#') && !target.is_empty() {
            links.push(target.split('#').next().unwrap_or(target));
        }
    }
    links
}

/// `cargo package` leaves out what is not listed in `include`; the crate
/// must build from its .crate file alone, here in a directory whose name
/// holds a quote and a backslash, which no `#include` line may carry, and
/// its test targets must compile there.
#[test]
fn packaged_crate_builds_from_its_crate_file() {
    let target = host_target();
    let work = fresh_dir("package");
    let root = manifest_dir();
    let output = cargo()
        .current_dir(&root)
        .args(["package", "--allow-dirty", "--no-verify", "--color=never", "--target-dir"])
        .arg(work.join("target"))
        .stdin(Stdio::null())
        .output()
        .expect("cannot run cargo package");
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(output.status.success(), "cargo package failed:\n{}", stderr);
    let warnings: Vec<&str> = stderr.lines().filter(|line| line.starts_with("warning") && *line != PACKAGE_WARNING).collect();
    assert!(warnings.is_empty(), "cargo package warns:\n{}", stderr);
    let name = format!("corresponds-{}", env!("CARGO_PKG_VERSION"));
    let crate_file = work.join("target").join("package").join(format!("{}.crate", name));

    let place = work.join("a \"quoted\" and back\\slashed place");
    std::fs::create_dir_all(&place).unwrap_or_else(|e| panic!("{}: {}", place.display(), e));
    let untar = Command::new("tar").arg("-xzf").arg(&crate_file).arg("-C").arg(&place).output().expect("cannot run tar");
    assert!(untar.status.success(), "cannot unpack {}:\n{}", crate_file.display(), String::from_utf8_lossy(&untar.stderr));

    let packaged = place.join(&name);
    let missing: Vec<&str> = PACKAGED_FILES.into_iter().filter(|file| !packaged.join(file).is_file()).collect();
    assert!(missing.is_empty(), "not in the package: {:?}", missing);
    let readme = std::fs::read_to_string(packaged.join("README-crate.md")).expect("no README in the package");
    let outside: Vec<&str> = relative_links(&readme).into_iter().filter(|link| !packaged.join(link).exists()).collect();
    assert!(outside.is_empty(), "the packaged README links to files the package lacks: {:?}", outside);
    let result = build(&packaged, &place.join("target"), &target, &[]);
    assert!(result.success, "the packaged crate does not build in {}:\n{}", packaged.display(), result.output);
    let tests = cargo()
        .current_dir(&packaged)
        .args(["test", "--no-run", "--quiet", "--target-dir"])
        .arg(place.join("target"))
        .stdin(Stdio::null())
        .output()
        .expect("cannot run cargo test");
    assert!(tests.status.success(), "the packaged tests do not compile:\n{}", String::from_utf8_lossy(&tests.stderr));
}

/// The build dependency that finds cl.exe is for Windows hosts only: on
/// this host the package pulls in no crate of any kind.
#[test]
fn no_crate_comes_along_on_this_host() {
    let output = cargo()
        .current_dir(manifest_dir())
        .args(["tree", "--edges", "all", "--prefix", "none", "--color=never"])
        .stdin(Stdio::null())
        .output()
        .expect("cannot run cargo tree");
    assert!(output.status.success(), "cargo tree failed:\n{}", String::from_utf8_lossy(&output.stderr));
    let stdout = String::from_utf8_lossy(&output.stdout);
    let crates: Vec<&str> = stdout.lines().filter(|line| !line.starts_with("corresponds ")).collect();
    assert!(crates.is_empty(), "a build on this host pulls in {:?}", crates);
    let all_targets = cargo()
        .current_dir(manifest_dir())
        .args(["tree", "--edges", "all", "--prefix", "none", "--color=never", "--target", "all"])
        .stdin(Stdio::null())
        .output()
        .expect("cannot run cargo tree");
    let stdout = String::from_utf8_lossy(&all_targets.stdout);
    assert!(stdout.lines().any(|line| line.starts_with("cc v1.")), "no Windows build dependency:\n{}", stdout);
}
