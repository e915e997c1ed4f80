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

// The selection on the command line.
inline std::string no_package(std::string_view name) {
    return fill("package `{}` is not a member of the workspace", {name});
}
// KIND is the target's kind as cargo's filters name it: bin, example, test, bench.
inline std::string no_target(std::string_view kind, std::string_view name) {
    return fill("no package selected has the {} target `{}`", {kind, name});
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
inline std::string cannot_run_cargo(std::string_view program) {
    return fill("cannot run `{}`; put cargo on PATH or set CARGO to its path", {program});
}
inline std::string cannot_run_nm(std::string_view program) {
    return fill("cannot run `{}`; install binutils for `nm`, or set NM to an nm program", {program});
}
// COMMAND is the command line as the user would type it.
inline std::string program_failed(std::string_view command, std::string_view status) {
    return fill("`{}` failed with exit status {}", {command, status});
}

// What a library's names hold.
inline std::string lists_no_functions(std::string_view source) { return fill("{} lists no functions", {source}); }

// A fault of the subcommand itself: a printf format, as it is printed
// without allocating, where memory may have run out.
inline constexpr char internal_error_format[] = "internal error in cargo corresponds: %s";

}  // namespace corresponds::messages::cli
