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

struct CrateCheckOptions {
    Edition edition = Edition::Rust2021;
    Format format = Format::Text;
    // The C library's names: a binding whose C name is not among them is an
    // error, and each binding found marks its name bound. None: not checked.
    SymbolList* symbols = nullptr;
    // When set, results are written only for the items listed with this Rust
    // path (`Buffer::len`, `io::<Buffer<T> as Clone>::clone`); every item is
    // still expanded and checked, and every problem is written.
    std::optional<std::string> only_path;
    // False: no item's results are written at all, only the problems.
    bool results = true;
};

struct CrateCheckResult {
    size_t bindings = 0;  // attributes expanded, whether or not they expanded well
    size_t files = 0;     // files read
    size_t errors = 0;    // errors written: failed expansions' messages, module, lex, symbol and attribute errors
    size_t notes = 0;     // notes written (things the tool does not read, such as some macro calls)
    // Why the root could not be read, when it could not; nothing else was done then.
    std::optional<std::string> root_error;
    bool ok() const { return !root_error && errors == 0; }
};

// Checks the crate whose root file is `root` ("-": standard input, whose
// modules are looked for in the current directory). Expansions and listing
// lines go to `out`, errors and notes to `problems` (which may be `out`
// itself, to keep them in order). Both are flushed before it returns. Each
// file is read, expanded and dropped before the next.
CrateCheckResult check_crate(const std::filesystem::path& root, const CrateCheckOptions& options, Output& out,
                             Output& problems);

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
