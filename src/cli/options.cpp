/*
 * Turns the words of a `cargo corresponds` command line into an Options, and builds the help
 * texts. parse_options offers each word in turn to set_flag, then set_value, then set_word, and
 * stops at the first one that is wrong, with its reason in `error`. They share a Reader, whose
 * position moves on when an option takes the next word as its value. Rules that span several
 * options wait for check_together, after the last word, since options may come before the command.
 * One table, kCommands, serves the parser, the usage lines and the help.
 */
#include "cli/options.hpp"

#include <algorithm>
#include <string_view>

#include "cli/messages.hpp"

namespace corresponds::cli {

namespace text = messages::cli;

namespace {

// One row of kCommands. The name is both what set_word matches and what help_text prints, so a
// command is renamed in one place; the views point at literals and stay valid for the whole run.
struct CommandEntry {
    std::string_view name;
    Command command;
    std::string_view usage;        // after `cargo corresponds`
    std::string_view description;  // indented, one line or more
};

// Each description in lines that fit beside the names in 80 columns.
constexpr CommandEntry kCommands[] = {
    {"check", Command::Check, "[check] [OPTIONS]",
     "expand every binding; errors as rustc prints them, then\n"
     "a line with the bindings checked, files read and errors\n"
     "found (the default)"},
    {"list", Command::List, "list [OPTIONS]",
     "one line per binding and target:\n"
     "FILE:LINE: RUST_PATH -> C_NAME"},
    {"expand", Command::Expand, "expand [OPTIONS] [NAME]",
     "the expansion of the binding NAME names: its Rust path as\n"
     "listed (`Buffer::len`), its last segments (`len`) or its\n"
     "C name (`strlen`); or of every binding. Through rustfmt\n"
     "when it is on PATH"},
    {"coverage", Command::Coverage, "coverage (--symbols FILE | --library LIB)... [--all] [OPTIONS]",
     "the library's functions that bindings cover and those\n"
     "they do not, then `bound: N of the library's M functions`"},
    {"help", Command::Help, "help [COMMAND]", "this text, or one command's"},
};

constexpr std::string_view kAbout =
    "Checks every #[corresponds(...)] of a package or workspace without compiling\n"
    "it: each target of the chosen packages (lib, bins, examples, tests, benches)\n"
    "is read from its root through its module tree, with its package's edition,\n"
    "as `cargo metadata` describes them. As cargo, it chooses the package in whose\n"
    "directory (or --manifest-path) it runs, at a workspace's root its\n"
    "default-members, else every member.\n";

// Printed by both help_text and command_help. The parser does not read this text, so an option
// added to set_flag or set_value has to be described here by hand.
constexpr std::string_view kOptions =
    "Options:\n"
    "  -p, --package PACKAGE  only this package: NAME, NAME@VERSION, a glob such as\n"
    "                         `net-*`, or a package id (may be repeated)\n"
    "  --workspace            every member of the workspace (`--all` too, but in\n"
    "                         coverage `--all` counts the names that start with `_`)\n"
    "  --exclude PACKAGE      with --workspace, leave this package out (may be repeated)\n"
    "  --manifest-path PATH   the package's or workspace's Cargo.toml\n"
    "  --lib, --bins, --examples, --tests, --benches\n"
    "                         only targets of these kinds\n"
    "  --bin NAME, --example NAME, --test NAME, --bench NAME\n"
    "                         only the target of that name (may be repeated)\n"
    "  --all-targets          targets of every kind\n"
    "  --symbols FILE         the C library's function names, one a line (`#`\n"
    "                         starts a comment) or as `nm -D --defined-only`\n"
    "                         prints them; a binding whose C name is not among them\n"
    "                         is an error (may be repeated: the lists add up)\n"
    "  --library LIB          a shared library whose defined dynamic symbols are\n"
    "                         read with nm (the program named by NM, else `nm`)\n"
    "  --all                  in coverage, also names that start with `_`\n"
    "  --message-format FMT   human (default) or json: one JSON object a line\n"
    "  -D warnings            warnings are errors (also --deny warnings)\n"
    "  -W missing-docs        warn of bindings without a doc comment of their own\n"
    "                         (also --warn missing-docs)\n"
    "  -q, --quiet            no summary line and no warnings of the selection\n"
    "  -v, --verbose          also the commands run and each target read\n"
    "  --color WHEN           auto (default: colours on a terminal), always or never;\n"
    "                         CARGO_TERM_COLOR gives the default\n"
    "  --offline, --frozen, --locked\n"
    "                         passed to `cargo metadata`\n"
    "  -h, --help             this text\n"
    "  -V, --version          the version\n"
    "\n"
    "cargo is run as the CARGO variable names it, else as `cargo`.\n"
    "\n"
    "Exit status: 0 when everything expands; 1 when an expansion fails, a module\n"
    "file is missing, a file does not lex or a C name is not in the library (or,\n"
    "under -D warnings, on a warning); warnings alone leave it 0;\n"
    "2 on a usage error, a file that cannot be read or a workspace that cannot be\n"
    "read or has nothing chosen.\n";

// The row for an exact, case-sensitive name, or null. The pointer is into the constant table, so
// callers may keep it.
const CommandEntry* command_entry(std::string_view word) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.name == word) return &entry;
    }
    return nullptr;
}

