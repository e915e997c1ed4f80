//! Compiles the C++ core into one static archive and links it. The core is
//! always optimised: cargo builds proc macros without optimisation.
//!
//! The compiler's family (GCC, Clang, MSVC's cl or clang-cl) is decided when
//! the script runs, from the compiler's name or its `--version`, and the
//! target from cargo's variables; so one machine can run the script for
//! every host, with stand-in tools.
//!
//! Every clean build of a dependent compiles this script first, unoptimised,
//! before the core can start, and rustc's cost grows with each statement and
//! each function of the standard library that the script uses: it keeps to
//! few of both, and to one type where one will do (text as `String`, links
//! as cargo's own lines, a setting or library that is not there as empty
//! text rather than an `Option`). Pieces of text are joined with `+`, not
//! `format!`, and no type derives a trait: each derive, each `?` on another
//! type and each adapter of the standard library brings rustc code of its
//! own to compile.

use std::env;
use std::ffi::OsString;
use std::path::Path;
use std::process::{Child, Command};

/// Units beyond the cores only add time. A fourth unit costs about a
/// twentieth more CPU (its own parse of the headers) and, measured on four
/// cores, gains no wall time: the build script and the bridge, which run
/// before and after the core, take most of it.
const MAX_UNITS: usize = 3;

/// The directories under src/ that are no part of the macro's core: the
/// stand-alone host and the cargo subcommand, built only with `cli`.
const NOT_CORE: [&str; 2] = ["standalone", "cli"];

/// A variable's value; empty when it is unset. One that is set but is not
/// Unicode stops the build, naming it, as the ecosystem's C build helper
/// does: a compiler or flags taken in part, or not at all, would build
/// something other than what was asked.
fn var(name: &str) -> String {
    match env::var(name) {
        Ok(value) => value,
        Err(env::VarError::NotPresent) => String::new(),
        Err(env::VarError::NotUnicode(value)) => {
            eprintln!(
                "error: the variable {0} is set, but not to Unicode text: {1:?}\n  \
                 to build the core, set {0} to Unicode text, or unset it",
                name, value
            );
            std::process::exit(1)
        }
    }
}

/// Whether `part` stands in `text`: a plain loop, which costs this script's
/// build less than the standard library's searcher.
fn has(text: &[u8], part: &str) -> bool {
    let part = part.as_bytes();
    let mut at = 0;
    while at + part.len() <= text.len() {
        if &text[at..at + part.len()] == part {
            return true;
        }
        at += 1;
    }
    false
}

/// A C++ source: its path relative to src/ (with `/`), its size, whether
/// it goes into the unit of the seldom-run sources, and its unit.
struct Source {
    name: String,
    size: u64,
    seldom: bool,
    unit: usize,
}

/// The sources in src/`prefix` and below, without the directories that
/// are no part of the core when `core` is set, in the order the directory
/// gives.
fn sources(src: &Path, prefix: &str, core: bool, out: &mut Vec<Source>) {
    for entry in std::fs::read_dir(src.join(prefix)).expect("cannot read src/") {
        let entry = entry.expect("cannot read src/");
        // A name that is not Unicode is none of ours.
        let name = match entry.file_name().into_string() {
            Ok(name) => name,
            Err(_) => continue,
        };
        let relative = prefix.to_owned() + &name;
        let path = entry.path();
        let metadata = match std::fs::metadata(&path) {
            Ok(metadata) => metadata,
            Err(_) => continue,
        };
        if metadata.is_dir() {
            if !(core && (name == NOT_CORE[0] || name == NOT_CORE[1])) {
                sources(src, &(relative + "/"), false, out);
            }
        } else if name.ends_with(".cpp") || name.ends_with(".hpp") || name.ends_with(".h") || name.ends_with(".inc") {
            println!("cargo:rerun-if-changed={}", path.display());
            if name.ends_with(".cpp") {
                out.push(Source { name: relative, size: metadata.len(), seldom: false, unit: 0 });
            }
        }
    }
}

