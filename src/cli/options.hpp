// The command line of `cargo corresponds`: a command, then options in
// cargo's own forms (`-p NAME`, `--package=NAME`, `-pNAME`).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/metadata.hpp"

namespace corresponds::cli {

enum class Command { Check, List, Expand, Coverage };

struct Options {
    Command command = Command::Check;
    bool json = false;  // --message-format json
    std::optional<std::string> manifest_path;
    std::vector<std::string> cargo_flags;  // --offline, --frozen, --locked: passed to cargo
    TargetFilter filter;
    std::vector<std::string> symbol_files;  // --symbols, in order
    std::vector<std::string> libraries;     // --library, in order
    bool all_names = false;                 // --all: `_` names too
    std::optional<std::string> rust_path;   // expand's NAME: a Rust path, its last segments, or a C name
    bool deny_warnings = false;             // -D warnings: warnings are errors
    bool warn_missing_docs = false;         // -W missing-docs
    bool help = false, version = false;
};

// Parses the arguments after the program's name (and after `corresponds`,
// which cargo puts first); a usage error's text in `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

// The usage lines, and the whole help text.
extern const char* const kUsage;
extern const char* const kHelp;

}  // namespace corresponds::cli
