// corresponds-expand: expands every item of a crate that carries
// #[corresponds…], as the compiler would, and prints the results file by
// file; see print_help for the options.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "standalone/crate_output.hpp"
#include "standalone/messages.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef CORRESPONDS_VERSION
#error "CORRESPONDS_VERSION is the crate's version, from Cargo.toml"
#endif

namespace {

using namespace corresponds::standalone;
namespace text = corresponds::messages::standalone;
namespace fs = std::filesystem;

// Shared by print_help, which sends it to standard output, and usage_error, which sends it to
// standard error, so an option added to parse_options needs its synopsis changed only here.
constexpr const char* kUsage =
    "usage: corresponds-expand [--json | --list] [--edition 2015|2018|2021|2024]\n"
    "                          [--symbols FILE]... [--uncovered [--all]] [CRATE_ROOT]\n";

// The exit statuses listed at the end are the ones main returns, so the two must change together.
void print_help() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "\n"
        "Expands every item with #[corresponds(...)] in the crate whose root file is\n"
        "CRATE_ROOT (such as src/lib.rs), following `mod NAME;` through the module\n"
        "tree (every choice of `cfg_attr(..., path = ...)` and every branch of\n"
        "`cfg_if!`), and prints the results file by file: expansions and listings on\n"
        "standard output, errors and notes on standard error (with --json, all on\n"
        "standard output). CRATE_ROOT absent or - reads standard input (its modules\n"
        "are looked for in the current directory).\n"
        "\n"
        "  --json             one JSON object per expansion, problem or note\n"
        "  --list             one line per binding: FILE:LINE: RUST_PATH -> C_NAME,\n"
        "                     then [cfg(PREDICATE)] when cfg_attr holds the attribute\n"
        "  --edition E        the crate's edition, as rustc's flag (default 2021)\n"
        "  --symbols FILE     the C library's function names, one a line or as\n"
        "                     `nm -D --defined-only` prints them, # starting a\n"
        "                     comment; a binding whose C name is not among them is\n"
        "                     an error. Given again, the lists add up (a second\n"
        "                     library); a list without names gets a warning\n"
        "  --uncovered        after the results, the listed functions no binding\n"
        "                     covers, then how many of them the crate binds; names\n"
        "                     that start with _ are left out of both\n"
        "  --all              with --uncovered, the names that start with _ too\n"
        "  --help             this text\n"
        "  --version          the version\n"
        "\n"
        "Exit status: 0 when everything expands; 1 when an expansion fails, a module\n"
        "file is missing, a file does not lex, rustc refuses an attribute or a C name\n"
        "is not in --symbols; 2 on a usage error (such as a crate root or symbol\n"
        "file that cannot be read). Notes fail nothing.\n",
        stdout);
}