// Puts the indent before the first line and after each newline, then ends the text with a newline:
// `a\nb` with two spaces gives `  a\n  b\n`. Lines that already end in a newline would gain a last
// line of indent alone.
std::string indented(std::string_view lines, std::string_view indent) {
    std::string out(indent);
    for (char c : lines) {
        out.push_back(c);
        if (c == '\n') out.append(indent);
    }
    return out + "\n";
}

// The position in the arguments that parse_options and value() share. Both references must outlive
// the reader.
struct Reader {
    const std::vector<std::string>& args;
    size_t at = 0;
    std::string& error;

    // The value of `--name VALUE`, `--name=VALUE` or, for a short option,
    // `-pVALUE` and `-p=VALUE` (as cargo's parser takes it); none when `arg`
    // is not this option.
    std::optional<std::string> value(std::string_view arg, std::string_view name, bool& missing) {
        // The value is the next word, taken as it stands even when it starts with `-`. With no
        // next word, `missing` tells this case apart from a word that is another option.
        if (arg == name) {
            if (at + 1 >= args.size()) {
                missing = true;
                return std::nullopt;
            }
            // Leaves `at` on the value, so that the loop's own step in parse_options goes past it.
            return args[++at];
        }
        if (arg.starts_with(name)) {
            const std::string_view rest = arg.substr(name.size());
            // The `=` is required after a long name, so `--bins` is not read as `--bin` with the
            // value `s`. `--package=` gives an empty value, not a missing one.
            if (name.starts_with("--") && rest.starts_with('=')) return std::string(rest.substr(1));
            // The bool from starts_with serves as the offset, 1 or 0: `-p=net` and `-pnet` both
            // give `net`.
            if (!name.starts_with("--") && !rest.empty()) return std::string(rest.substr(rest.starts_with('=')));
        }
        return std::nullopt;
    }
};

// `-v`, `-vv`, `-vvv`: the number of `v`s; none for another word.
std::optional<int> verbosity(std::string_view arg) {
    if (arg == "--verbose") return 1;
    // A lone `-` is too short to count, and any letter but `v` after the dash makes it another
    // word.
    if (arg.size() < 2 || arg[0] != '-' || arg.find_first_not_of('v', 1) != std::string_view::npos) return std::nullopt;
    return static_cast<int>(arg.size() - 1);
}

struct Flags {
    bool all = false;  // --all, read once the command is known
};

// Takes options that stand alone, compared as whole words: `--lib=x` is not taken here. False
// means only that the word is not one of these, never an error.
bool set_flag(std::string_view arg, Options& options, Flags& flags) {
    // Kept as written, so that they can be handed on to cargo.
    for (std::string_view cargo_flag : {"--offline", "--frozen", "--locked"}) {
        if (arg == cargo_flag) {
            options.cargo_flags.emplace_back(arg);
            return true;
        }
    }
    if (std::optional<int> level = verbosity(arg)) {
        // Levels add up over the line: `-v -vv` gives 3.
        options.verbose += *level;
        return true;
    }
    TargetFilter& filter = options.filter;
    // Points into this call's `options` and `flags`, so a new switch needs one row here. `--all`
    // goes to `flags` because its meaning depends on the command.
    const std::pair<std::string_view, bool*> switches[] = {
        {"--lib", &filter.lib},
        {"--bins", &filter.bins},
        {"--examples", &filter.examples},
        {"--tests", &filter.tests},
        {"--benches", &filter.benches},
        {"--all-targets", &filter.all_targets},
        {"--workspace", &options.packages.workspace},
        {"--all", &flags.all},
        {"--quiet", &options.quiet},
        {"-q", &options.quiet},
        {"--help", &options.help},
        {"-h", &options.help},
        {"--version", &options.version},
        {"-V", &options.version},
    };
    for (const auto& [name, flag] : switches) {
        if (arg == name) {
            *flag = true;
            return true;
        }
    }
    return false;
}