/// What the script needs to know of the machine the macro is built for,
/// which for a proc macro is the machine that builds.
struct Target {
    triple: String,
    msvc: bool,
    windows: bool,
    apple: bool,
    /// Whose system C++ library is libc++, with no static one to link.
    system_libcxx: bool,
    /// The flag that sets the width for GCC-style compilers, if any.
    width: &'static str,
    /// Apple's name of the architecture, where it has one.
    apple_arch: &'static str,
    crt_static: bool,
}

impl Target {
    fn from_cargo() -> Target {
        let os = var("CARGO_CFG_TARGET_OS");
        let arch = var("CARGO_CFG_TARGET_ARCH");
        let apple = var("CARGO_CFG_TARGET_VENDOR") == "apple";
        // The width flag and Apple's name of the architecture.
        let (width, apple_arch) = match arch.as_str() {
            "x86_64" => ("-m64", "x86_64"),
            "x86" => ("-m32", "i386"),
            "aarch64" => ("", "arm64"),
            "arm" => ("", "armv7"),
            _ => ("", ""),
        };
        let features = ",".to_owned() + &var("CARGO_CFG_TARGET_FEATURE") + ",";
        Target {
            triple: var("TARGET"),
            msvc: var("CARGO_CFG_TARGET_ENV") == "msvc",
            windows: os == "windows",
            apple,
            system_libcxx: apple || os == "freebsd" || os == "openbsd",
            width,
            apple_arch,
            crt_static: has(features.as_bytes(), ",crt-static,"),
        }
    }
}

/// The compiler families. Read by reference, without derives: each derived
/// trait costs rustc a check against all of the trait's impls in std.
enum Family {
    Gcc,
    Clang,
    Msvc,
    ClangCl,
}

// /EHsc: destructors run while an exception unwinds, which the entry
// point's catch relies on; /utf-8: the sources are UTF-8 on every code page.
const MSVC_FLAGS: &[&str] = &["/nologo", "/std:c++20", "/EHsc", "/utf-8", "/GR-"];

impl Family {
    /// By the name of the compiler's program where it tells; else by what
    /// `--version` prints. A compiler that cannot run is taken as GCC:
    /// compiling then reports it.
    fn of(compiler: &Tool) -> Family {
        let program = program_stem(&compiler.words);
        if program == "cl" {
            return Family::Msvc;
        }
        if has(program.as_bytes(), "clang-cl") {
            return Family::ClangCl;
        }
        if has(program.as_bytes(), "clang") {
            return Family::Clang;
        }
        if has(program.as_bytes(), "g++") || has(program.as_bytes(), "gcc") {
            return Family::Gcc;
        }
        let output = match compiler.command().arg("--version").output() {
            Ok(output) => output,
            Err(_) => return Family::Gcc,
        };
        if has(&output.stdout, "clang") || has(&output.stderr, "clang") {
            Family::Clang
        } else if has(&output.stdout, "Microsoft") || has(&output.stderr, "Microsoft") {
            Family::Msvc
        } else {
            Family::Gcc
        }
    }

