// The packages and targets of a workspace, as `cargo metadata --no-deps
// --format-version 1` describes them.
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
    bool tested = true;  // `test = true`, cargo's default: cargo's --tests takes its unit tests
};

struct Package {
    std::string name;
    std::string version;
    std::string id;
    std::string manifest_path;
    std::vector<Target> targets;  // in cargo's order, build scripts left out
};

struct Workspace {
    std::string root;
    std::vector<Package> members;  // in cargo's order
    // The ids of the members cargo builds by default from where it runs
    // (the member whose directory or manifest it was given, else the
    // workspace's `default-members`, else all); none from a cargo before
    // 1.71, which does not report them.
    std::optional<std::vector<std::string>> default_member_ids;
};

// The workspace's members from the metadata; the reason it cannot be read
// in `error`. Build scripts are left out: they cannot use the attribute.
std::optional<Workspace> read_metadata(const JsonValue& metadata, std::string& error);

// "lib", "bin", "example", "test", "bench".
std::string_view kind_name(TargetKind kind);

// `path` relative to the workspace root when it lies below it, as cargo
// names a member's files to rustc; else as it is. With `/` between its
// parts, as the crate walk names every other file, so that a run prints
// the same names on every host.
std::string display_path(const Workspace& workspace, std::string_view path);

}  // namespace corresponds::cli
