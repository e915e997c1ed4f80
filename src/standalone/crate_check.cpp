#include "standalone/crate_check.hpp"
#include "standalone/paths.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "messages.hpp"
#include "standalone/attribute_names.hpp"
#include "standalone/crate.hpp"
#include "standalone/expansion.hpp"
#include "standalone/item_scan.hpp"
#include "standalone/view.hpp"

namespace corresponds::standalone {

namespace fs = std::filesystem;

namespace {

bool read_stream(std::FILE* file, std::string& out) {
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.append(chunk, got);
    return !std::ferror(file);
}

// Writes problems after the results so far, so that both read in order
// where they meet (a terminal).
template <typename Write>
void in_order(Output& out, Output& problems, Write write) {
    if (&problems != &out) out.flush();
    write();
    if (&problems != &out) problems.flush();
}

// Counts what passes through to the writer, writes only the items asked for,
// and checks each binding against the library's names.
class CheckingSink final : public ExpansionSink {
public:
    CheckingSink(ExpansionWriter& writer, Output& out, Output& problems, const CrateCheckOptions& options,
                 const Place& place, CrateCheckResult& result)
        : writer_(writer), out_(out), problems_(problems), options_(options), place_(place), result_(result) {}

    TokenSink* begin(const Expansion& expansion) override {
        for (const ErrorMessage& error : expansion.attribute_errors) {
            in_order(out_, problems_, [&] {
                write_problem(problems_, options_.format, place_, "attribute_error", error.text, error.start);
            });
            ++result_.errors;
        }
        written_ = options_.results && (!options_.only_path || listed_path(expansion) == *options_.only_path);
        // Failed expansions are written whatever is asked: they are errors.
        return written_ || !expansion.ok() ? writer_.begin(expansion) : nullptr;
    }

    void end(const Expansion& expansion) override {
        if (!expansion.ok()) {
            in_order(out_, problems_, [&] { writer_.end(expansion); });
        } else if (written_) {
            writer_.end(expansion);
        }
        result_.bindings += expansion.bindings.size() + (expansion.ok() ? 0 : 1);
        result_.errors += expansion.errors.size();
        if (!options_.symbols) return;
        for (const Binding& binding : expansion.bindings) {
            if (options_.symbols->contains(binding.c_name)) {
                options_.symbols->mark_bound(binding.c_name);
                continue;
            }
            namespace text = messages::preview;
            in_order(out_, problems_, [&] {
                write_problem(problems_, options_.format, place_, "symbol_error",
                              std::string(view(text::not_in_library)) + "`" + binding.c_name + "`" +
                                  std::string(view(text::dead_link)),
                              binding.argument);
            });
            ++result_.errors;
        }
    }

private:
    std::string listed_path(const Expansion& expansion) const {
        if (place_.module_path.empty()) return expansion.rust_path;
        if (expansion.rust_path.empty()) return std::string(place_.module_path);
        return std::string(place_.module_path) + "::" + expansion.rust_path;
    }

    ExpansionWriter& writer_;
    Output& out_;
    Output& problems_;
    const CrateCheckOptions& options_;
    const Place& place_;
    CrateCheckResult& result_;
    bool written_ = true;
};

class CrateWalk {
public:
    CrateWalk(const CrateCheckOptions& options, Output& out, Output& problems)
        : options_(options), out_(out), problems_(problems) {}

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
        out_.flush();
        problems_.flush();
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
                problem(place, "module_error",
                        std::string(view(messages::preview::cannot_read)) + "`" + name + "`: " + *why, SourceSpan{});
                return {};
            }
            ++result_.files;
            if (std::optional<LexError> error = lex_append(source, text, options_.edition)) {
                problem(place, "lex_error", error->message, error->span);
                return {};
            }
        }  // the text is no longer needed: spans keep their own positions
        ScanResult scan = scan_with_names(module, source);
        ReadOptions read;
        read.edition_2015_words = options_.edition == Edition::Rust2015;
        ExpansionWriter writer(options_.format, out_, problems_, place);
        CheckingSink checker(writer, out_, problems_, options_, place, result_);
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