// An option with a value; false when `arg` is none (or its value is missing
// or wrong, with `missing` set).
bool set_value(Reader& reader, std::string_view arg, Options& options, bool& missing) {
    TargetFilter& filter = options.filter;
    // Options that may be repeated: each use appends to its list, in the order given. Long and
    // short names that share a list are rows of their own.
    const std::pair<std::string_view, std::vector<std::string>*> lists[] = {
        {"--package", &options.packages.selectors},
        {"-p", &options.packages.selectors},
        {"--exclude", &options.packages.excluded},
        {"--bin", &filter.bin_names},
        {"--example", &filter.example_names},
        {"--test", &filter.test_names},
        {"--bench", &filter.bench_names},
        {"--symbols", &options.symbol_files},
        {"--library", &options.libraries},
    };
    for (const auto& [name, list] : lists) {
        if (std::optional<std::string> value = reader.value(arg, name, missing)) {
            list->push_back(std::move(*value));
            return true;
        }
        // The name matched but the line ended, so no later option is tried.
        if (missing) return false;
    }
    if (std::optional<std::string> value = reader.value(arg, "--manifest-path", missing)) {
        // Only one manifest can be meant, so a second is refused. Setting `missing` beside the
        // error makes parse_options stop and keep this text.
        if (options.manifest_path) {
            reader.error = text::option_given_twice("--manifest-path <PATH>");
            missing = true;
            return false;
        }
        options.manifest_path = std::move(*value);
        return true;
    }
    if (missing) return false;
    // One loop for both lint levels. Each takes a single lint: `warnings` to deny, `missing-docs`
    // to warn of.
    for (std::string_view name : {"-D", "--deny", "-W", "--warn"}) {
        std::optional<std::string> value = reader.value(arg, name, missing);
        if (missing) return false;
        // Not this spelling; the next one is tried.
        if (!value) continue;
        const bool deny = name == "-D" || name == "--deny";
        const std::string_view wanted = deny ? "warnings" : "missing-docs";
        // The lint's name as rustc takes it too: `missing_docs`.
        std::replace(value->begin(), value->end(), '_', '-');
        if (*value != wanted) {
            reader.error = text::option_takes(name, wanted);
            missing = true;
            return false;
        }
        (deny ? options.deny_warnings : options.warn_missing_docs) = true;
        return true;
    }
    if (std::optional<std::string> value = reader.value(arg, "--message-format", missing)) {
        if (*value != "human" && *value != "json") {
            reader.error = text::bad_message_format(*value);
            missing = true;
            return false;
        }
        // Assigned anew each time, so the last `--message-format` wins.
        options.json = *value == "json";
        return true;
    }
    if (missing) return false;
    if (std::optional<std::string> value = reader.value(arg, "--color", missing)) {
        if (options.colour) {
            reader.error = text::option_given_twice("--color <WHEN>");
            missing = true;
            return false;
        }
        // Stored before it is checked: an unknown word leaves it empty, which is the error below.
        options.colour = colour_named(*value);
        if (!options.colour) {
            reader.error = text::bad_colour(*value);
            missing = true;
            return false;
        }
        // Cargo gets the same choice, as one word: `--color always` becomes `--color=always`.
        options.cargo_flags.push_back("--color=" + *value);
        return true;
    }
    return false;
}

// A word that is no option: the command, then its operand.
bool set_word(std::string_view arg, Options& options, bool& command_given, std::string& error) {
    // The first such word must be a command, even after options: in `-p net list`, `net` is
    // already taken as a value and `list` arrives here.
    if (!command_given) {
        const CommandEntry* entry = command_entry(arg);
        if (!entry) {
            error = text::unknown_command(arg);
            return false;
        }
        options.command = entry->command;
        command_given = true;
    } else if (options.command == Command::Expand && !options.rust_path) {
        // Kept as written; a second operand falls through to the error, as does any operand of
        // check, list or coverage.
        options.rust_path = std::string(arg);
    } else if (options.command == Command::Help && !options.help_topic) {
        // Not checked against the table here; command_help returns none for a name it does not
        // know.
        options.help_topic = std::string(arg);
    } else {
        error = text::unexpected_argument(arg);
        return false;
    }
    return true;
}