    /// Always given, first.
    fn flags(&self) -> &'static [&'static str] {
        match self {
            Family::Gcc | Family::Clang => &["-std=c++20", "-fno-rtti"],
            Family::Msvc | Family::ClangCl => MSVC_FLAGS,
        }
    }

    /// The optimisation level of the core. Measured on the core: GCC's -Og
    /// compiles in a quarter less time than its -O1 and -Os; -O0 compiles a
    /// seventh faster still, but an expansion then costs half as much again.
    /// Clang reads -Og as -O1, and its -Os compiles a fifth faster than
    /// that, for the same expansion cost. cl's /O1 is its -Os (clang-cl
    /// maps it to clang's).
    fn optimise(&self) -> &'static str {
        match self {
            Family::Gcc => "-Og",
            Family::Clang => "-Os",
            Family::Msvc | Family::ClangCl => "/O1",
        }
    }

    /// The level of the sources an expansion seldom runs (`SELDOM_RUN`),
    /// where it is measured to pay: GCC's -O0.
    fn seldom_run_level(&self) -> Option<&'static str> {
        match self {
            Family::Gcc => Some("-O0"),
            Family::Clang | Family::Msvc | Family::ClangCl => None,
        }
    }

    /// Whether it takes cl's options (`/c`, `/Fo`) rather than GCC's.
    fn msvc_style(&self) -> bool {
        match self {
            Family::Msvc | Family::ClangCl => true,
            Family::Gcc | Family::Clang => false,
        }
    }

    fn clang(&self) -> bool {
        match self {
            Family::Clang | Family::ClangCl => true,
            Family::Gcc | Family::Msvc => false,
        }
    }
}

/// The name of a setting's program, as it tells its kind (`clang++-14`,
/// `cl`): the last word that is not an option, as a wrapper such as ccache
/// comes before it.
fn program_stem(words: &[String]) -> String {
    let mut program = &words[0];
    for word in words {
        if !word.starts_with('-') {
            program = word;
        }
    }
    match Path::new(program).file_stem() {
        Some(stem) => stem.to_string_lossy().to_ascii_lowercase(),
        None => String::new(),
    }
}

/// A tool setting as the ecosystem's C build helper reads it for a build
/// script host: `NAME_<target>` (the target's dashes, then underscores),
/// `HOST_NAME`, then `NAME`. The first non-empty one wins, split on ASCII
/// white space, so that it may carry a wrapper or arguments (`ccache g++`);
/// it comes with the variable's name. No words when none is set.
fn tool_setting(name: &str, target: &str) -> (String, Vec<String>) {
    let mut underscored = name.to_owned() + "_";
    for c in target.chars() {
        underscored.push(if c == '-' { '_' } else { c });
    }
    let candidates = [name.to_owned() + "_" + target, underscored, "HOST_".to_owned() + name, name.to_owned()];
    let mut found = String::new();
    let mut words = Vec::new();
    for variable in &candidates {
        println!("cargo:rerun-if-env-changed={}", variable);
        if !words.is_empty() {
            continue;
        }
        let value = var(variable);
        let mut start = 0;
        for end in 0..value.len() + 1 {
            if end == value.len() || value.as_bytes()[end].is_ascii_whitespace() {
                if end > start {
                    words.push(value[start..end].to_owned());
                }
                start = end + 1;
            }
        }
        if !words.is_empty() {
            found = variable.clone();
        }
    }
    (found, words)
}