// Returns the exit status as well as printing, so main can end with `return usage_error(...)`. It
// also serves input files that cannot be read or parsed, which share status 2 with bad arguments.
int usage_error(const std::string& why) {
    std::fprintf(stderr, "corresponds-expand: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// The pointers refer to argv or to a string literal, so nothing here owns or frees them, and they
// stay valid for the whole of main.
struct Options {
    Format format = Format::Text;
    Edition edition = Edition::Rust2021;
    // One entry per --symbols, in command-line order; main adds them all to a single list.
    std::vector<const char*> symbols;
    bool uncovered = false;
    bool all_names = false;
    const char* root = "-";
};

// Parses the command line; a usage error's text in `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string& error, bool& done) {
    Options options;
    bool root_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Accepts both `--flag=VALUE` and `--flag VALUE`. The second form advances the loop's `i`,
        // so the value is not read again as an argument of its own. Null means no value: the flag
        // came last, or other characters follow its name, as in `--editions`.
        auto value = [&](std::string_view flag) -> const char* {
            if (arg.size() > flag.size() && arg.starts_with(flag) && arg[flag.size()] == '=') {
                // For `--edition=2018` the flag has 9 characters, so the value starts at offset 10
                // and is `2018`. With nothing after the `=` the result is an empty string, not
                // null.
                return argv[i] + flag.size() + 1;
            }
            return arg == flag && i + 1 < argc ? argv[++i] : nullptr;
        };
        if (arg == "--help" || arg == "--version") {
            if (arg == "--help") print_help();
            else std::printf("corresponds-expand %s\n", CORRESPONDS_VERSION);
            // Arguments are handled from left to right: an error before --help still wins, while
            // whatever follows it is not looked at. main must test `done` before it uses the
            // options.
            done = true;
            return options;
        }
        if (arg == "--json" || arg == "--list") {
            const Format format = arg == "--json" ? Format::Json : Format::List;
            // Repeating the same format is accepted; only --json together with --list is refused,
            // in either order.
            if (options.format != Format::Text && options.format != format) {
                error = text::formats_exclusive;
                return std::nullopt;
            }
            options.format = format;
        } else if (arg == "--uncovered") {
            options.uncovered = true;
        } else if (arg == "--all") {
            options.all_names = true;
        } else if (arg.starts_with("--edition")) {
            const char* edition = value("--edition");
            // A missing value and an unknown edition both end as nullopt and give the same
            // message.
            std::optional<Edition> parsed = edition ? parse_edition(edition) : std::nullopt;
            if (!parsed) {
                error = text::edition_values;
                return std::nullopt;
            }
            options.edition = *parsed;
        } else if (arg.starts_with("--symbols")) {
            const char* file = value("--symbols");
            if (!file) {
                error = text::symbols_value;
                return std::nullopt;
            }
            options.symbols.push_back(file);
        } else if (!root_given && (arg == "-" || !arg.starts_with('-'))) {
            // A lone `-` counts as a root, though other arguments with a leading dash do not. A
            // second root falls through to the unexpected-argument error.
            options.root = argv[i];
            root_given = true;
        } else {
            error = text::unexpected_argument(arg);
            return std::nullopt;
        }
    }
    // Checked after the loop so that the options may come in any order. main relies on this check
    // when it dereferences `symbols` for the coverage.
    if (options.uncovered && options.symbols.empty()) {
        error = text::uncovered_needs_symbols;
        return std::nullopt;
    }
    if (options.all_names && !options.uncovered) {
        error = text::all_needs_uncovered;
        return std::nullopt;
    }
    return options;
}

// Windows opens the standard streams in text mode, which writes every
// newline as \r\n and ends input at a 0x1A byte: bytes in and out are the
// same on every host only in binary mode.
void use_binary_streams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before any output, and parse_options may already print the help or version text.
    use_binary_streams();
    std::string error;
    bool done = false;
    std::optional<Options> options = parse_options(argc, argv, error, done);
    if (done) return 0;
    if (!options) return usage_error(error);

    std::optional<SymbolList> symbols;
    // Stays empty without --symbols, which differs from a list holding no names: the latter is
    // still passed to the check.
    if (!options->symbols.empty()) symbols.emplace();
    for (const char* file : options->symbols) {
        std::string text;
        if (std::optional<std::string> why = read_text_file(file, text)) {
            // The local string `text` does not hide the namespace here, because lookup of a name
            // before `::` ignores variables.
            return usage_error(text::cannot_read(file, *why));
        }
        size_t bad_line = 0;
        const std::optional<size_t> names = symbols->add_text(text, bad_line);
        if (!names) {
            return usage_error(text::not_a_symbol_line(file, std::to_string(bad_line)));
        }
        // Only a warning: the run goes on, and a later file may still supply names.
        if (*names == 0) {
            std::fprintf(stderr, "warning: %s\n", text::no_symbols(file).c_str());
        }
    }
    CrateCheckOptions check;
    check.edition = options->edition;
    // Points at the local list, which therefore has to outlive check_crate.
    check.symbols = symbols ? &*symbols : nullptr;
    Output out(stdout), errors(stderr);
    Output& problems = options->format == Format::Json ? out : errors;
    const CrateCheckResult result = check_crate(options->root, check, options->format, out, problems);
    // An unreadable root gives status 2, and it is tested first so that no coverage is written for
    // a crate that was never read.
    if (result.root_error) {
        return usage_error(text::cannot_read(options->root, *result.root_error));
    }
    // Has to follow check_crate, since the bindings are found there and the coverage is taken from
    // the same list.
    if (options->uncovered) write_coverage(out, options->format, *symbols, options->all_names);
    return result.ok() ? 0 : 1;
}
