// The module tree of a crate, followed as rustc follows it: `mod NAME;` to
// NAME.rs or NAME/mod.rs, or to its `#[path = "…"]`.
//
// A file's modules are looked for in its directory; a file other than the
// root and `mod.rs` files (a "non-mod-rs" file such as `src/a.rs`) adds its
// own name (`src/a/b.rs`). Inline modules add their names as directories, or
// their `#[path]` as the directory. A `#[path]` is relative to that
// directory, and the file it names counts as a mod-rs file. A raw name
// (`mod r#async;`) names its files without `r#` (`async.rs`), as rustc does.
// Where `cfg_attr` may choose a `#[path]`, every choice is followed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "standalone/item_scan.hpp"

namespace corresponds::standalone {

struct ModuleFile {
    std::filesystem::path file;
    std::string module_path;          // from the crate root; "" for the root
    std::filesystem::path directory;  // where its modules are looked for
    std::optional<std::string> relative;  // the name a non-mod-rs file adds
};

// The root file `file`, or standard input read as a root in `.`.
ModuleFile crate_root(const std::filesystem::path& file);

// The files a `mod NAME;` declared in `parent` may have, one for each
// choice of its `#[path]` and those of the inline modules around it that
// leads to a file (the same file once); when none does, why, for each choice.
struct ModuleLookup {
    std::vector<ModuleFile> found;
    std::vector<std::string> errors;
};
ModuleLookup find_module(const ModuleFile& parent, const ModuleDeclaration& declaration);

// Why a file cannot be read, as rustc words it: `No such file or directory
// (os error 2)`, or why it is no regular file (see read_text_file); none when
// it can be. Nothing is opened but a regular file, so that a FIFO never blocks.
std::optional<std::string> unreadable_reason(const std::filesystem::path& file);

// What is at a module's path by its name: nothing, something (as rustc asks
// only whether the path exists, a directory named `x.rs` is found, and its
// read fails with `Is a directory (os error 21)`), or why the system cannot
// say (`File name too long (os error 36)`).
struct FileProbe {
    bool found = false;
    std::optional<std::string> error;
};
FileProbe probe_module_file(const std::filesystem::path& file);
// The system's words for an error number, as rustc gives them.
std::string os_error_reason(int error);
// The same for an error of std::filesystem.
std::string error_code_reason(const std::error_code& error);
// Why a file of this type is not read as a source or a symbol list: it is
// a FIFO, a device or a socket; none for a regular file.
std::optional<std::string> not_regular_reason(std::filesystem::file_type type);

}  // namespace corresponds::standalone