/// Words as a command line shows them, one space between.
fn joined(words: &[String]) -> String {
    let mut line = String::new();
    for word in words {
        if !line.is_empty() {
            line.push(' ');
        }
        line.push_str(word);
    }
    line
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
    /// Where it came from: the variable, or that none was set.
    origin: String,
    /// The variable it came from, or the plain name (`CXX`) when none is set.
    variable: String,
    /// For the compiler, the variable its flags came from, if any: a
    /// compiler may fail on those as well as on the core.
    flags_variable: String,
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
        let install = if target.msvc {
            help.install_msvc
        } else if target.apple {
            help.install_apple
        } else {
            help.install
        };
        let (mut variable, mut words) = tool_setting(name, &target.triple);
        #[cfg(windows)]
        let in_visual_studio = target.msvc && words.is_empty();
        let origin = if words.is_empty() {
            variable = name.to_owned();
            words.push(default.to_owned());
            format!("the default, as none of {0}_<target>, HOST_{0} and {0} is set", name)
        } else {
            "from the variable ".to_owned() + &variable
        };
        #[allow(unused_mut)]
        let mut tool = Tool {
            words,
            #[cfg(windows)]
            env: Vec::new(),
            help,
            install,
            origin,
            variable,
            flags_variable: String::new(),
        };
        #[cfg(windows)]
        if in_visual_studio {
            find_in_visual_studio(&mut tool, &target.triple, default);
        }
        tool
    }

    /// The program with its setting's arguments.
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
        let mut command_line = command.get_program().to_string_lossy().into_owned();
        for arg in command.get_args() {
            command_line.push(' ');
            command_line.push_str(&arg.to_string_lossy());
        }
        match command.spawn() {
            Ok(child) => Running { tool: self, child, command_line },
            Err(e) => self.fail(&format!("cannot run `{}`, the {}: {}", self.words[0], self.help.what, e), &command_line),
        }
    }

    /// Stops the build with `problem`, the command tried, where the tool
    /// came from and what to do: an error the user can act on, not a panic.
    fn fail(&self, problem: &str, command_line: &str) -> ! {
        let mut flags_hint = String::new();
        if !self.flags_variable.is_empty() {
            flags_hint = ", or remove from ".to_owned() + &self.flags_variable + " the flags it refuses";
        }
        eprintln!(
            "error: {}\n  command: {}\n  the {} `{}` is {}\n  to build the core, {}, or set {} to {}{}",
            problem,
            command_line,
            self.help.what,
            joined(&self.words),
            self.origin,
            self.install,
            self.variable,
            self.help.instead,
            flags_hint
        );
        std::process::exit(1)
    }
}

/// On a Windows host, cl.exe and lib.exe are found through the Visual Studio
/// installation, with the variables they need, as rustc finds link.exe: a
/// user who runs cargo from an ordinary shell has none of them on PATH.
#[cfg(windows)]
fn find_in_visual_studio(tool: &mut Tool, triple: &str, name: &str) {
    if let Some(found) = cc::windows_registry::find_tool(triple, name) {
        tool.words[0] = found.path().to_string_lossy().into_owned();
        tool.env = found.env().to_vec();
    }
}

/// A tool's process, with the command line it was started with.
struct Running<'a> {
    tool: &'a Tool,
    child: Child,
    command_line: String,
}

/// Waits for every process; the first that failed stops the build, once all
/// have ended, so that none outlives the build script.
fn wait_all(running: &mut [Running]) {
    let mut failure: Option<(&Running, String)> = None;
    for process in running.iter_mut() {
        let what = process.tool.help.what;
        let problem = match process.child.wait() {
            Ok(status) if status.success() => continue,
            Ok(status) => format!("the {} failed on the core ({})", what, status),
            Err(e) => format!("cannot wait for the {}: {}", what, e),
        };
        if failure.is_none() {
            failure = Some((process, problem));
        }
    }
    if let Some((process, problem)) = failure {
        process.tool.fail(&problem, &process.command_line);
    }
}

/// Sorts the sources largest first, by name where sizes are equal, so that
/// the units are the same on every machine. An insertion sort: there are a
/// few dozen, and the standard library's sort costs this script's build a
/// tenth more to compile.
fn largest_first(sources: &mut [Source]) {
    for next in 1..sources.len() {
        let mut at = next;
        while at > 0 && goes_before(&sources[at], &sources[at - 1]) {
            sources.swap(at, at - 1);
            at -= 1;
        }
    }
}

fn goes_before(a: &Source, b: &Source) -> bool {
    a.size > b.size || a.size == b.size && a.name < b.name
}

/// Sets the unit of every source: `units` units of about equal size, so
/// that they, which compile in parallel, end at about the same time, and
/// the seldom-run sources in the unit after them. Each source, largest
/// first, goes into the smallest unit so far.
fn balanced_split(sources: &mut [Source], units: usize) {
    largest_first(sources);
    let mut totals = [0u64; MAX_UNITS];
    for source in sources.iter_mut() {
        if source.seldom {
            source.unit = units;
            continue;
        }
        let mut smallest = 0;
        for unit in 1..units {
            if totals[unit] < totals[smallest] {
                smallest = unit;
            }
        }
        source.unit = smallest;
        totals[smallest] += source.size;
    }
}

