// The packages and targets of a workspace, as `cargo metadata --no-deps
// --format-version 1` describes them, and the choice of targets that the
// command line's filters make.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/json.hpp"
#include "standalone/lexer.hpp"

namespace corresponds::cli {

// How cargo groups targets on its command line (`--lib`, `--bins`, ...).
enum class TargetKind { Lib, Bin, Example, Test, Bench };

struct Target {
    std::string name;
    TargetKind kind = TargetKind::Lib;
    std::vector<std::string> kinds;  // as cargo gives them: "lib", "proc-macro", "bin", ...
    std::string src_path;            // the crate root
    std::string edition;             // as written: "2015" ... "2024"
    standalone::Edition parsed_edition = standalone::Edition::Rust2021;
};

struct Package {
    std::string name;
    std::string id;
    std::string manifest_path;
    std::vector<Target> targets;  // in cargo's order, build scripts left out
};

struct Workspace {
    std::string root;
    std::vector<Package> members;  // in cargo's order
};

// The workspace's members from the metadata; the reason it cannot be read
// in `error`. Build scripts are left out: they cannot use the attribute.
std::optional<Workspace> read_metadata(const JsonValue& metadata, std::string& error);

// "lib", "bin", "example", "test", "bench".
std::string_view kind_name(TargetKind kind);

// What the command line keeps: the packages named (all when none), and of
// them the targets of the kinds or names given (all when none).
struct TargetFilter {
    std::vector<std::string> packages;
    bool lib = false, bins = false, examples = false, tests = false, benches = false;
    std::vector<std::string> bin_names, example_names, test_names, bench_names;
    bool narrows_targets() const;
};

struct SelectedTarget {
    const Package* package;
    const Target* target;
};

// The targets kept, in cargo's order; a package or target name that matches
// none is a usage error in `error`.
std::optional<std::vector<SelectedTarget>> select_targets(const Workspace& workspace, const TargetFilter& filter,
                                                          std::string& error);

// `path` relative to the workspace root when it lies below it, as cargo
// names a member's files to rustc; else as it is. With `/` between its
// parts, as the crate walk names every other file, so that a run prints
// the same names on every host.
std::string display_path(const Workspace& workspace, std::string_view path);

}  // namespace corresponds::cli
