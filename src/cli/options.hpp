// The command line of `cargo corresponds`: a command, then options in
// cargo's own forms (`-p NAME`, `--package=NAME`, `-pNAME`, `-vv`).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/selection.hpp"

namespace corresponds::cli {

enum class Command { Check, List, Expand, Coverage, Help };

// --color: auto colours only a terminal.
enum class ColourChoice { Auto, Always, Never };

struct Options {
    Command command = Command::Check;
    bool json = false;  // --message-format json
    std::optional<std::string> manifest_path;
    std::vector<std::string> cargo_flags;  // --offline, --frozen, --locked, --color: passed to cargo
    PackageChoice packages;
    TargetFilter filter;
    std::vector<std::string> symbol_files;  // --symbols, in order
    std::vector<std::string> libraries;     // --library, in order
    bool all_names = false;                 // coverage's --all: `_` names too
    std::optional<std::string> rust_path;   // expand's NAME: a Rust path, its last segments, or a C name
    bool deny_warnings = false;             // -D warnings: warnings are errors
    bool warn_missing_docs = false;         // -W missing-docs
    std::optional<std::string> help_topic;  // help's COMMAND
    bool quiet = false;                     // -q: no summary and no warnings of our own
    int verbose = 0;                        // -v, -vv: what is run and read
    std::optional<ColourChoice> colour;     // --color, else CARGO_TERM_COLOR, else auto
    bool help = false, version = false;
};

// Parses the arguments after the program's name (and after `corresponds`,
// which cargo puts first); a usage error's text in `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

// "check", "list", ...
std::string_view command_name(Command command);

// `auto`, `always` or `never`.
std::optional<ColourChoice> colour_named(std::string_view word);

// The usage lines; the whole help text; one command's help, none for a
// word that names no command.
std::string usage_text();
std::string help_text();
std::optional<std::string> command_help(std::string_view command);

}  // namespace corresponds::cli
