#include "cli/options.hpp"

#include <string_view>

namespace corresponds::cli {

const char* const kUsage =
    "usage: cargo corresponds [check] [OPTIONS]\n"
    "       cargo corresponds list [OPTIONS]\n"
    "       cargo corresponds expand [OPTIONS] [NAME]\n"
    "       cargo corresponds coverage (--symbols FILE | --library LIB)... [--all] [OPTIONS]\n";

const char* const kHelp =
    "\n"
    "Checks every #[corresponds(...)] of a package or workspace without compiling\n"
    "it: each target of each member package (lib, bins, examples, tests, benches)\n"
    "is read from its root through its module tree, with its package's edition,\n"
    "as `cargo metadata` describes them.\n"
    "\n"
    "Commands:\n"
    "  check              expand every binding; errors as rustc prints them, then\n"
    "                     a line with the bindings checked, files read and errors\n"
    "                     found (the default)\n"
    "  list               one line per binding and target: FILE:LINE: RUST_PATH -> C_NAME\n"
    "  expand [NAME]      the expansion of the binding NAME names: its Rust path as\n"
    "                     listed (`Buffer::len`), its last segments (`len`) or its\n"
    "                     C name (`strlen`); or of every binding. Through rustfmt\n"
    "                     when it is on PATH\n"
    "  coverage           the library's functions that bindings cover and those\n"
    "                     they do not, then `bound: N of the library's M functions`\n"
    "\n"
    "Options:\n"
    "  -p, --package NAME     only this member package (may be repeated)\n"
    "  --manifest-path PATH   the package's or workspace's Cargo.toml\n"
    "  --lib, --bins, --examples, --tests, --benches\n"
    "                         only targets of these kinds\n"
    "  --bin NAME, --example NAME, --test NAME, --bench NAME\n"
    "                         only the target of that name (may be repeated)\n"
    "  --symbols FILE         the C library's function names, one a line (`#`\n"
    "                         starts a comment) or as `nm -D --defined-only`\n"
    "                         prints them; a binding whose C name is not among them\n"
    "                         is an error (may be repeated: the lists add up)\n"
    "  --library LIB          a shared library whose defined dynamic symbols are\n"
    "                         read with nm (the program named by NM, else `nm`)\n"
    "  --all                  also names that start with `_`, left out by default\n"
    "  --message-format FMT   human (default) or json: one JSON object a line\n"
    "  -D warnings            warnings are errors (also --deny warnings)\n"
    "  -W missing-docs        warn of bindings without a doc comment of their own\n"
    "                         (also --warn missing-docs)\n"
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
    "2 on a usage error or a workspace that cannot be read.\n";

namespace {

struct Reader {
    const std::vector<std::string>& args;
    size_t at = 0;
    std::string& error;

