//! Compiles the C++ core into one static archive and links it. The core is
//! always optimised: cargo builds proc macros without optimisation.
//!
//! The compiler's family (GCC, Clang, MSVC's cl or clang-cl) is decided when
//! the script runs, from the compiler's name or its `--version`, and the
//! target from cargo's variables; so one machine can run the script for
//! every host, with stand-in tools.
//!
//! Every clean build of a dependent compiles this script first, unoptimised,
//! before the core can start: it keeps to plain loops over slices, so that
//! rustc instantiates little of the standard library for it.

use std::env;
use std::ffi::OsString;
use std::path::{Path, PathBuf};
use std::process::{Child, Command};

/// Units beyond the cores only add time. A fourth unit costs about a
/// twentieth more CPU (its own parse of the headers) and, measured on four
/// cores, gains no wall time: the build script and the bridge, which run
/// before and after the core, take most of it.
const MAX_UNITS: usize = 3;

/// The directories under src/ that are no part of the macro's core: the
/// stand-alone host and the cargo subcommand, built only with `cli`.
const NOT_CORE: [&str; 2] = ["standalone", "cli"];

/// A C++ source: its path relative to src/ (with `/`), its size and its unit.
struct Source {
    name: String,
    size: u64,
    unit: usize,
}

/// The sources below `dir`, whose path relative to src/ is `prefix`, by
/// name, without the directories in `skip`.
fn sources(dir: &Path, prefix: &str, skip: &[&str], out: &mut Vec<Source>) {
    let mut names: Vec<String> = Vec::new();
    for entry in std::fs::read_dir(dir).expect("cannot read src/") {
        names.push(entry.expect("cannot read src/").file_name().to_string_lossy().into_owned());
    }
    // By name, so that the units are the same on every machine.
    for i in 1..names.len() {
        let mut j = i;
        while j > 0 && names[j] < names[j - 1] {
            names.swap(j, j - 1);
            j -= 1;
        }
    }
    for name in names {
        let path = dir.join(&name);
        let relative = format!("{}{}", prefix, name);
        let cpp = name.ends_with(".cpp");
        if path.is_dir() {
            let mut skipped = false;
            for skip in skip {
                skipped = skipped || name == *skip;
            }
            if !skipped {
                sources(&path, &format!("{}/", relative), &[], out);
            }
        } else if cpp || name.ends_with(".hpp") || name.ends_with(".h") || name.ends_with(".inc") {
            println!("cargo:rerun-if-changed={}", path.display());
            if cpp {
                let size = match std::fs::metadata(&path) {
                    Ok(metadata) => metadata.len(),
                    Err(_) => 0,
                };
                out.push(Source { name: relative, size, unit: usize::MAX });
            }
        }
    }
}

/// What the script needs to know of the machine the macro is built for,
/// which for a proc macro is the machine that builds.
struct Target {
    triple: String,
    os: String,
    env: String,
    arch: String,
    vendor: String,
    crt_static: bool,
}

impl Target {
    fn from_cargo() -> Target {
        let cfg = |name: &str| env::var(format!("CARGO_CFG_TARGET_{}", name)).unwrap_or_default();
        let mut crt_static = false;
        for feature in cfg("FEATURE").split(',') {
            crt_static = crt_static || feature == "crt-static";
        }
        Target {
            triple: env::var("TARGET").unwrap_or_default(),
            os: cfg("OS"),
            env: cfg("ENV"),
            arch: cfg("ARCH"),
            vendor: cfg("VENDOR"),
            crt_static,
        }
    }

    fn msvc(&self) -> bool {
        self.env == "msvc"
    }

    fn windows(&self) -> bool {
        self.os == "windows"
    }

    fn apple(&self) -> bool {
        self.vendor == "apple"
    }

    /// Whose system C++ library is libc++, with no static one to link.
    fn system_libcxx(&self) -> bool {
        self.apple() || self.os == "freebsd" || self.os == "openbsd"
    }
}