    // The file's items, found once more when a `use` gives the attribute
    // other names in one of its scopes.
    ScanResult scan_with_names(const ModuleFile& module, const LexedSource& source) {
        ScanResult scan = scan_items(source);
        const std::vector<AttributeNames> names =
            names_.resolve_file(module.module_path, source.buffer(), scan.scopes, scan.uses);
        if (std::all_of(names.begin(), names.end(), [](const AttributeNames& n) { return n.empty(); })) return scan;
        return scan_items(source, &names);
    }

    // The file of `include!("FILE")`, relative to the including file's
    // directory, read as items of the module around the call; the modules it
    // declares are looked for in its own directory, as rustc does. None when
    // it cannot be read, includes itself, or was read already in that module.
    std::optional<ModuleFile> included(const ModuleFile& module, const Place& place, const LexedSource& source,
                                       const IncludedFile& include, const std::vector<Ancestor>& ancestors) {
        namespace text = messages::preview;
        const SourceSpan at = source.spans[source.tokens[include.path].span];
        const fs::path file = module.directory / path_from_utf8(include.file);
        if (std::optional<std::string> why = unreadable_reason(file)) {
            problem(place, "module_error", std::string(view(text::cannot_read)) + "`" + utf8_of(file) + "`: " + *why, at);
            return std::nullopt;
        }
        const fs::path full = canonical(file);
        if (std::any_of(ancestors.begin(), ancestors.end(), [&](const Ancestor& a) { return a.canonical == full; })) {
            problem(place, "module_error", view(text::recursive_include), at);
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
                    std::string chain(view(messages::preview::circular_modules));
                    for (auto link = cycle; link != ancestors.end(); ++link) chain += utf8_of(link->given) + " -> ";
                    problem(place, "module_error", chain + utf8_of(file.file), at);
                    continue;
                }
                if (visited_.insert(utf8_of(full) + '\n' + file.module_path).second) found.push_back(std::move(file));
            }
            for (const std::string& error : lookup.errors) {
                if (declaration.in_macro.empty()) {
                    problem(place, "module_error", error, at);
                } else {
                    // The macro may not keep the declaration, and rustc then looks for no file.
                    note(place, error + std::string(view(messages::preview::module_in_macro)) + declaration.in_macro +
                                    std::string(view(messages::preview::module_in_macro_end)),
                         at);
                }
            }
        }
        return found;
    }

    void note_unread(const Place& place, const LexedSource& source, const UnreadMacro& call) {
        namespace text = messages::preview;
        std::string message = "`" + call.name + "!`" + std::string(view(text::unread_macro));
        if (call.module) {
            message += std::string(view(text::unread_module)) + *call.module + std::string(view(text::unread_module_end));
        }
        if (call.attribute) message += std::string(view(call.module ? text::unread_attribute_too : text::unread_attribute));
        note(place, message, source.spans[source.tokens[call.path].span]);
    }

    void note(const Place& place, std::string_view message, const SourceSpan& at) {
        in_order(out_, problems_, [&] { write_note(problems_, options_.format, place, message, at); });
        ++result_.notes;
    }

    void problem(const Place& place, std::string_view kind, std::string_view message, const SourceSpan& at) {
        in_order(out_, problems_, [&] { write_problem(problems_, options_.format, place, kind, message, at); });
        ++result_.errors;
    }

    const CrateCheckOptions& options_;
    Output& out_;
    Output& problems_;
    CrateCheckResult result_;
    std::unordered_set<std::string> visited_;  // canonical file and module path of each module read
    CrateNames names_;                          // the attribute's names in the modules read
};

}  // namespace

CrateCheckResult check_crate(const fs::path& root, const CrateCheckOptions& options, Output& out, Output& problems) {
    return CrateWalk(options, out, problems).run(root);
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
    const size_t bound = symbols.bound_count() - (all_names ? 0 : symbols.internal_bound_count());
    const size_t functions = symbols.size() - (all_names ? 0 : symbols.internal_count());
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