/// Flags that ask for a C++ standard before C++20: in CXXFLAGS or the
/// compiler's own words they would follow ours and win.
const OLD_STANDARDS: [&str; 32] = [
    "-std=c++98", "-std=c++03", "-std=c++0x", "-std=c++11", "-std=c++1y", "-std=c++14", "-std=c++1z", "-std=c++17",
    "-std=gnu++98", "-std=gnu++03", "-std=gnu++0x", "-std=gnu++11", "-std=gnu++1y", "-std=gnu++14", "-std=gnu++1z", "-std=gnu++17",
    "/std:c++98", "/std:c++03", "/std:c++0x", "/std:c++11", "/std:c++1y", "/std:c++14", "/std:c++1z", "/std:c++17",
    "-std:c++98", "-std:c++03", "-std:c++0x", "-std:c++11", "-std:c++1y", "-std:c++14", "-std:c++1z", "-std:c++17",
];

/// Stops the build, before anything runs, if `words` ask for an older
/// standard than the core needs.
fn refuse_old_standard(words: &[String], variable: &str) {
    for word in words {
        for old in &OLD_STANDARDS {
            if word == old {
                eprintln!(
                    "error: `{0}` asks for a C++ standard older than C++20, which the core needs\n  \
                     the flag is in the variable {1}: `{2}`\n  \
                     to build the core, remove it from {1} or ask for C++20 or later there",
                    word,
                    variable,
                    joined(words)
                );
                std::process::exit(1);
            }
        }
    }
}

/// The C++ compiler with what it needs to know to compile for the target.
struct Compiler {
    tool: Tool,
    family: Family,
    user_flags: Vec<String>,
    /// The flags the family and the target need, before the user's.
    flags: Vec<&'static str>,
    include: OsString,
}

/// A unity unit and its optimisation level.
struct Unit {
    path: OsString,
    optimise: &'static str,
}

impl Compiler {
    fn new(target: &Target, src: &Path) -> Compiler {
        let mut tool = Tool::from_setting("CXX", if target.msvc { "cl.exe" } else { "c++" }, target, &COMPILER);
        let (flags_variable, user_flags) = tool_setting("CXXFLAGS", &target.triple);
        refuse_old_standard(&tool.words[1..], &tool.variable);
        refuse_old_standard(&user_flags, &flags_variable);
        tool.flags_variable = flags_variable;
        let family = Family::of(&tool);
        let mut flags = family.flags().to_vec();
        if family.msvc_style() {
            // The C runtime that Rust links.
            flags.push(if target.crt_static { "/MT" } else { "/MD" });
        } else {
            if !target.windows {
                flags.push("-fPIC");
                flags.push("-fvisibility=hidden");
            }
            // The compiler's default may be another architecture: an x86_64
            // rustc under Rosetta, a multilib gcc.
            if target.apple && family.clang() && !target.apple_arch.is_empty() {
                flags.push("-arch");
                flags.push(target.apple_arch);
            } else if !target.width.is_empty() {
                flags.push(target.width);
            }
        }
        let mut include = OsString::from(if family.msvc_style() { "/I" } else { "-I" });
        include.push(src);
        Compiler { tool, family, user_flags, flags, include }
    }

