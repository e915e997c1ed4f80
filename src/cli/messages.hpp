// Every message text of cargo corresponds: the workspace cargo describes, the
// command line, and the programs it runs. A message with values in it is one
// text with a `{}` for each, filled in order by the function beside it.
#pragma once

#include "standalone/messages.hpp"

namespace corresponds::messages::cli {

using standalone::fill;

// The workspace `cargo metadata` describes.
inline constexpr std::string_view malformed_metadata = "`cargo metadata` printed no workspace that can be read";
inline constexpr std::string_view malformed_package =
    "`cargo metadata` describes a package without its name, id, manifest or targets";
inline std::string malformed_target(std::string_view package) {
    return fill("`cargo metadata` describes a target without its name, kind or root in package `{}`", {package});
}
inline std::string unknown_edition(std::string_view edition, std::string_view target, std::string_view package) {
    return fill("unknown edition `{}` of target `{}` in package `{}`", {edition, target, package});
}
inline std::string metadata_not_json(std::string_view why, std::string_view byte) {
    return fill("`cargo metadata` printed no JSON: {} at byte {}", {why, byte});
}

// The command line.
inline std::string unknown_command(std::string_view word) {
    return fill("unknown command {} (check, list, expand, coverage or help)", {word});
}
inline std::string unexpected_argument(std::string_view argument) {
    return fill("unexpected argument {}", {argument});
}
inline std::string option_needs_value(std::string_view option) { return fill("{} takes a value", {option}); }
// -D takes `warnings`, -W `missing-docs`.
inline std::string option_takes(std::string_view option, std::string_view value) {
    return fill("{} takes {}", {option, value});
}
inline std::string bad_message_format(std::string_view value) {
    return fill("invalid value `{}` for --message-format: human or json", {value});
}
inline std::string bad_colour(std::string_view value) {
    return fill("invalid value `{}` for --color: auto, always or never", {value});
}
inline std::string bad_colour_variable(std::string_view value) {
    return fill("invalid value `{}` in CARGO_TERM_COLOR: auto, always or never", {value});
}
// OPTION with its value's name, as cargo writes it: `--color <WHEN>`.
inline std::string option_given_twice(std::string_view option) {
    return fill("the argument '{}' cannot be used multiple times", {option});
}
inline constexpr std::string_view quiet_and_verbose = "cannot set both --verbose and --quiet";
inline constexpr std::string_view coverage_needs_names = "coverage needs --symbols FILE or --library LIB";
inline constexpr std::string_view names_only_for_check = "--symbols and --library go with check and coverage";

// The packages chosen on the command line, in cargo's words.
inline std::string selector_matches_nothing(std::string_view selector) {
    return fill("package ID specification `{}` did not match any packages", {selector});
}
inline std::string similar_package(std::string_view name) {
    return fill("a package with a similar name exists: `{}`", {name});
}
inline constexpr std::string_view similar_selectors = "there are similar package ID specifications:";
// PATTERNS: the patterns that matched nothing, joined by ", ".
inline std::string patterns_match_nothing(std::string_view patterns, std::string_view root) {
    return fill("package pattern(s) `{}` not found in workspace `{}`", {patterns, root});
}
// NAMES: the specifications that --workspace with -p names, joined by ", ".
inline std::string packages_not_found(std::string_view names, std::string_view root) {
    return fill("package(s) `{}` not found in workspace `{}`", {names, root});
}
inline std::string excluded_not_found(std::string_view names, std::string_view root) {
    return fill("excluded package(s) `{}` not found in workspace `{}`", {names, root});
}
inline std::string excluded_patterns_not_found(std::string_view patterns, std::string_view root) {
    return fill("excluded package pattern(s) `{}` not found in workspace `{}`", {patterns, root});
}
inline constexpr std::string_view exclude_needs_workspace = "--exclude can only be used together with --workspace";
// Every member excluded: at a virtual workspace's root, and elsewhere.
inline std::string virtual_manifest_without_members(std::string_view root) {
    return fill("manifest path `{}` contains no package: The manifest is virtual, and the workspace has no members.",
                {root});
}
inline constexpr std::string_view no_packages = "no packages to compile";
inline constexpr std::string_view empty_package_name = "package name cannot be empty";
inline std::string invalid_name_character(std::string_view character, std::string_view name) {
    return fill("invalid character `{}` in package name: `{}`, characters must be Unicode XID characters (numbers, "
                "`-`, `_`, or most letters)",
                {character, name});
}
inline std::string name_starts_with_digit(std::string_view digit, std::string_view name) {
    return fill("invalid character `{}` in package name: `{}`, the name cannot start with a digit", {digit, name});
}
inline std::string invalid_first_character(std::string_view character, std::string_view name) {
    return fill("invalid character `{}` in package name: `{}`, the first character must be a Unicode XID start "
                "character (most letters or `_`)",
                {character, name});
}
// URL: the path as a file:// URL.
inline std::string selector_looks_like_path(std::string_view selector, std::string_view url) {
    return fill("package ID specification `{}` looks like a file path, maybe try {}", {selector, url});
}
// POSITION: in characters from 0; WHY: one of the three below.
inline std::string bad_glob(std::string_view pattern, std::string_view position, std::string_view why) {
    return fill("cannot build glob pattern from `{}`\n\nCaused by:\n  Pattern syntax error near position {}: {}",
                {pattern, position, why});
}
inline constexpr std::string_view glob_stars = "wildcards are either regular `*` or recursive `**`";
inline constexpr std::string_view glob_recursive = "recursive wildcards must form a single path component";
inline constexpr std::string_view glob_range = "invalid range pattern";
inline constexpr std::string_view not_a_version = "expected a version like \"1.32\"";
inline constexpr std::string_view version_requirement =
    "unexpected version requirement, expected a version like \"1.32\"";
inline constexpr std::string_view partial_version_prerelease =
    "unexpected prerelease field, expected a version like \"1.32\"";
inline constexpr std::string_view partial_version_build =
    "unexpected build field, expected a version like \"1.32\"";

// The targets chosen on the command line, in cargo's words. KIND is the
// target's kind as cargo's filters name it: bin, example, test, bench.
inline std::string no_library(std::string_view package) {
    return fill("no library targets found in package `{}`", {package});
}
// PACKAGES: the names joined by ", ".
inline std::string no_libraries(std::string_view packages) {
    return fill("no library targets found in packages: {}", {packages});
}
inline std::string no_target_in_package(std::string_view kind, std::string_view name, std::string_view package) {
    return fill("no {} target named `{}` in `{}` package", {kind, name, package});
}
// PACKAGE: the one `-p` as written; FIRST: the first of several.
inline std::string no_target_in_packages(std::string_view kind, std::string_view name, std::string_view first) {
    return fill("no {} target named `{}` in `{}`, ... packages", {kind, name, first});
}
inline std::string no_target_by_default(std::string_view kind, std::string_view name) {
    return fill("no {} target named `{}` in default-run packages", {kind, name});
}
inline std::string similar_target(std::string_view name) {
    return fill("a target with a similar name exists: `{}`", {name});
}
inline std::string available_targets(std::string_view kind) { return fill("available {} targets:", {kind}); }
// Before the target's name: another member has it.
inline std::string target_in_other_package(std::string_view kind, std::string_view package) {
    return fill("available {} in `{}` package:", {kind, package});
}
inline std::string filter_matched_nothing(std::string_view filter) {
    return fill("target filter `{}` specified, but no targets matched; this is a no-op", {filter});
}
// FILTERS: each in back quotes, joined by ", ".
inline std::string filters_matched_nothing(std::string_view filters) {
    return fill("target filters {} specified, but no targets matched; this is a no-op", {filters});
}

inline std::string no_binding_listed(std::string_view rust_path) {
    return fill("no binding is listed as `{}`; `cargo corresponds list` shows the bindings' paths", {rust_path});
}
inline std::string no_binding_close_to(std::string_view name, std::string_view close) {
    return fill("no binding is listed as `{}`; did you mean `{}`?", {name, close});
}
// Followed by the bindings' listing lines.
inline std::string several_bindings(std::string_view name, std::string_view count) {
    return fill("`{}` names {} bindings; name the one to expand by its whole Rust path:", {name, count});
}

// The programs it runs.
// A program that is not there, and one that is but cannot be started (WHY:
// the system's reason).
inline std::string cargo_not_found(std::string_view program) {
    return fill("cannot run `{}`: no such program; put cargo on PATH or set CARGO to its path", {program});
}
inline std::string nm_not_found(std::string_view program) {
    return fill("cannot run `{}`: no such program; install binutils for `nm`, or set NM to an nm program",
                {program});
}
inline std::string cannot_start(std::string_view program, std::string_view why) {
    return fill("cannot run `{}`: {}", {program, why});
}
// COMMAND is the command line as the user would type it.
inline std::string program_failed(std::string_view command, std::string_view status) {
    return fill("`{}` failed with exit status {}", {command, status});
}
inline std::string program_printed_too_much(std::string_view command, std::string_view size) {
    return fill("`{}` printed more than {}, the most that is read of a program's output", {command, size});
}

// A write to standard output that failed (WHY: the system's reason).
inline std::string cannot_write_output(std::string_view why) {
    return fill("failed to write to standard output: {}", {why});
}

// What a library's names hold.
inline std::string lists_no_functions(std::string_view source) { return fill("{} lists no functions", {source}); }

// A fault of the subcommand itself: a printf format, as it is printed
// without allocating, where memory may have run out.
inline constexpr char internal_error_format[] = "internal error in cargo corresponds: %s";

}  // namespace corresponds::messages::cli