/// The compiler families, each with the one table row below.
#[derive(Clone, Copy, PartialEq)]
enum Family {
    Gcc,
    Clang,
    Msvc,
    ClangCl,
}

/// How a family is told to compile the core.
struct FamilyFlags {
    /// Always given, first.
    flags: &'static [&'static str],
    optimise: &'static str,
    object: &'static str,
}

const GNU_FLAGS: &[&str] = &["-std=c++20", "-fno-rtti"];
// /EHsc: destructors run while an exception unwinds, which the entry
// point's catch relies on; /utf-8: the sources are UTF-8 on every code page.
const MSVC_FLAGS: &[&str] = &["/nologo", "/std:c++20", "/EHsc", "/utf-8", "/GR-"];

/// By family: GCC, Clang, cl, clang-cl. Measured on the core: GCC's -Og
/// compiles in a quarter less time than its -O1 and -Os; -O0 compiles a
/// quarter faster still, but doubles the cost of an expansion. Clang reads
/// -Og as -O1, and its -Os compiles a fifth faster than that, for the same
/// expansion cost. cl's /O1 is its -Os (clang-cl maps it to clang's).
const FAMILIES: [FamilyFlags; 4] = [
    FamilyFlags { flags: GNU_FLAGS, optimise: "-Og", object: "o" },
    FamilyFlags { flags: GNU_FLAGS, optimise: "-Os", object: "o" },
    FamilyFlags { flags: MSVC_FLAGS, optimise: "/O1", object: "obj" },
    FamilyFlags { flags: MSVC_FLAGS, optimise: "/O1", object: "obj" },
];

impl Family {
    fn flags(self) -> &'static FamilyFlags {
        &FAMILIES[self as usize]
    }

    fn msvc_style(self) -> bool {
        self == Family::Msvc || self == Family::ClangCl
    }

    /// By the program's name where it tells, the last one first (a wrapper
    /// such as ccache comes before it); else by what `--version` prints.
    /// A compiler that cannot run is taken as GCC: compiling then reports it.
    fn of(compiler: &Tool) -> Family {
        let mut i = compiler.words.len();
        while i > 0 {
            i -= 1;
            let word = &compiler.words[i];
            if word.starts_with('-') {
                continue;
            }
            let stem = program_stem(word);
            if has(&stem, "clang-cl") {
                return Family::ClangCl;
            } else if stem == "cl" {
                return Family::Msvc;
            } else if has(&stem, "clang") {
                return Family::Clang;
            } else if has(&stem, "g++") || has(&stem, "gcc") {
                return Family::Gcc;
            }
        }
        let output = match compiler.command().arg("--version").output() {
            Ok(output) => output,
            Err(_) => return Family::Gcc,
        };
        let mut text = String::from_utf8_lossy(&output.stdout).into_owned();
        text.push_str(&String::from_utf8_lossy(&output.stderr));
        if has(&text, "clang") {
            Family::Clang
        } else if has(&text, "Microsoft") {
            Family::Msvc
        } else {
            Family::Gcc
        }
    }
}

/// Whether `part` stands in `text`: a plain loop, which costs this script's
/// unoptimised build less than the standard library's searcher.
fn has(text: &str, part: &str) -> bool {
    let (text, part) = (text.as_bytes(), part.as_bytes());
    let mut at = 0;
    while at + part.len() <= text.len() {
        if &text[at..at + part.len()] == part {
            return true;
        }
        at += 1;
    }
    false
}

/// A program's name as it tells its kind: `clang++-14`, `cl`.
fn program_stem(word: &str) -> String {
    Path::new(word).file_stem().unwrap_or_default().to_string_lossy().to_ascii_lowercase()
}

/// A tool setting as the ecosystem's C build helper reads it for a build
/// script host: `NAME_<target>` (the target's dashes, then underscores),
/// `HOST_NAME`, then `NAME`. The first non-empty one wins, split on white
/// space, so that it may carry a wrapper or arguments (`ccache g++`); it
/// comes with the variable's name.
fn tool_setting(name: &str, target: &str) -> Option<(String, Vec<String>)> {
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
    /// What the program needs set to run, when it was found in a Visual
    /// Studio installation.
    #[cfg(windows)]
    env: Vec<(OsString, OsString)>,
    help: &'static Help,
    /// What to install on this host.
    install: &'static str,
    /// The variable it came from, or the plain name (`CXX`) when none is set.
    variable: String,
    from_default: bool,
}

