// Checks a whole crate without a compiler: from its root file through the
// module tree (crate.hpp), every item with the attribute is expanded as rustc
// would call the macro, and each binding is checked against the C library's
// names when they are given. The front ends (corresponds-expand, the cargo
// subcommand) parse their options and call check_crate once per crate root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "standalone/lexer.hpp"
#include "standalone/render.hpp"
#include "standalone/symbols.hpp"

namespace corresponds::standalone {

enum class Severity { Error, Warning, Note };

// What a finding outside an expansion's own errors is about.
enum class ProblemKind {
    Lex,                 // text that does not lex
    Module,              // a module or included file that is missing or cannot be read
    Symbol,              // a C name the library lacks
    Attribute,           // an attribute rustc refuses before it calls the macro
    UnreadMacro,         // a macro call whose items the walk cannot see (a note)
    DuplicateAttribute,  // the same binding written twice on one item
    MissingDocs,         // a binding without a doc comment of its own
};

// The key a problem's message has in the JSON forms (`"module_error": …`).
std::string_view problem_key(ProblemKind kind);

struct Problem {
    ProblemKind kind = ProblemKind::Module;
    Severity severity = Severity::Error;
    std::string message;
    SourceSpan at;           // where it is; line 1, column 1 when nothing better is known
    std::string suggestion;  // a name the user may have meant, or empty
    ProblemDetail detail;    // rustc's label or note, for a file that is not UTF-8
};

// Receives what the walk finds as it finds it: file by file, in each file the
// order of its attributes. Place's views are valid only during the call; its
// text (and a note's) may be kept.
class CrateSink {
public:
    // An expansion, failed or not, with its bindings and errors; its tokens
    // go to the TokenSink returned (none: not wanted, and not made).
    virtual TokenSink* begin(const Place& place, const Expansion& expansion) = 0;
    virtual void end(const Place& place, const Expansion& expansion) = 0;
    virtual void problem(const Place& place, const Problem& problem) = 0;

protected:
    ~CrateSink() = default;
};

// An expansion's Rust path as a listing shows it: its module path from the
// crate root, then its path in the file (`nested::Buffer::len`).
std::string listed_path(const Place& place, const Expansion& expansion);

struct CrateCheckOptions {
    Edition edition = Edition::Rust2021;
    // The C library's names: a binding whose C name is not among them is an
    // error, and each binding found marks its name bound. None: not checked.
    SymbolList* symbols = nullptr;
    // Warnings, each off unless asked for: the same binding twice on one item,
    // and a binding on an item without a doc comment of its own.
    bool warn_duplicates = false;
    bool warn_missing_docs = false;
    // Whether a root that is no regular file is read, as rustc reads it (a
    // pipe to its end, `/dev/null`); else it is refused as a module file is.
    bool root_of_any_kind = true;
    // Whether each place carries the text of its file as the walk read it, so
    // that the sink can show source lines without reading the file again
    // (which may have changed since). The text is then kept while the file's
    // findings come, and while a module it declares waits to be read.
    bool hand_texts = false;
};

struct CrateCheckResult {
    size_t bindings = 0;  // attributes expanded, whether or not they expanded well
    size_t files = 0;     // files read
    size_t errors = 0;    // failed expansions' messages and problems of severity Error
    size_t warnings = 0;  // problems of severity Warning
    size_t notes = 0;     // notes (things the walk does not read, such as some macro calls)
    // Why the root could not be read, when it could not; nothing else was done then.
    std::optional<std::string> root_error;
    bool ok() const { return !root_error && errors == 0; }
};

// Checks the crate whose root file is `root` ("-": standard input, whose
// modules are looked for in the current directory), handing every
// expansion and problem to `sink` as it comes. Each file is read, expanded
// and dropped before the next.
CrateCheckResult check_crate(const std::filesystem::path& root, const CrateCheckOptions& options, CrateSink& sink);

// The library's functions that no binding marked, one a line (in JSON
// `{"uncovered": NAME}`), then `bound: N of the library's M functions` (in
// JSON `{"bound": N, "functions": M}`). Without `all_names`, names that
// start with `_` (the library's internals) are neither listed nor counted.
void write_coverage(Output& out, Format format, const SymbolList& symbols, bool all_names);

// The most that is read of one file (or of standard input): far above any
// real source or symbol list, so that an endless one (/dev/zero) ends.
inline constexpr uint64_t kMaxFileSize = uint64_t{1} << 30;

// Reads a whole file ("-": standard input) into `text`; on failure, why, as
// rustc words it (`Is a directory (os error 21)`), also when memory runs
// out or the file is larger than kMaxFileSize. Only a regular file is read,
// and nothing else is opened in a way that blocks (a FIFO), unless
// `any_kind`, as for a crate root: a device such as /dev/null reads as
// empty, as rustc reads it, and a pipe to its end. Standard input, by `-`
// or as `/dev/stdin`, is read whatever it is.
std::optional<std::string> read_text_file(const std::filesystem::path& path, std::string& text, bool any_kind = false);

}  // namespace corresponds::standalone