    // The value of `--name VALUE`, `--name=VALUE` or, for a short option,
    // `-pVALUE`; none when `arg` is not this option.
    std::optional<std::string> value(std::string_view arg, std::string_view name, bool& missing) {
        if (arg == name) {
            if (at + 1 >= args.size()) {
                missing = true;
                return std::nullopt;
            }
            return args[++at];
        }
        if (arg.starts_with(name)) {
            const std::string_view rest = arg.substr(name.size());
            if (name.starts_with("--") && rest.starts_with('=')) return std::string(rest.substr(1));
            if (!name.starts_with("--") && !rest.empty()) return std::string(rest);
        }
        return std::nullopt;
    }
};

std::optional<Command> command_named(std::string_view word) {
    if (word == "check") return Command::Check;
    if (word == "list") return Command::List;
    if (word == "expand") return Command::Expand;
    if (word == "coverage") return Command::Coverage;
    return std::nullopt;
}

bool set_flag(std::string_view arg, Options& options) {
    for (std::string_view cargo_flag : {"--offline", "--frozen", "--locked"}) {
        if (arg == cargo_flag) {
            options.cargo_flags.emplace_back(arg);
            return true;
        }
    }
    TargetFilter& filter = options.filter;
    const std::pair<std::string_view, bool*> flags[] = {
        {"--lib", &filter.lib},     {"--bins", &filter.bins},       {"--examples", &filter.examples},
        {"--tests", &filter.tests}, {"--benches", &filter.benches}, {"--all", &options.all_names},
        {"--help", &options.help},  {"-h", &options.help},          {"--version", &options.version},
        {"-V", &options.version},
    };
    for (const auto& [name, flag] : flags) {
        if (arg == name) {
            *flag = true;
            return true;
        }
    }
    return false;
}

// An option with a value; false when `arg` is none (or its value is missing).
bool set_value(Reader& reader, std::string_view arg, Options& options, bool& missing) {
    TargetFilter& filter = options.filter;
    const std::pair<std::string_view, std::vector<std::string>*> lists[] = {
        {"--package", &filter.packages},      {"-p", &filter.packages},          {"--bin", &filter.bin_names},
        {"--example", &filter.example_names}, {"--test", &filter.test_names},    {"--bench", &filter.bench_names},
        {"--symbols", &options.symbol_files}, {"--library", &options.libraries},
    };
    for (const auto& [name, list] : lists) {
        if (std::optional<std::string> value = reader.value(arg, name, missing)) {
            list->push_back(std::move(*value));
            return true;
        }
        if (missing) return false;
    }
    if (std::optional<std::string> value = reader.value(arg, "--manifest-path", missing)) {
        options.manifest_path = std::move(*value);
        return true;
    }
    if (missing) return false;
    for (std::string_view name : {"-D", "--deny", "-W", "--warn"}) {
        std::optional<std::string> value = reader.value(arg, name, missing);
        if (missing) return false;
        if (!value) continue;
        const bool deny = name == "-D" || name == "--deny";
        const std::string_view wanted = deny ? "warnings" : "missing-docs";
        if (*value != wanted) {
            reader.error = std::string(name) + " takes " + std::string(wanted);
            missing = true;
            return false;
        }
        (deny ? options.deny_warnings : options.warn_missing_docs) = true;
        return true;
    }
    if (std::optional<std::string> value = reader.value(arg, "--message-format", missing)) {
        if (*value != "human" && *value != "json") {
            reader.error = "--message-format takes human or json";
            missing = true;
            return false;
        }
        options.json = *value == "json";
        return true;
    }
    return false;
}

}  // namespace

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    Options options;
    Reader reader{args, 0, error};
    if (!args.empty() && args[0] == "corresponds") reader.at = 1;  // as cargo runs a subcommand
    bool command_given = false;
    for (; reader.at < args.size(); ++reader.at) {
        const std::string_view arg = args[reader.at];
        bool missing = false;
        if (set_flag(arg, options) || set_value(reader, arg, options, missing)) continue;
        if (missing) {
            if (error.empty()) error = std::string(arg) + " takes a value";
            return std::nullopt;
        }
        if (arg.starts_with('-') && arg != "-") {
            error = "unexpected argument " + std::string(arg);
            return std::nullopt;
        }
        if (!command_given) {
            std::optional<Command> command = command_named(arg);
            if (!command) {
                error = "unknown command " + std::string(arg) + " (check, list, expand or coverage)";
                return std::nullopt;
            }
            options.command = *command;
            command_given = true;
        } else if (options.command == Command::Expand && !options.rust_path) {
            options.rust_path = std::string(arg);
        } else {
            error = "unexpected argument " + std::string(arg);
            return std::nullopt;
        }
    }
    if (options.help || options.version) return options;
    if (options.command == Command::Coverage && options.symbol_files.empty() && options.libraries.empty()) {
        error = "coverage needs --symbols FILE or --library LIB";
        return std::nullopt;
    }
    if ((options.command == Command::List || options.command == Command::Expand) &&
        !(options.symbol_files.empty() && options.libraries.empty())) {
        error = "--symbols and --library go with check and coverage";
        return std::nullopt;
    }
    return options;
}

}  // namespace corresponds::cli