    fn compile(&self, unit: &Unit, object: &Path) -> Running<'_> {
        let source = Path::new(&unit.path);
        let mut command = self.tool.command();
        command.args(&self.flags).arg(unit.optimise).arg(&self.include).args(&self.user_flags[..]);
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
        for word in &self.tool.words {
            asked = asked || word == "-stdlib=libc++";
        }
        for word in &self.user_flags {
            asked = asked || word == "-stdlib=libc++";
        }
        // Clang itself, not clang-cl, whose runtime is MSVC's.
        asked || (target.system_libcxx && self.family.clang() && !self.family.msvc_style())
    }

    /// The directory of a static library where the compiler has one, links
    /// resolved: a library's companion may stand beside its real file only.
    /// Empty where it has none.
    fn static_library(&self, name: &str) -> String {
        let query = self.tool.command().args(&self.user_flags[..]).arg("-print-file-name=".to_owned() + name).output();
        let stdout = match query {
            Ok(output) => output.stdout,
            Err(_) => return String::new(),
        };
        let mut end = stdout.len();
        while end > 0 && stdout[end - 1].is_ascii_whitespace() {
            end -= 1;
        }
        let path = String::from_utf8_lossy(&stdout[..end]).into_owned();
        if !Path::new(&path).is_absolute() {
            return String::new();
        }
        match Path::new(&path).canonicalize() {
            Ok(path) => match path.parent() {
                Some(dir) => dir.to_string_lossy().into_owned(),
                None => String::new(),
            },
            Err(_) => String::new(),
        }
    }

    /// The C++ runtime goes into the macro statically where the compiler has
    /// a static one, so the macro needs no C++ library at load time; its
    /// symbols stay hidden inside the macro. Apple's and the BSDs' libc++
    /// has none, and is linked dynamically; so is any other without one.
    /// MSVC's runtime comes with the C runtime that rustc links.
    fn link_runtime(&self, target: &Target, links: &mut Links) {
        if self.family.msvc_style() {
            return;
        }
        if self.uses_libcxx(target) {
            let (mut cxx, mut abi) = (String::new(), String::new());
            if !target.system_libcxx {
                cxx = self.static_library("libc++.a");
                abi = self.static_library("libc++abi.a");
            }
            if cxx.is_empty() || abi.is_empty() {
                links.add(DYNAMIC, "c++");
            } else {
                links.add(SEARCH, &cxx);
                links.add(SEARCH, &abi);
                links.add(STATIC, "c++");
                links.add(STATIC, "c++abi");
            }
            return;
        }
        let dir = self.static_library("libstdc++.a");
        if dir.is_empty() {
            links.add(DYNAMIC, "stdc++");
            return;
        }
        links.add(SEARCH, &dir);
        links.add(STATIC, "stdc++");
        if target.windows {
            // Else the macro's DLL needs libwinpthread-1.dll and libgcc's
            // DLL beside it to load.
            links.add(STATIC, "gcc_eh");
            links.add(VERBATIM, "libpthread.a");
            links.add(ARGUMENT, "-static-libgcc");
        }
    }
}

/// What the linker is given for the C++ runtime, as cargo's instructions
/// before the value: a directory, a static library, a static library by its
/// file name, a shared library, an argument.
const SEARCH: &str = "rustc-link-search=native=";
const STATIC: &str = "rustc-link-lib=static=";
const VERBATIM: &str = "rustc-link-lib=static:+verbatim=";
const DYNAMIC: &str = "rustc-link-lib=dylib=";
const ARGUMENT: &str = "rustc-link-arg=";

/// The runtime's link lines, told to cargo for the macro, the library
/// target, as they come. `rustc-link-lib` reaches no other target: with the
/// feature `cli`, they are also kept in the linker's words for the
/// subcommand's binary.
struct Links {
    #[cfg(feature = "cli")]
    binary: Vec<String>,
}

impl Links {
    fn add(&mut self, kind: &str, value: &str) {
        println!("cargo:{}{}", kind, value);
        #[cfg(feature = "cli")]
        self.binary.push(match kind {
            SEARCH => format!("-L{}", value),
            STATIC => format!("-l:lib{}.a", value),
            VERBATIM => format!("-l:{}", value),
            DYNAMIC => format!("-l{}", value),
            _ => value.to_owned(),
        });
    }