/// What a tool is and, by host, how to get one.
struct Help {
    what: &'static str,
    install: &'static str,
    install_msvc: &'static str,
    install_apple: &'static str,
    instead: &'static str,
}

const COMPILER: Help = Help {
    what: "C++ compiler",
    install: "install g++ or clang++ of a release that compiles C++20",
    install_msvc: "install Visual Studio's C++ build tools (the workload \"Desktop development with C++\")",
    install_apple: "install Xcode's command-line tools (`xcode-select --install`)",
    instead: "a C++20 compiler's command",
};
const ARCHIVER: Help = Help {
    what: "archiver",
    install: "install binutils (for `ar`) or llvm (for `llvm-ar`)",
    install_msvc: "install Visual Studio's C++ build tools (for `lib.exe`)",
    install_apple: "install Xcode's command-line tools (`xcode-select --install`)",
    instead: "an archiver's command",
};

impl Tool {
    fn from_setting(name: &str, default: &str, target: &Target, help: &'static Help) -> Tool {
        let install = if target.msvc() {
            help.install_msvc
        } else if target.apple() {
            help.install_apple
        } else {
            help.install
        };
        let mut tool = Tool {
            words: vec![default.to_owned()],
            #[cfg(windows)]
            env: Vec::new(),
            help,
            install,
            variable: name.to_owned(),
            from_default: true,
        };
        match tool_setting(name, &target.triple) {
            Some((variable, words)) => {
                tool.words = words;
                tool.variable = variable;
                tool.from_default = false;
            }
            None => find_in_visual_studio(&mut tool, target, default),
        }
        tool
    }

    fn command(&self) -> Command {
        let mut command = Command::new(&self.words[0]);
        command.args(&self.words[1..]);
        #[cfg(windows)]
        for (name, value) in &self.env {
            command.env(name, value);
        }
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
        eprintln!("  to build the core, {}, or set {} to {}", self.install, self.variable, self.help.instead);
        std::process::exit(1)
    }
}

/// On a Windows host, cl.exe and lib.exe are found through the Visual Studio
/// installation, with the variables they need, as rustc finds link.exe: a
/// user who runs cargo from an ordinary shell has none of them on PATH.
#[cfg(windows)]
fn find_in_visual_studio(tool: &mut Tool, target: &Target, name: &str) {
    if target.msvc() {
        if let Some(found) = cc::windows_registry::find_tool(&target.triple, name) {
            tool.words[0] = found.path().to_string_lossy().into_owned();
            tool.env = found.env().to_vec();
        }
    }
}

#[cfg(not(windows))]
fn find_in_visual_studio(_tool: &mut Tool, _target: &Target, _name: &str) {}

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
    for byte in source.name.bytes() {
        assert!(byte != b'"' && byte != b'\\' && byte != b'\n', "cannot include the source file {}", source.name);
    }
    text.push_str("#include \"");
    text.push_str(&source.name);
    text.push_str("\"\n");
}

/// The C++ compiler with what it needs to know to compile for the target.
struct Compiler {
    tool: Tool,
    family: Family,
    user_flags: Vec<String>,
    /// The flags the family and the target need, before the user's.
    flags: Vec<String>,
}

