// corresponds-expand: expands every item of a crate that carries
// #[corresponds…], as the compiler would, and prints the results file by
// file; see print_help for the options.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "messages.hpp"
#include "standalone/crate.hpp"
#include "standalone/expansion.hpp"
#include "standalone/lexer.hpp"
#include "standalone/paths.hpp"
#include "standalone/render.hpp"
#include "standalone/symbols.hpp"
#include "standalone/view.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef CORRESPONDS_VERSION
#error "CORRESPONDS_VERSION is the crate's version, from Cargo.toml"
#endif

namespace {

using namespace corresponds::standalone;
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: corresponds-expand [--json | --list] [--edition 2015|2018|2021|2024]\n"
    "                          [--symbols FILE [--uncovered]] [CRATE_ROOT]\n";

void print_help() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "\n"
        "Expands every item with #[corresponds(...)] in the crate whose root file is\n"
        "CRATE_ROOT (such as src/lib.rs), following `mod NAME;` through the module\n"
        "tree, and prints the results file by file. CRATE_ROOT absent or - reads\n"
        "standard input (its modules are looked for in the current directory).\n"
        "\n"
        "  --json             one JSON object per expansion or problem\n"
        "  --list             one line per binding: FILE:LINE: RUST_PATH -> C_NAME\n"
        "  --edition E        the crate's edition, as rustc's flag (default 2021)\n"
        "  --symbols FILE     the C library's function names, one a line or as\n"
        "                     `nm -D --defined-only` prints them; a binding whose C\n"
        "                     name is not among them is an error\n"
        "  --uncovered        after the results, the listed functions no binding\n"
        "                     covers, then how many of them the crate binds\n"
        "  --help             this text\n"
        "  --version          the version\n"
        "\n"
        "Exit status: 0 when everything expands; 1 when an expansion fails, a module\n"
        "file is missing, a file does not lex or a C name is not in --symbols;\n"
        "2 on a usage error.\n",
        stdout);
}

int usage_error(const std::string& why) {
    std::fprintf(stderr, "corresponds-expand: %s\n%s", why.c_str(), kUsage);
    return 2;
}

bool read_all(std::FILE* file, std::string& out) {
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.append(chunk, got);
    return !std::ferror(file);
}

