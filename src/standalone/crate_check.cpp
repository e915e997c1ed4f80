#include "standalone/crate_check.hpp"
#include "standalone/paths.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <unordered_set>
#include <vector>

#include "standalone/attribute_names.hpp"
#include "standalone/messages.hpp"
#include "standalone/crate.hpp"
#include "standalone/expansion.hpp"
#include "standalone/invalid_utf8.hpp"
#include "standalone/item_scan.hpp"
#include "standalone/suggest.hpp"

namespace corresponds::standalone {

namespace fs = std::filesystem;

namespace {

// Reads to the end, or up to the limit; why it failed, if it did.
std::optional<std::string> read_stream(std::FILE* file, std::string& out) {
    char chunk[65536];
    size_t got;
    try {
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            if (out.size() + got > kMaxFileSize) return std::string(messages::standalone::file_too_large);
            out.append(chunk, got);
        }
    } catch (const std::bad_alloc&) {
        out = std::string();  // the memory back for the rest of the walk
        return std::string(messages::standalone::out_of_memory_reading);
    }
    if (std::ferror(file)) return os_error_reason(errno);
    return std::nullopt;
}

#ifndef _WIN32
fs::file_type type_of(mode_t mode) {
    if (S_ISFIFO(mode)) return fs::file_type::fifo;
    if (S_ISCHR(mode)) return fs::file_type::character;
    if (S_ISBLK(mode)) return fs::file_type::block;
    if (S_ISSOCK(mode)) return fs::file_type::socket;
    return S_ISREG(mode) ? fs::file_type::regular : fs::file_type::unknown;
}

// Whether the file is this process's standard input (`/dev/stdin`), which is
// read whatever it is, as `-` is.
bool is_standard_input(const struct stat& file) {
    struct stat input {};
    return ::fstat(STDIN_FILENO, &input) == 0 && input.st_dev == file.st_dev && input.st_ino == file.st_ino;
}
#endif

// Opens a file to read, or says why not. Only a regular file is opened
// unless `any_kind`; on POSIX it is opened without blocking, as a FIFO
// would block until someone writes to it, and looked at once it is open.
std::FILE* open_file(const fs::path& path, bool any_kind, std::string& why) {
#ifdef _WIN32
    if (!any_kind) {
        if (std::optional<std::string> reason = unreadable_reason(path)) {
            why = *reason;
            return nullptr;
        }
    }
    std::error_code error;
    if (fs::is_directory(path, error)) {  // Windows refuses to open one with another reason
        why = os_error_reason(EISDIR);
        return nullptr;
    }
    std::FILE* file = open_for_reading(path);
    if (!file) why = os_error_reason(errno);
    return file;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = os_error_reason(errno);
        return nullptr;
    }
    struct stat status {};
    std::optional<std::string> refused;
    if (::fstat(fd, &status) != 0) {
        refused = os_error_reason(errno);
    } else if (S_ISDIR(status.st_mode)) {
        refused = os_error_reason(EISDIR);
    } else if (S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) > kMaxFileSize) {
        refused = std::string(messages::standalone::file_too_large);
    } else if (!S_ISREG(status.st_mode) && !any_kind && !is_standard_input(status)) {
        refused = not_regular_reason(type_of(status.st_mode)).value_or(std::string(messages::standalone::other_file));
    }
    std::FILE* file = refused ? nullptr : ::fdopen(fd, "rb");
    if (!file) {
        if (!refused) refused = os_error_reason(errno);
        ::close(fd);
        why = *refused;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // a root that is a pipe is read to its end
    return file;
#endif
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
        sink_.problem(place_, Problem{kind, severity, std::move(message), at, std::move(suggestion), {}});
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
    CrateWalk(const CrateCheckOptions& options, CrateSink& sink)
        : options_(options), sink_(sink), names_(options.edition == Edition::Rust2015) {}

    CrateCheckResult run(const fs::path& root) {
        const ModuleFile root_file = crate_root(root);
        std::vector<Pending> pending{{root_file, kNoFile, identity_of(root_file.file), std::nullopt}};
        std::vector<ReadFile> waiting;  // in the order read, once one may take names from a file read later
        while (!pending.empty()) {
            Pending next = std::move(pending.back());
            pending.pop_back();
            chain_.push_back(ChainLink{next.parent, next.file.file, next.identity});
            visited_.insert(next.identity + '\n' + next.file.module_path);
            ReadFile file;
            reading_ = &file;
            std::vector<Pending> modules = read_file(next, chain_.size() - 1, file);
            reading_ = nullptr;
            if (result_.root_error) break;
            if (waiting.empty() && !file.may_grow) {
                expand_file(file);  // and drop it before its modules are queued
            } else {
                if (file.source) {  // held to the end: without the room reserved for lexing
                    file.source->tokens.shrink_to_fit();
                    file.source->text.shrink_to_fit();
                    file.source->spans.shrink_to_fit();
                }
                waiting.push_back(std::move(file));
            }
            for (auto module = modules.rbegin(); module != modules.rend(); ++module) pending.push_back(std::move(*module));
        }
        // Every file's imports are known now.
        for (ReadFile& file : waiting) {
            if (file.source) {
                const std::vector<AttributeNames> names =
                    names_.names_in_file(file.module_path, file.source->buffer(), file.scan.scopes, file.scan.uses);
                file.scan = with_names(*file.source, std::move(file.scan), names);
            }
            expand_file(file);
        }
        return result_;
    }

private:
    static constexpr size_t kNoFile = static_cast<size_t>(-1);

    // A place that owns its texts, to be reported after the file that made
    // it is gone.
    struct KeptPlace {
        std::string file, json_file, module_path;
        std::shared_ptr<const std::string> text;  // the file's, when handed over

        explicit KeptPlace(const Place& place)
            : file(place.file), json_file(place.json_file), module_path(place.module_path), text(place.text) {}
        Place view() const { return Place{file, json_file, module_path, text}; }
    };

    // Where a module's file was named: the place of the file that declares
    // or includes it, and the span of its `mod` item or `include!` path.
    struct Declared {
        KeptPlace place;
        SourceSpan at;
    };

    // A file to read: its link to the chain of the files that hold it, its
    // identity on disk, and where it was named (none for the root).
    struct Pending {
        ModuleFile file;
        size_t parent;
        std::string identity;
        std::optional<Declared> declared;
    };

    // A problem or note to report, its place's texts its own.
    struct Finding {
        KeptPlace place;
        Problem problem;
    };

    // A file read and scanned, and the findings of its reading, its modules
    // and its includes, in their order. It is expanded, and its findings
    // reported after its expansions, as soon as it is read, unless it or a
    // file read before it waits for the files read later: one whose
    // attributes may take names that a later file gives.
    struct ReadFile {
        std::string name, module_path;
        bool is_root = false;
        std::optional<LexedSource> source;  // none when it could not be read or lexed
        std::shared_ptr<const std::string> text;  // when handed over to the sink
        ScanResult scan;
        bool may_grow = false;
        std::vector<Finding> findings;
    };

    // A file being read or read, as its path was made and as it is on disk,
    // with the file that holds it: the chains share their links, so that the
    // walk keeps no copy of each file's ancestors, however deep.
    struct ChainLink {
        size_t parent;
        fs::path given;
        std::string identity;
    };

    // The same file, however it is reached: its device and inode, which
    // costs the same at every depth (a canonical path is a walk of the
    // whole path per file); its canonical path on Windows, or where the
    // system cannot say (the read then fails on its own).
    static std::string identity_of(const fs::path& path) {
#ifndef _WIN32
        struct stat status {};
        if (path != "-" && ::stat(path.c_str(), &status) == 0) {
            return std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino);
        }
#endif
        std::error_code error;
        fs::path full = fs::weakly_canonical(path, error);
        return utf8_of(error ? path : full);
    }

    // The first link of the chain from `link` up that is this file, or kNoFile.
    size_t link_of(size_t link, const std::string& identity) const {
        for (; link != kNoFile; link = chain_[link].parent) {
            if (chain_[link].identity == identity) return link;
        }
        return kNoFile;
    }

    // Reads the file into `file`, records its imports, and finds the files
    // of its modules and includes, which are returned. `link`: this file's
    // own link of the chain.
    std::vector<Pending> read_file(const Pending& pending, size_t link, ReadFile& file) {
        const ModuleFile& module = pending.file;
        file.name = module.file == "-" ? "<stdin>" : utf8_of(module.file);
        file.module_path = module.module_path;
        file.is_root = !pending.declared;
        Place place = place_of(file);
        LexedSource source;
        {
            auto text = std::make_shared<std::string>();
            if (std::optional<std::string> why = read_text_file(module.file, *text, file.is_root && options_.root_of_any_kind)) {
                if (file.is_root) {
                    result_.root_error = *why;
                    return {};
                }
                // At the `mod` or `include!` that named it, as rustc reports it.
                const Declared& declared = *pending.declared;
                problem(declared.place.view(), ProblemKind::Module, messages::standalone::cannot_read(file.name, *why),
                        declared.at);
                return {};
            }
            if (options_.hand_texts) place.text = file.text = text;
            if (std::optional<InvalidUtf8> invalid = find_invalid_utf8(*text)) {
                not_utf8(pending, place, *invalid);
                return {};
            }
            ++result_.files;
            if (std::optional<LexError> error = lex_append(source, *text, options_.edition)) {
                problem(place, ProblemKind::Lex, error->message, error->span);
                return {};
            }
        }  // the text is no longer needed but by the sink: spans keep their own positions
        ScanResult scan = scan_items(source);
        const std::vector<std::string> modules = declared_modules(scan);
        names_.add_file(module.module_path, source.buffer(), scan.scopes, scan.uses, modules);
        const std::vector<AttributeNames> names =
            names_.names_in_file(module.module_path, source.buffer(), scan.scopes, scan.uses);
        if (!scan.includes.empty()) names_.never_settled(module.module_path);
        file.may_grow = names_.may_grow(module.module_path, source.buffer(), scan.scopes, scan.uses, names, modules,
                                        !scan.includes.empty());
        scan = with_names(source, std::move(scan), names);
        std::vector<Pending> files = modules_of(module, place, source, scan.modules, link);
        for (const IncludedFile& include : scan.includes) {
            if (std::optional<Pending> included_file = included(module, place, source, include, link)) {
                files.push_back(std::move(*included_file));
            }
        }
        file.scan = std::move(scan);
        file.source = std::move(source);
        return files;
    }

    static Place place_of(const ReadFile& file) {
        return Place{file.name, file.is_root ? "" : std::string_view(file.name), file.module_path, file.text};
    }

    // Expands the file's attributes, then reports what its reading found.
    void expand_file(ReadFile& file) {
        const Place place = place_of(file);
        if (file.source) {
            ReadOptions read;
            read.edition_2015_words = options_.edition == Edition::Rust2015;
            CheckingSink checker(sink_, options_, place, result_);
            expand_each(*file.source, file.scan.items, read, checker);
            for (const UnreadMacro& call : file.scan.unread_macros) note_unread(place, *file.source, call);
        }
        for (Finding& finding : file.findings) {
            sink_.problem(finding.place.view(), finding.problem);
        }
        file = ReadFile();  // its tokens no longer needed
    }

    // A file that is not UTF-8, as rustc reports it: the root at its bad
    // bytes, labelled (at its very start, with a note and no span); a module
    // or included file at the place that names it, with a note at the
    // bytes; standard input in a sentence of its own.
    void not_utf8(const Pending& pending, const Place& place, const InvalidUtf8& invalid) {
        namespace text = messages::standalone;
        if (pending.file.file == "-") {
            problem(place, ProblemKind::Lex, text::stdin_not_utf8, invalid.at);
            return;
        }
        const std::string message = text::cannot_read(place.file, text::invalid_utf8);
        ProblemDetail detail;
        if (!pending.declared) {
            if (invalid.at_start) {
                detail.note = invalid.note;
            } else {
                detail.label = invalid.label;
            }
            problem(place, ProblemKind::Lex, message, invalid.at, std::move(detail));
            return;
        }
        detail.note = invalid.label;
        detail.note_file = place.file;
        detail.note_at = invalid.at;
        detail.note_text = place.text;
        const Declared& declared = *pending.declared;
        problem(declared.place.view(), ProblemKind::Module, message, declared.at, std::move(detail));
    }

    static Declared declared_at(const Place& place, const SourceSpan& at) {
        return Declared{KeptPlace(place), at};
    }

    // The file's items, found once more when a `use` gives the attribute
    // other names in one of its scopes; its scopes and `use` items those of
    // the scan without names, by which the names go.
    static ScanResult with_names(const LexedSource& source, ScanResult scan, const std::vector<AttributeNames>& names) {
        if (std::all_of(names.begin(), names.end(), [](const AttributeNames& n) { return n.empty(); })) return scan;
        ScanResult named = scan_items(source, &names);
        named.scopes = std::move(scan.scopes);
        named.uses = std::move(scan.uses);
        return named;
    }

    // The names of the modules the file declares, in files or inline, at any depth.
    static std::vector<std::string> declared_modules(const ScanResult& scan) {
        std::vector<std::string> names;
        for (const ModuleDeclaration& declaration : scan.modules) {
            names.push_back(declaration.name);
            for (const InlineModule& outer : declaration.inline_modules) names.push_back(outer.name);
        }
        for (const ScopeNode& scope : scan.scopes) {
            if (scope.module) names.push_back(scope.name);
        }
        return names;
    }

    // The file of `include!("FILE")`, relative to the including file's
    // directory, read as items of the module around the call; the modules it
    // declares are looked for in its own directory, as rustc does. None when
    // it cannot be read, includes itself, or was read already in that module.
    std::optional<Pending> included(const ModuleFile& module, const Place& place, const LexedSource& source,
                                    const IncludedFile& include, size_t link) {
        namespace text = messages::standalone;
        // The whole call, `include!("FILE")`, as rustc points at it.
        const SourceSpan at = SourceSpan::between(source.spans[source.tokens[include.path].span].start(),
                                                  source.spans[source.tokens[include.group].span].stop());
        const fs::path file = module.directory / path_from_utf8(include.file);
        if (std::optional<std::string> why = unreadable_reason(file)) {
            problem(place, ProblemKind::Module, text::cannot_read(utf8_of(file), *why), at);
            return std::nullopt;
        }
        std::string identity = identity_of(file);
        if (link_of(link, identity) != kNoFile) {
            problem(place, ProblemKind::Module, text::recursive_include, at);
            return std::nullopt;
        }
        std::string module_path = module.module_path;
        if (!include.scope.empty()) module_path += (module_path.empty() ? "" : "::") + include.scope;
        if (!visited_.insert(identity + '\n' + module_path).second) return std::nullopt;
        return Pending{ModuleFile{file, std::move(module_path), file.parent_path(), std::nullopt}, link,
                       std::move(identity), declared_at(place, at)};
    }

    // The files of the modules declared, each once: a file reached again
    // under the same module path is another configuration's choice of it.
    std::vector<Pending> modules_of(const ModuleFile& module, const Place& place, const LexedSource& source,
                                    const std::vector<ModuleDeclaration>& declarations, size_t link) {
        std::vector<Pending> found;
        for (const ModuleDeclaration& declaration : declarations) {
            // The whole item, from its visibility to its `;`, as rustc underlines it.
            const SourceSpan at = SourceSpan::between(source.spans[source.tokens[declaration.item].span].start(),
                                                      source.spans[source.tokens[declaration.last].span].stop());
            ModuleLookup lookup = find_module(module, declaration);
            for (ModuleFile& file : lookup.found) {
                std::string identity = identity_of(file.file);
                if (const size_t cycle = link_of(link, identity); cycle != kNoFile) {
                    // As rustc words it: from the file's first appearance, the paths as they were made.
                    std::vector<const fs::path*> files;
                    for (size_t at_link = link;; at_link = chain_[at_link].parent) {
                        files.push_back(&chain_[at_link].given);
                        if (at_link == cycle) break;
                    }
                    std::string chain;
                    for (auto given = files.rbegin(); given != files.rend(); ++given) chain += utf8_of(**given) + " -> ";
                    problem(place, ProblemKind::Module,
                            messages::standalone::circular_modules(chain + utf8_of(file.file)), at);
                    continue;
                }
                if (visited_.insert(identity + '\n' + file.module_path).second) {
                    // Two files of one module (choices of `cfg`) give it names together.
                    if (!module_files_.insert(file.module_path).second) names_.never_settled(file.module_path);
                    found.push_back(Pending{std::move(file), link, std::move(identity), declared_at(place, at)});
                }
            }
            for (const std::string& error : lookup.errors) {
                if (declaration.in_macro.empty()) {
                    problem(place, ProblemKind::Module, error, at);
                } else {
                    // The macro may not keep the declaration, and rustc then looks for no file.
                    note(place, messages::standalone::module_in_macro(error, declaration.in_macro), at);
                }
            }
        }
        return found;
    }

    void note_unread(const Place& place, const LexedSource& source, const UnreadMacro& call) {
        const std::string* module = call.module ? &*call.module : nullptr;
        note(place, messages::standalone::unread_macro(call.name, module, call.attribute),
             source.spans[source.tokens[call.path].span]);
    }

    void note(const Place& place, std::string message, const SourceSpan& at) {
        report(place, Problem{ProblemKind::UnreadMacro, Severity::Note, std::move(message), at, {}, {}});
        ++result_.notes;
    }

    void problem(const Place& place, ProblemKind kind, std::string_view message, const SourceSpan& at,
                 ProblemDetail detail = {}) {
        report(place, Problem{kind, Severity::Error, std::string(message), at, {}, std::move(detail)});
        ++result_.errors;
    }

    // To the sink, or, while a file is read, to its findings.
    void report(const Place& place, Problem problem) {
        if (!reading_) {
            sink_.problem(place, problem);
            return;
        }
        reading_->findings.push_back(Finding{KeptPlace(place), std::move(problem)});
    }

    const CrateCheckOptions& options_;
    CrateSink& sink_;
    CrateCheckResult result_;
    std::vector<ChainLink> chain_;              // the files read and being read
    std::unordered_set<std::string> visited_;  // identity and module path of each module read
    CrateNames names_;                          // the attribute's names in the modules read
    ReadFile* reading_ = nullptr;               // the file being read, which keeps its findings
    std::unordered_set<std::string> module_files_;  // the module paths of the module files found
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
            out.text().append("{\"uncovered\": ");
            append_json_string(out.text(), name);
            out.text().append("}\n");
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

std::optional<std::string> read_text_file(const fs::path& path, std::string& text, bool any_kind) {
    if (path == "-") return read_stream(stdin, text);
    // The system would take the name up to the NUL: another file.
    if (path.native().find(fs::path::value_type{0}) != fs::path::string_type::npos) {
        return std::string(messages::standalone::nul_in_file_name);
    }
    std::string why;
    std::FILE* file = open_file(path, any_kind, why);
    if (!file) return why;
    std::error_code error;
    if (const auto size = fs::file_size(path, error); !error && size <= kMaxFileSize) {
        try {
            text.reserve(size);  // no copy as it grows
        } catch (const std::bad_alloc&) {
            std::fclose(file);
            return std::string(messages::standalone::out_of_memory_reading);
        }
    }
    std::optional<std::string> failed = read_stream(file, text);
    std::fclose(file);
    return failed;
}

}  // namespace corresponds::standalone