impl Compiler {
    fn new(target: &Target, src: &Path) -> Compiler {
        let default = if target.msvc() { "cl.exe" } else { "c++" };
        let tool = Tool::from_setting("CXX", default, target, &COMPILER);
        let (flags_variable, user_flags) = tool_setting("CXXFLAGS", &target.triple).unwrap_or_default();
        let family = Family::of(&tool);
        let row = family.flags();
        let mut flags: Vec<String> = Vec::new();
        for flag in row.flags {
            flags.push(flag.to_string());
        }
        flags.push(row.optimise.to_owned());
        if family.msvc_style() {
            // The C runtime that Rust links.
            flags.push(if target.crt_static { "/MT" } else { "/MD" }.to_owned());
            flags.push(format!("/I{}", src.display()));
        } else {
            if !target.windows() {
                flags.push("-fPIC".to_owned());
                flags.push("-fvisibility=hidden".to_owned());
            }
            // The compiler's default may be another architecture: an x86_64
            // rustc under Rosetta, a multilib gcc.
            let arch = if target.arch == "aarch64" { "arm64" } else { target.arch.as_str() };
            if target.apple() && family == Family::Clang {
                flags.push("-arch".to_owned());
                flags.push(arch.to_owned());
            } else if target.arch == "x86_64" {
                flags.push("-m64".to_owned());
            } else if target.arch == "x86" {
                flags.push("-m32".to_owned());
            }
            flags.push("-I".to_owned());
            flags.push(src.display().to_string());
        }
        let compiler = Compiler { tool, family, user_flags, flags };
        compiler.refuse_old_standard(&compiler.tool.words[1..], &compiler.tool.variable);
        compiler.refuse_old_standard(&compiler.user_flags, &flags_variable);
        compiler
    }

    /// A standard flag before C++20, in CXXFLAGS or the compiler's own
    /// words, would follow ours and win: say so before anything runs.
    fn refuse_old_standard(&self, words: &[String], variable: &str) {
        const OLD: [&str; 8] = ["98", "03", "0x", "11", "1y", "14", "1z", "17"];
        const PREFIXES: [&str; 4] = ["-std=c++", "-std=gnu++", "/std:c++", "-std:c++"];
        for word in words {
            let mut old = false;
            for prefix in PREFIXES {
                if let Some(version) = word.strip_prefix(prefix) {
                    for year in OLD {
                        old = old || version == year;
                    }
                }
            }
            if old {
                eprintln!("error: `{}` asks for a C++ standard older than C++20, which the core needs", word);
                eprintln!("  the flag is in the variable {}: `{}`", variable, words.join(" "));
                eprintln!("  to build the core, remove it from {} or ask for C++20 or later there", variable);
                std::process::exit(1);
            }
        }
    }

    fn compile(&self, source: &Path, object: &Path) -> Running<'_> {
        let mut command = self.tool.command();
        command.args(&self.flags).args(&self.user_flags);
        if self.family.msvc_style() {
            let mut output = OsString::from("/Fo");
            output.push(object);
            command.arg("/c").arg(source).arg(output);
        } else {
            command.arg("-c").arg(source).arg("-o").arg(object);
        }
        self.tool.spawn(&mut command)
    }

    /// Whether the compiler links libc++ rather than libstdc++.
    fn uses_libcxx(&self, target: &Target) -> bool {
        let mut asked = false;
        for word in self.tool.words.iter().chain(&self.user_flags) {
            asked = asked || word == "-stdlib=libc++";
        }
        asked || (target.system_libcxx() && self.family == Family::Clang)
    }

    /// The path of a static library where the compiler has one, links
    /// resolved: a library's companion may stand beside its real file only.
    fn static_library(&self, name: &str) -> Option<PathBuf> {
        let query = self.tool.command().args(&self.user_flags).arg(format!("-print-file-name={}", name)).output();
        let path = PathBuf::from(String::from_utf8_lossy(&query.ok()?.stdout).trim().to_owned());
        if path.is_absolute() {
            path.canonicalize().ok()
        } else {
            None
        }
    }

    /// The C++ runtime goes into the macro statically where the compiler has
    /// a static one, so the macro needs no C++ library at load time; its
    /// symbols stay hidden inside the macro. Apple's and the BSDs' libc++
    /// has none, and is linked dynamically; so is any other without one.
    /// MSVC's runtime comes with the C runtime that rustc links.
    fn runtime(&self, target: &Target) -> Vec<Link> {
        let mut links = Vec::new();
        if self.family.msvc_style() {
            return links;
        }
        if self.uses_libcxx(target) {
            let mut libraries = (None, None);
            if !target.system_libcxx() {
                libraries = (self.static_library("libc++.a"), self.static_library("libc++abi.a"));
            }
            match libraries {
                (Some(cxx), Some(abi)) => {
                    links.push(Link::Search(cxx.parent().unwrap().to_path_buf()));
                    links.push(Link::Search(abi.parent().unwrap().to_path_buf()));
                    links.push(Link::Static("c++"));
                    links.push(Link::Static("c++abi"));
                }
                _ => links.push(Link::Dynamic("c++")),
            }
            return links;
        }
        match self.static_library("libstdc++.a") {
            Some(path) => {
                links.push(Link::Search(path.parent().unwrap().to_path_buf()));
                links.push(Link::Static("stdc++"));
                if target.windows() {
                    // Else the macro's DLL needs libwinpthread-1.dll and
                    // libgcc's DLL beside it to load.
                    links.push(Link::Static("gcc_eh"));
                    links.push(Link::Verbatim("libpthread.a"));
                    links.push(Link::Argument("-static-libgcc"));
                }
            }
            None => links.push(Link::Dynamic("stdc++")),
        }
        links
    }
}

