#include "standalone/crate_check.hpp"
#include "standalone/paths.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "standalone/messages.hpp"
#include "standalone/crate.hpp"
#include "standalone/expansion.hpp"
#include "standalone/item_scan.hpp"
#include "standalone/suggest.hpp"

namespace corresponds::standalone {

namespace fs = std::filesystem;

namespace {

bool read_stream(std::FILE* file, std::string& out) {
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.append(chunk, got);
    return !std::ferror(file);
}

// Hands each expansion to the caller's sink with its place, and adds what
// the expansion itself shows: the attributes rustc refuses, the C names the
// library lacks, and the warnings asked for.
class CheckingSink final : public ExpansionSink {
public:
    CheckingSink(CrateSink& sink, const CrateCheckOptions& options, const Place& place, CrateCheckResult& result)
        : sink_(sink), options_(options), place_(place), result_(result) {}

    TokenSink* begin(const Expansion& expansion) override {
        for (const ErrorMessage& error : expansion.attribute_errors) {
            report(ProblemKind::Attribute, Severity::Error, error.text, error.start);
        }
        return sink_.begin(place_, expansion);
    }

    void end(const Expansion& expansion) override {
        sink_.end(place_, expansion);
        result_.bindings += expansion.bindings.size() + (expansion.ok() ? 0 : 1);
        result_.errors += expansion.errors.size();
        if (options_.symbols) check_symbols(expansion);
        if (options_.warn_duplicates) warn_duplicates(expansion);
        if (options_.warn_missing_docs && expansion.ok() && !expansion.documented) {
            report(ProblemKind::MissingDocs, Severity::Warning,
                   messages::standalone::missing_docs(listed_path(place_, expansion)),
                   expansion.bindings.front().attribute);
        }
    }

    void report(ProblemKind kind, Severity severity, std::string message, const SourceSpan& at,
                std::string suggestion = {}) {
        sink_.problem(place_, Problem{kind, severity, std::move(message), at, std::move(suggestion)});
        count(severity);
    }

    void count(Severity severity) {
        switch (severity) {
            case Severity::Error: ++result_.errors; break;
            case Severity::Warning: ++result_.warnings; break;
            case Severity::Note: ++result_.notes; break;
        }
    }

private:
    void check_symbols(const Expansion& expansion) {
        for (const Binding& binding : expansion.bindings) {
            if (options_.symbols->contains(binding.c_name)) {
                options_.symbols->mark_bound(binding.c_name);
                continue;
            }
            report(ProblemKind::Symbol, Severity::Error, messages::standalone::not_in_library(binding.c_name),
                   binding.argument, closest_name(binding.c_name, options_.symbols->names()).value_or(""));
        }
    }

    // Each binding whose C name an earlier attribute of the item already
    // binds, at the later attribute: its link would be shown twice.
    void warn_duplicates(const Expansion& expansion) {
        const std::vector<Binding>& bindings = expansion.bindings;
        for (size_t later = 1; later < bindings.size(); ++later) {
            const bool repeated = std::any_of(bindings.begin(), bindings.begin() + later, [&](const Binding& earlier) {
                return earlier.c_name == bindings[later].c_name;
            });
            if (!repeated || bindings[later].c_name.empty()) continue;
            report(ProblemKind::DuplicateAttribute, Severity::Warning,
                   messages::standalone::duplicate_attribute(bindings[later].c_name),
                   bindings[later].attribute);
        }
    }

    CrateSink& sink_;
    const CrateCheckOptions& options_;
    const Place& place_;
    CrateCheckResult& result_;
};

class CrateWalk {
public:
    CrateWalk(const CrateCheckOptions& options, CrateSink& sink) : options_(options), sink_(sink) {}

    CrateCheckResult run(const fs::path& root) {
        struct Pending {
            ModuleFile file;
            std::vector<Ancestor> ancestors;
        };
        std::vector<Pending> pending{{crate_root(root), {}}};
        while (!pending.empty()) {
            Pending next = std::move(pending.back());
            pending.pop_back();
            next.ancestors.push_back({next.file.file, canonical(next.file.file)});
            visited_.insert(utf8_of(next.ancestors.back().canonical) + '\n' + next.file.module_path);
            std::vector<ModuleFile> modules = expand_file(next.file, next.ancestors);
            if (result_.root_error) break;
            for (auto module = modules.rbegin(); module != modules.rend(); ++module) {
                pending.push_back({std::move(*module), next.ancestors});
            }
        }
        return result_;
    }

private:
    // A file of a module that holds the one being read: as its path was
    // made, and as it is on disk.
    struct Ancestor {
        fs::path given, canonical;
    };