    /// The subcommand's binary gets both archives, then the runtime.
    #[cfg(feature = "cli")]
    fn link_cli_binary(&self, target: &Target, out_dir: &Path) {
        for name in ["corresponds_cli", "corresponds_core"] {
            println!("cargo:rustc-link-arg-bin=cargo-corresponds={}", out_dir.join(archive_file(target, name)).display());
        }
        for argument in &self.binary {
            println!("cargo:rustc-link-arg-bin=cargo-corresponds={}", argument);
        }
    }
}

/// The name rustc looks for an archive by on the target.
fn archive_file(target: &Target, name: &str) -> String {
    if target.msvc {
        name.to_owned() + ".lib"
    } else {
        "lib".to_owned() + name + ".a"
    }
}

/// Archives `objects` as `name`, named as rustc looks for it on the target.
fn archive(archiver: &Tool, target: &Target, out_dir: &Path, name: &str, objects: &[OsString]) {
    let path = out_dir.join(archive_file(target, name));
    let _ = std::fs::remove_file(&path);
    let mut command = archiver.command();
    // lib.exe and llvm-lib, by the name of the setting's program.
    let program = program_stem(&archiver.words);
    if program == "lib" || program == "llvm-lib" {
        let mut output = OsString::from("/OUT:");
        output.push(&path);
        command.arg("/NOLOGO").arg(output);
    } else {
        command.arg("crs").arg(&path);
    }
    command.args(objects);
    wait_all(&mut [archiver.spawn(&mut command)]);
}

/// How many compilers may run at once: cargo's NUM_JOBS, else 2.
fn jobs() -> usize {
    let value = var("NUM_JOBS");
    let mut jobs = 0usize;
    for byte in value.bytes() {
        if !byte.is_ascii_digit() {
            return 2;
        }
        jobs = jobs.saturating_mul(10).saturating_add(usize::from(byte - b'0'));
    }
    if value.is_empty() {
        2
    } else {
        if jobs == 0 {
            1
        } else {
            jobs
        }
    }
}

/// The sources an expansion seldom runs: items nested in a body, and the
/// parts of a function read once (its attributes, visibility, signature and
/// generics). With three units or more, where the family has a cheaper level
/// for them, they make a unit of their own at that level: measured with GCC
/// on four cores, the clean build then takes 6% less CPU in the same wall
/// time, for 2% more instructions per expansion. A source missing here is
/// only compiled as the others are.
const SELDOM_RUN: [&str; 8] = [
    "item/nested_item.cpp",
    "item/nested_item_data.cpp",
    "item/nested_item_use.cpp",
    "item/item.cpp",
    "item/attribute.cpp",
    "item/visibility.cpp",
    "item/signature.cpp",
    "item/generics.cpp",
];

/// The core as a few unity translation units, compiled in parallel:
/// parsing the standard headers once per unit is most of the cost. So a
/// helper in an anonymous namespace needs a name no other source uses.
/// Each unit names its sources relative to src/, which is on the include
/// path, so that a quote or backslash in the checkout's path never stands
/// in an `#include` line.
fn core_units(compiler: &Compiler, src: &Path, out_dir: &Path, jobs: usize) -> Vec<Unit> {
    let mut core = Vec::new();
    sources(src, "", true, &mut core);
    let mut units = MAX_UNITS;
    if jobs < units {
        units = jobs;
    }
    if core.len() < units {
        units = core.len();
    }
    if units == 0 {
        units = 1;
    }
    // The seldom-run sources, if they make a unit of their own, go last.
    let seldom_level = compiler.family.seldom_run_level();
    let mut often_units = units;
    if seldom_level.is_some() && units >= 3 {
        for source in &mut core {
            for name in &SELDOM_RUN {
                if source.name == *name {
                    source.seldom = true;
                    often_units = units - 1;
                }
            }
        }
    }
    balanced_split(&mut core, often_units);
    let mut paths = Vec::new();
    for unit in 0..units {
        let mut text = String::new();
        for source in &core {
            if source.unit == unit {
                for byte in source.name.bytes() {
                    assert!(byte != b'"' && byte != b'\\' && byte != b'\n', "cannot include the source file {}", source.name);
                }
                text.push_str("#include \"");
                text.push_str(&source.name);
                text.push_str("\"\n");
            }
        }
        let path = out_dir.join(format!("core-{}.cpp", unit));
        std::fs::write(&path, text).expect("cannot write a unity source");
        let mut optimise = compiler.family.optimise();
        if unit == often_units {
            optimise = seldom_level.unwrap_or(optimise);
        }
        paths.push(Unit { path: path.into_os_string(), optimise });
    }
    paths
}