/// What the linker is given for the C++ runtime.
enum Link {
    Search(PathBuf),
    Static(&'static str),
    /// A static library by its file name.
    Verbatim(&'static str),
    Dynamic(&'static str),
    Argument(&'static str),
}

/// The runtime as cargo's instructions for the macro, the library target.
fn link_macro(links: &[Link]) {
    for link in links {
        match link {
            Link::Search(dir) => println!("cargo:rustc-link-search=native={}", dir.display()),
            Link::Static(name) => println!("cargo:rustc-link-lib=static={}", name),
            Link::Verbatim(file) => println!("cargo:rustc-link-lib=static:+verbatim={}", file),
            Link::Dynamic(name) => println!("cargo:rustc-link-lib=dylib={}", name),
            Link::Argument(argument) => println!("cargo:rustc-link-arg={}", argument),
        }
    }
}

/// `rustc-link-lib` reaches only the library target, the macro: the
/// subcommand's binary gets both archives and the runtime as link arguments
/// of its own, in the linker's words.
#[cfg(feature = "cli")]
fn link_cli_binary(target: &Target, out_dir: &Path, links: &[Link]) {
    let mut arguments = Vec::new();
    for name in ["corresponds_cli", "corresponds_core"] {
        arguments.push(out_dir.join(archive_file(target, name)).display().to_string());
    }
    for link in links {
        arguments.push(match link {
            Link::Search(dir) => format!("-L{}", dir.display()),
            Link::Static(name) => format!("-l:lib{}.a", name),
            Link::Verbatim(file) => format!("-l:{}", file),
            Link::Dynamic(name) => format!("-l{}", name),
            Link::Argument(argument) => argument.to_string(),
        });
    }
    for argument in arguments {
        println!("cargo:rustc-link-arg-bin=cargo-corresponds={}", argument);
    }
}

/// The name rustc looks for an archive by on the target.
fn archive_file(target: &Target, name: &str) -> String {
    if target.msvc() {
        format!("{}.lib", name)
    } else {
        format!("lib{}.a", name)
    }
}

/// Archives `objects` as `name`, named as rustc looks for it on the target.
fn archive(target: &Target, out_dir: &Path, name: &str, objects: &[PathBuf]) {
    let default = if target.msvc() { "lib.exe" } else { "ar" };
    let archiver = Tool::from_setting("AR", default, target, &ARCHIVER);
    let path = out_dir.join(archive_file(target, name));
    let _ = std::fs::remove_file(&path);
    let mut command = archiver.command();
    // lib.exe and llvm-lib, by the name of the last program in the setting.
    let mut msvc_style = false;
    for word in &archiver.words {
        if !word.starts_with('-') {
            let stem = program_stem(word);
            msvc_style = stem == "lib" || stem == "llvm-lib";
        }
    }
    if msvc_style {
        let mut output = OsString::from("/OUT:");
        output.push(&path);
        command.arg("/NOLOGO").arg(output);
    } else {
        command.arg("crs").arg(&path);
    }
    command.args(objects);
    let child = archiver.spawn(&mut command);
    Running::wait_all(vec![child]);
}

/// How many compilers may run at once.
fn jobs() -> usize {
    match env::var("NUM_JOBS").map(|n| n.parse::<usize>()) {
        Ok(Ok(jobs)) => jobs.max(1),
        _ => 2,
    }
}

/// The core as a few unity translation units, compiled in parallel:
/// parsing the standard headers once per unit is most of the cost. So a
/// helper in an anonymous namespace needs a name no other source uses.
fn core_units(src: &Path, out_dir: &Path) -> Vec<PathBuf> {
    let mut core = Vec::new();
    sources(src, "", &NOT_CORE, &mut core);
    let units = jobs().min(MAX_UNITS).min(core.len().max(1));
    balanced_split(&mut core, units);
    let mut paths = Vec::new();
    for unit in 0..units {
        let mut text = String::new();
        for source in &core {
            if source.unit == unit {
                push_include_line(&mut text, source);
            }
        }
        let path = out_dir.join(format!("core-{}.cpp", unit));
        std::fs::write(&path, text).expect("cannot write a unity source");
        paths.push(path);
    }
    paths
}

/// With the feature `cli`, the stand-alone host and the cargo subcommand,
/// each source a unit of its own (their helpers share names), and the
/// crate's version for `--version`.
#[cfg(feature = "cli")]
fn cli_units(src: &Path, out_dir: &Path) -> Vec<PathBuf> {
    let version = out_dir.join("cli-version.cpp");
    let crate_version = env::var("CARGO_PKG_VERSION").unwrap_or_default();
    let text = format!("namespace corresponds::cli {{ extern const char kVersion[] = \"{}\"; }}\n", crate_version);
    std::fs::write(&version, text).expect("cannot write the version's unit");
    let mut cli = Vec::new();
    for dir in NOT_CORE {
        sources(&src.join(dir), &format!("{}/", dir), &[], &mut cli);
    }
    let mut paths = vec![version];
    for source in cli {
        paths.push(src.join(&source.name));
    }
    paths
}

/// Compiles each unit into an object named by `prefix`, `jobs()` at a time.
fn compile_all(compiler: &Compiler, units: &[PathBuf], out_dir: &Path, prefix: &str) -> Vec<PathBuf> {
    let mut objects = Vec::new();
    let mut children = Vec::new();
    for unit in units {
        let object = out_dir.join(format!("{}-{}.{}", prefix, objects.len(), compiler.family.flags().object));
        children.push(compiler.compile(unit, &object));
        objects.push(object);
        if children.len() == jobs() {
            Running::wait_all(children);
            children = Vec::new();
        }
    }
    Running::wait_all(children);
    objects
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let root = PathBuf::from(env::var("CARGO_MANIFEST_DIR").unwrap());
    let src = root.join("src");
    let out_dir = PathBuf::from(env::var("OUT_DIR").unwrap());
    let target = Target::from_cargo();
    let compiler = Compiler::new(&target, &src);

    let core = compile_all(&compiler, &core_units(&src, &out_dir), &out_dir, "core");
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    // The subcommand's code is compiled into this script only with the
    // feature, so that the macro's users compile none of it.
    #[cfg(feature = "cli")]
    {
        let cli = compile_all(&compiler, &cli_units(&src, &out_dir), &out_dir, "cli");
        archive(&target, &out_dir, "corresponds_cli", &cli);
    }
    archive(&target, &out_dir, "corresponds_core", &core);
    println!("cargo:rustc-link-lib=static=corresponds_core");
    let runtime = compiler.runtime(&target);
    link_macro(&runtime);
    #[cfg(feature = "cli")]
    link_cli_binary(&target, &out_dir, &runtime);
}