    static fs::path canonical(const fs::path& path) {
        std::error_code error;
        fs::path full = fs::weakly_canonical(path, error);
        return error ? path : full;
    }

    // `ancestors`: the files of the modules that hold this one, and its own.
    std::vector<ModuleFile> expand_file(const ModuleFile& module, const std::vector<Ancestor>& ancestors) {
        const std::string name = module.file == "-" ? "<stdin>" : utf8_of(module.file);
        const bool is_root = ancestors.size() == 1;
        const Place place{name, is_root ? "" : std::string_view(name), module.module_path};
        LexedSource source;
        {
            std::string text;
            if (std::optional<std::string> why = read_text_file(module.file, text)) {
                if (is_root) {
                    result_.root_error = *why;
                    return {};
                }
                problem(place, ProblemKind::Module, messages::standalone::cannot_read(name, *why), SourceSpan{});
                return {};
            }
            ++result_.files;
            if (std::optional<LexError> error = lex_append(source, text, options_.edition)) {
                problem(place, ProblemKind::Lex, error->message, error->span);
                return {};
            }
        }  // the text is no longer needed: spans keep their own positions
        ScanResult scan = scan_items(source);
        ReadOptions read;
        read.edition_2015_words = options_.edition == Edition::Rust2015;
        CheckingSink checker(sink_, options_, place, result_);
        expand_each(source, scan.items, read, checker);
        for (const UnreadMacro& call : scan.unread_macros) note_unread(place, source, call);
        std::vector<ModuleFile> files = modules_of(module, place, source, scan.modules, ancestors);
        for (const IncludedFile& include : scan.includes) {
            if (std::optional<ModuleFile> file = included(module, place, source, include, ancestors)) {
                files.push_back(std::move(*file));
            }
        }
        return files;
    }

    // The file of `include!("FILE")`, relative to the including file's
    // directory, read as items of the module around the call; the modules it
    // declares are looked for in its own directory, as rustc does. None when
    // it cannot be read, includes itself, or was read already in that module.
    std::optional<ModuleFile> included(const ModuleFile& module, const Place& place, const LexedSource& source,
                                       const IncludedFile& include, const std::vector<Ancestor>& ancestors) {
        namespace text = messages::standalone;
        const SourceSpan at = source.spans[source.tokens[include.path].span];
        const fs::path file = module.directory / path_from_utf8(include.file);
        if (std::optional<std::string> why = unreadable_reason(file)) {
            problem(place, ProblemKind::Module, text::cannot_read(utf8_of(file), *why), at);
            return std::nullopt;
        }
        const fs::path full = canonical(file);
        if (std::any_of(ancestors.begin(), ancestors.end(), [&](const Ancestor& a) { return a.canonical == full; })) {
            problem(place, ProblemKind::Module, text::recursive_include, at);
            return std::nullopt;
        }
        std::string module_path = module.module_path;
        if (!include.scope.empty()) module_path += (module_path.empty() ? "" : "::") + include.scope;
        if (!visited_.insert(utf8_of(full) + '\n' + module_path).second) return std::nullopt;
        return ModuleFile{file, std::move(module_path), file.parent_path(), std::nullopt};
    }