// Opens a file for reading by its native path: wide on Windows, so that
// any name the file system holds opens.
std::FILE* open_for_reading(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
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

bool read_file(const fs::path& path, std::string& out) {
    if (path == "-") return read_all(stdin, out);
    std::FILE* file = open_for_reading(path);
    if (!file) return false;
    std::error_code error;
    if (const auto size = fs::file_size(path, error); !error) out.reserve(size);  // no copy as it grows
    const bool read = read_all(file, out);
    std::fclose(file);
    return read;
}

struct Options {
    Format format = Format::Text;
    Edition edition = Edition::Rust2021;
    const char* symbols = nullptr;
    bool uncovered = false;
    const char* root = "-";
};

// Checks each binding against the library's names as the expansions pass
// through to the writer.
class Checker final : public ExpansionSink {
public:
    Checker(ExpansionWriter& writer, Output& out, Format format, const Place& place, SymbolList* symbols)
        : writer_(writer), out_(out), format_(format), place_(place), symbols_(symbols) {}

    TokenSink* begin(const Expansion& expansion) override { return writer_.begin(expansion); }

    void end(const Expansion& expansion) override {
        writer_.end(expansion);
        failed = failed || !expansion.ok();
        if (!symbols_) return;
        for (const Binding& binding : expansion.bindings) {
            if (symbols_->contains(binding.c_name)) {
                symbols_->mark_bound(binding.c_name);
                continue;
            }
            namespace text = corresponds::messages::preview;
            write_problem(out_, format_, place_, "symbol_error",
                          std::string(view(text::not_in_library)) + "`" + binding.c_name + "`" + std::string(view(text::dead_link)),
                          binding.argument);
            failed = true;
        }
    }

    bool failed = false;

private:
    ExpansionWriter& writer_;
    Output& out_;
    Format format_;
    const Place& place_;
    SymbolList* symbols_;
};

class CrateRun {
public:
    CrateRun(const Options& options, SymbolList* symbols) : options_(options), symbols_(symbols), out_(stdout) {}

    // Each file is read, expanded and dropped before the next.
    bool run(const fs::path& root) {
        struct Pending {
            ModuleFile file;
            std::vector<fs::path> ancestors;
        };
        std::vector<Pending> pending{{crate_root(root), {}}};
        while (!pending.empty()) {
            Pending next = std::move(pending.back());
            pending.pop_back();
            next.ancestors.push_back(canonical(next.file.file));
            std::vector<ModuleFile> modules = expand_file(next.file, next.ancestors);
            for (auto module = modules.rbegin(); module != modules.rend(); ++module) {
                pending.push_back({std::move(*module), next.ancestors});
            }
        }
        out_.flush();
        return !failed_;
    }

    Output& out() { return out_; }

private:
    static fs::path canonical(const fs::path& path) {
        std::error_code error;
        fs::path full = fs::weakly_canonical(path, error);
        return error ? path : full;
    }

    // `ancestors`: the files of the modules that hold this one, and its own.
    std::vector<ModuleFile> expand_file(const ModuleFile& module, const std::vector<fs::path>& ancestors) {
        const std::string name = module.file == "-" ? "<stdin>" : utf8_of(module.file);
        const Place place{name, ancestors.size() == 1 ? "" : std::string_view(name), module.module_path};
        LexedSource source;
        {
            std::string text;
            if (!read_file(module.file, text)) {
                problem(place, "module_error",
                        std::string(view(corresponds::messages::preview::cannot_read)) + "\"" + name + "\"", SourceSpan{});
                return {};
            }
            if (std::optional<LexError> error = lex_append(source, text, options_.edition)) {
                problem(place, "lex_error", error->message, error->span);
                return {};
            }
        }  // the text is no longer needed: spans keep their own positions
        ScanResult scan = scan_items(source);
        corresponds::ReadOptions read;
        read.edition_2015_words = options_.edition == Edition::Rust2015;
        ExpansionWriter writer(options_.format, out_, place);
        Checker checker(writer, out_, options_.format, place, symbols_);
        expand_each(source, scan.items, read, checker);
        failed_ = failed_ || checker.failed;
        return modules_of(module, place, source, scan.modules, ancestors);
    }

    std::vector<ModuleFile> modules_of(const ModuleFile& module, const Place& place, const LexedSource& source,
                                       const std::vector<ModuleDeclaration>& declarations,
                                       const std::vector<fs::path>& ancestors) {
        std::vector<ModuleFile> found;
        for (const ModuleDeclaration& declaration : declarations) {
            ModuleLookup lookup = find_module(module, declaration);
            if (lookup.found && std::find(ancestors.begin(), ancestors.end(), canonical(lookup.found->file)) !=
                                    ancestors.end()) {
                lookup.error = std::string(view(corresponds::messages::preview::circular_modules));
                for (const fs::path& file : ancestors) lookup.error += utf8_of(file.filename()) + " -> ";
                lookup.error += utf8_of(lookup.found->file.filename());
                lookup.found.reset();
            }
            if (lookup.found) {
                found.push_back(std::move(*lookup.found));
            } else {
                problem(place, "module_error", lookup.error, source.spans[source.tokens[declaration.item].span]);
            }
        }
        return found;
    }

    void problem(const Place& place, std::string_view kind, std::string_view message, const SourceSpan& at) {
        write_problem(out_, options_.format, place, kind, message, at);
        failed_ = true;
    }

    const Options& options_;
    SymbolList* symbols_;
    Output out_;
    bool failed_ = false;
};

// Parses the command line; a usage error's text in `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string& error, bool& done) {
    Options options;
    bool root_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view flag) -> const char* {
            if (arg.size() > flag.size() && arg.starts_with(flag) && arg[flag.size()] == '=') {
                return argv[i] + flag.size() + 1;
            }
            return arg == flag && i + 1 < argc ? argv[++i] : nullptr;
        };
        if (arg == "--help" || arg == "--version") {
            if (arg == "--help") print_help();
            else std::printf("corresponds-expand %s\n", CORRESPONDS_VERSION);
            done = true;
            return options;
        }
        if (arg == "--json" || arg == "--list") {
            const Format format = arg == "--json" ? Format::Json : Format::List;
            if (options.format != Format::Text && options.format != format) {
                error = "--json and --list exclude each other";
                return std::nullopt;
            }
            options.format = format;
        } else if (arg == "--uncovered") {
            options.uncovered = true;
        } else if (arg.starts_with("--edition")) {
            const char* edition = value("--edition");
            std::optional<Edition> parsed = edition ? parse_edition(edition) : std::nullopt;
            if (!parsed) {
                error = "--edition takes 2015, 2018, 2021 or 2024";
                return std::nullopt;
            }
            options.edition = *parsed;
        } else if (arg.starts_with("--symbols")) {
            options.symbols = value("--symbols");
            if (!options.symbols) {
                error = "--symbols takes a file";
                return std::nullopt;
            }
        } else if (!root_given && (arg == "-" || !arg.starts_with('-'))) {
            options.root = argv[i];
            root_given = true;
        } else {
            error = "unexpected argument " + std::string(arg);
            return std::nullopt;
        }
    }
    if (options.uncovered && !options.symbols) {
        error = "--uncovered needs --symbols";
        return std::nullopt;
    }
    return options;
}

void print_uncovered(Output& out, Format format, const SymbolList& symbols) {
    for (const std::string& name : symbols.unbound()) {
        if (format == Format::Json) {
            out.text().append("{\"uncovered\": \"").append(name).append("\"}\n");
        } else {
            out.text().append(name).push_back('\n');
        }
        out.flush_if_large();
    }
    const std::string bound = std::to_string(symbols.bound_count()), all = std::to_string(symbols.size());
    if (format == Format::Json) {
        out.text().append("{\"bound\": " + bound + ", \"functions\": " + all + "}\n");
    } else {
        out.text().append("bound: " + bound + " of the library's " + all + " functions\n");
    }
    out.flush();
}

}  // namespace

int main(int argc, char** argv) {
    use_binary_streams();
    std::string error;
    bool done = false;
    std::optional<Options> options = parse_options(argc, argv, error, done);
    if (done) return 0;
    if (!options) return usage_error(error);

    std::optional<SymbolList> symbols;
    if (options->symbols) {
        std::string text;
        if (!read_file(options->symbols, text)) {
            return usage_error(std::string("cannot read ") + options->symbols + ": " + std::strerror(errno));
        }
        size_t bad_line = 0;
        symbols = SymbolList::parse(text, bad_line);
        if (!symbols) {
            return usage_error(std::string(options->symbols) + ":" + std::to_string(bad_line) +
                               ": neither a name nor a line of nm output");
        }
    }
    if (std::strcmp(options->root, "-") != 0 && !fs::is_regular_file(options->root)) {
        return usage_error(std::string("cannot open ") + options->root + ": " + std::strerror(ENOENT));
    }
    CrateRun run(*options, symbols ? &*symbols : nullptr);
    const bool ok = run.run(options->root);
    if (options->uncovered) print_uncovered(run.out(), options->format, *symbols);
    return ok ? 0 : 1;
}