// What the options say together that none says alone.
bool check_together(Options& options, const Flags& flags, std::string& error) {
    // `--all` is cargo's old `--workspace`, but coverage's own from before.
    if (flags.all) {
        if (options.command == Command::Coverage) options.all_names = true;
        else options.packages.workspace = true;
    }
    // A request for help or the version skips the checks below, so `coverage --help` does not
    // complain that no names were given.
    if (options.help || options.version || options.command == Command::Help) return true;
    if (options.quiet && options.verbose) {
        error = text::quiet_and_verbose;
        return false;
    }
    // Either source will do: one `--symbols` or one `--library` is enough.
    if (options.command == Command::Coverage && options.symbol_files.empty() && options.libraries.empty()) {
        error = text::coverage_needs_names;
        return false;
    }
    // Check may take C names and coverage must, while these two refuse them.
    if ((options.command == Command::List || options.command == Command::Expand) &&
        !(options.symbol_files.empty() && options.libraries.empty())) {
        error = text::names_only_for_check;
        return false;
    }
    return true;
}

}  // namespace

// The reverse of command_entry; empty for a command without a row in the table.
std::string_view command_name(Command command) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.command == command) return entry.name;
    }
    return "";
}

// Exact lowercase words only. None lets the caller report the word, as set_value does.
std::optional<ColourChoice> colour_named(std::string_view word) {
    if (word == "auto") return ColourChoice::Auto;
    if (word == "always") return ColourChoice::Always;
    if (word == "never") return ColourChoice::Never;
    return std::nullopt;
}

std::string usage_text() {
    std::string out;
    for (const CommandEntry& entry : kCommands) {
        // The first line gets `usage: `, the others seven spaces, so that the commands line up.
        out.append(out.empty() ? "usage: " : "       ").append("cargo corresponds ").append(entry.usage) += "\n";
    }
    return out;
}

std::string help_text() {
    std::string out = usage_text() + "\n" + std::string(kAbout) + "\nCommands:\n";
    // NAME in the first column, its description in the second.
    for (const CommandEntry& entry : kCommands) {
        // Descriptions start in column 21, counted from 0.
        const std::string column(21, ' ');
        std::string description = indented(entry.description, column);
        // Cuts from the first line's indent what the name has used: for `check`, 2 + 5 characters
        // go and 14 spaces stay. A name must have at most 19 characters, or the cut would reach
        // into the description.
        out.append("  ").append(entry.name).append(description.substr(entry.name.size() + 2));
    }
    return out + "\n" + std::string(kOptions);
}

// None when no command has that name. The options follow in full, whichever command is asked
// about.
std::optional<std::string> command_help(std::string_view command) {
    const CommandEntry* entry = command_entry(command);
    if (!entry) return std::nullopt;
    return "usage: cargo corresponds " + std::string(entry->usage) + "\n\n" + std::string(entry->description) +
           "\n\n" + std::string(kOptions);
}

// `error` should be empty on entry: a missing value gets its message only when no other text is
// there. On failure nothing of the partly filled options is returned.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    Options options;
    Flags flags;
    Reader reader{args, 0, error};
    // Skipped only as the first word; later it is read like any other.
    if (!args.empty() && args[0] == "corresponds") reader.at = 1;  // as cargo runs a subcommand
    bool command_given = false;
    for (; reader.at < args.size(); ++reader.at) {
        const std::string_view arg = args[reader.at];
        bool missing = false;
        // Flags go first. When set_value takes the following word it has moved `reader.at`, so the
        // loop does not see that word again.
        if (set_flag(arg, options, flags) || set_value(reader, arg, options, missing)) continue;
        if (missing) {
            // A specific reason already set by set_value, such as an option given twice, is kept.
            if (error.empty()) error = text::option_needs_value(arg);
            return std::nullopt;
        }
        // A lone `-` passes as a plain word, so `expand -` takes it as the name.
        if (arg.starts_with('-') && arg != "-") {
            error = text::unexpected_argument(arg);
            return std::nullopt;
        }
        if (!set_word(arg, options, command_given, error)) return std::nullopt;
    }
    // Runs once all words are read, when the command and the meaning of `--all` are settled.
    if (!check_together(options, flags, error)) return std::nullopt;
    return options;
}

}  // namespace corresponds::cli