/// With the feature `cli`, the stand-alone host and the cargo subcommand,
/// each source a unit of its own (their helpers share names), and the
/// crate's version for `--version`.
#[cfg(feature = "cli")]
fn cli_units(compiler: &Compiler, src: &Path, out_dir: &Path) -> Vec<Unit> {
    let version = out_dir.join("cli-version.cpp");
    let text = format!("namespace corresponds::cli {{ extern const char kVersion[] = \"{}\"; }}\n", var("CARGO_PKG_VERSION"));
    std::fs::write(&version, text).expect("cannot write the version's unit");
    let mut cli = Vec::new();
    for dir in NOT_CORE {
        sources(src, &format!("{}/", dir), false, &mut cli);
    }
    // In a fixed order.
    largest_first(&mut cli);
    let optimise = compiler.family.optimise();
    let mut units = vec![Unit { path: version.into_os_string(), optimise }];
    for source in cli {
        units.push(Unit { path: src.join(&*source.name).into_os_string(), optimise });
    }
    units
}

/// Compiles each unit into an object named by `prefix`, `jobs` at a time.
fn compile_all(compiler: &Compiler, units: &[Unit], out_dir: &Path, prefix: &str, jobs: usize) -> Vec<OsString> {
    let object_extension = if compiler.family.msvc_style() { "obj" } else { "o" };
    let mut objects = Vec::new();
    let mut children = Vec::new();
    for unit in units {
        let object = out_dir.join(format!("{}-{}.{}", prefix, objects.len(), object_extension));
        children.push(compiler.compile(unit, &object));
        objects.push(object.into_os_string());
        if children.len() == jobs {
            wait_all(&mut children);
            children.clear();
        }
    }
    wait_all(&mut children);
    objects
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let src = Path::new(&env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR")).join("src");
    let out_dir = env::var_os("OUT_DIR").expect("cargo sets OUT_DIR");
    let out_dir = Path::new(&out_dir);
    let target = Target::from_cargo();
    let compiler = Compiler::new(&target, &src);
    // Read before anything runs, so that a bad setting stops the build first.
    let archiver = Tool::from_setting("AR", if target.msvc { "lib.exe" } else { "ar" }, &target, &ARCHIVER);
    let jobs = jobs();

    let core = compile_all(&compiler, &core_units(&compiler, &src, out_dir, jobs), out_dir, "core", jobs);
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    // The subcommand's code is compiled into this script only with the
    // feature, so that the macro's users compile none of it.
    #[cfg(feature = "cli")]
    {
        let cli = compile_all(&compiler, &cli_units(&compiler, &src, out_dir), out_dir, "cli", jobs);
        archive(&archiver, &target, out_dir, "corresponds_cli", &cli);
    }
    archive(&archiver, &target, out_dir, "corresponds_core", &core);
    println!("cargo:rustc-link-lib=static=corresponds_core");
    let mut links = Links {
        #[cfg(feature = "cli")]
        binary: Vec::new(),
    };
    compiler.link_runtime(&target, &mut links);
    #[cfg(feature = "cli")]
    links.link_cli_binary(&target, out_dir);
}
