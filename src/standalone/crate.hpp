// The module tree of a crate, followed as rustc follows it: `mod NAME;` to
// NAME.rs or NAME/mod.rs, or to its `#[path = "…"]`.
//
// A file's modules are looked for in its directory; a file other than the
// root and `mod.rs` files (a "non-mod-rs" file such as `src/a.rs`) adds its
// own name (`src/a/b.rs`). Inline modules add their names as directories, or
// their `#[path]` as the directory. A `#[path]` is relative to that
// directory, and the file it names counts as a mod-rs file.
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

// The file of a `mod NAME;` declared in `parent`, or why there is none.
struct ModuleLookup {
    std::optional<ModuleFile> found;
    std::string error;
};
ModuleLookup find_module(const ModuleFile& parent, const ModuleDeclaration& declaration);

}  // namespace corresponds::standalone