    // The files of the modules declared, each once: a file reached again
    // under the same module path is another configuration's choice of it.
    std::vector<ModuleFile> modules_of(const ModuleFile& module, const Place& place, const LexedSource& source,
                                       const std::vector<ModuleDeclaration>& declarations,
                                       const std::vector<Ancestor>& ancestors) {
        std::vector<ModuleFile> found;
        for (const ModuleDeclaration& declaration : declarations) {
            const SourceSpan at = source.spans[source.tokens[declaration.item].span];
            ModuleLookup lookup = find_module(module, declaration);
            for (ModuleFile& file : lookup.found) {
                const fs::path full = canonical(file.file);
                const auto cycle = std::find_if(ancestors.begin(), ancestors.end(),
                                                [&](const Ancestor& ancestor) { return ancestor.canonical == full; });
                if (cycle != ancestors.end()) {
                    // As rustc words it: from the file's first appearance, the paths as they were made.
                    std::string chain;
                    for (auto link = cycle; link != ancestors.end(); ++link) chain += utf8_of(link->given) + " -> ";
                    problem(place, ProblemKind::Module,
                            messages::standalone::circular_modules(chain + utf8_of(file.file)), at);
                    continue;
                }
                if (visited_.insert(utf8_of(full) + '\n' + file.module_path).second) found.push_back(std::move(file));
            }
            for (const std::string& error : lookup.errors) problem(place, ProblemKind::Module, error, at);
        }
        return found;
    }

    void note_unread(const Place& place, const LexedSource& source, const UnreadMacro& call) {
        const std::string* module = call.module ? &*call.module : nullptr;
        std::string message = messages::standalone::unread_macro(call.name, module, call.attribute);
        sink_.problem(place, Problem{ProblemKind::UnreadMacro, Severity::Note, std::move(message),
                                     source.spans[source.tokens[call.path].span], {}});
        ++result_.notes;
    }

    void problem(const Place& place, ProblemKind kind, std::string_view message, const SourceSpan& at) {
        sink_.problem(place, Problem{kind, Severity::Error, std::string(message), at, {}});
        ++result_.errors;
    }

    const CrateCheckOptions& options_;
    CrateSink& sink_;
    CrateCheckResult result_;
    std::unordered_set<std::string> visited_;  // canonical file and module path of each module read
};

}  // namespace

std::string_view problem_key(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::Lex: return "lex_error";
        case ProblemKind::Module: return "module_error";
        case ProblemKind::Symbol: return "symbol_error";
        case ProblemKind::Attribute: return "attribute_error";
        case ProblemKind::UnreadMacro: return "note";
        case ProblemKind::DuplicateAttribute: return "duplicate_attribute";
        case ProblemKind::MissingDocs: return "missing_docs";
    }
    return "error";
}

std::string listed_path(const Place& place, const Expansion& expansion) {
    if (place.module_path.empty()) return expansion.rust_path;
    if (expansion.rust_path.empty()) return std::string(place.module_path);
    return std::string(place.module_path) + "::" + expansion.rust_path;
}

CrateCheckResult check_crate(const fs::path& root, const CrateCheckOptions& options, CrateSink& sink) {
    return CrateWalk(options, sink).run(root);
}

void write_coverage(Output& out, Format format, const SymbolList& symbols, bool all_names) {
    for (const std::string& name : symbols.unbound()) {
        if (!all_names && SymbolList::is_internal(name)) continue;
        if (format == Format::Json) {
            out.text().append("{\"uncovered\": \"").append(name).append("\"}\n");
        } else {
            out.text().append(name).push_back('\n');
        }
        out.flush_if_large();
    }
    const auto [bound, functions] = symbols.coverage(all_names);
    if (format == Format::Json) {
        out.text().append("{\"bound\": " + std::to_string(bound) + ", \"functions\": " + std::to_string(functions) +
                          "}\n");
    } else {
        out.text().append("bound: " + std::to_string(bound) + " of the library's " + std::to_string(functions) +
                          " functions\n");
    }
    out.flush();
}

std::optional<std::string> read_text_file(const fs::path& path, std::string& text) {
    if (path == "-") {
        if (read_stream(stdin, text)) return std::nullopt;
        return os_error_reason(errno);
    }
    // A directory first: Windows refuses to open one with another reason.
    std::error_code error;
    if (fs::is_directory(path, error)) return os_error_reason(EISDIR);
    std::FILE* file = open_for_reading(path);
    if (!file) return os_error_reason(errno);
    if (const auto size = fs::file_size(path, error); !error) text.reserve(size);  // no copy as it grows
    const bool read = read_stream(file, text);
    const int read_errno = errno;
    std::fclose(file);
    if (read) return std::nullopt;
    return os_error_reason(read_errno);
}

}  // namespace corresponds::standalone
