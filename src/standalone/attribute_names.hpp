// The names the attribute goes by in each scope of a crate, as rustc's name
// resolution gives them, besides `corresponds` and the paths
// `corresponds::corresponds` and `::corresponds::corresponds`, which are
// taken everywhere:
// - `use corresponds::corresponds as man;` (also in a group, `use
//   corresponds::{corresponds as man, …}`) names it `man` in the module
//   where the `use` stands, or the function body, and in the blocks,
//   functions and impls inside it, not in its child modules;
// - `use corresponds as c;` and `extern crate corresponds as c;` make
//   `c::corresponds` a name of it there (at the crate root, an `extern
//   crate` counts for the whole crate, as the extern prelude does);
// - a `use` of a name another module gives it (`use super::man;`, `use
//   crate::ffi::man as m;`, `use self::…`, or a path relative to the module)
//   and a glob of such a module (`use super::*;`) bring its names, when the
//   walk has read that module already (a parent before its children);
// - a path through the modules to such a name, as an attribute's path
//   (`#[crate::ffi::man(…)]`, `#[super::man(…)]`, `#[ffi::man(…)]`).
// `#[macro_use] extern crate corresponds;` brings `corresponds` itself into
// every module, which is taken everywhere in any case. A module's import
// without `pub` reaches only the modules inside it, as rustc's privacy has it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tokens.hpp"

namespace corresponds::standalone {

// The paths besides the plain ones that name the attribute in one scope:
// `man`, `c::corresponds`.
using AttributeNames = std::vector<std::string>;

// A scope of a file as the item scan makes them: node 0 is the file's, its
// module; the others are inline modules, functions, impls and traits.
struct ScopeNode {
    uint32_t parent = 0;
    std::string name;
    bool module = false;
};

// `use TREE;` or `extern crate NAME [as ALIAS];`: the records after the
// keyword, up to the `;`, in the scope `node`.
struct UseItem {
    uint32_t node = 0;
    uint32_t begin = 0, end = 0;
    bool extern_crate = false;
    bool public_use = false;  // `pub use`, any `pub(…)`: other modules may import its names
};

class CrateNames {
public:
    // On edition 2015, a `use` path that starts with a name starts at the crate root.
    explicit CrateNames(bool edition_2015 = false) : edition_2015_(edition_2015) {}

    // The names of the attribute in each scope of a file, by its node, for
    // the file of module `module_path` ("" for the crate root); the names its
    // modules import are kept for the files read after it.
    std::vector<AttributeNames> resolve_file(const std::string& module_path, const TokenBuffer& buffer,
                                             const std::vector<ScopeNode>& scopes, const std::vector<UseItem>& uses);

private:
    // Whether `name`, which module `from` imports, may be imported from `module`:
    // a private import only from `from` and the modules inside it.
    bool importable(const std::string& from, const std::string& name, const std::string& module) const;

    // Whether `path` names the attribute from `module` through the modules:
    // `crate::ffi::man`, `self::ffi::man`, `ffi::man`, `super::man`.
    bool names_through_modules(const std::vector<std::string>& path, const std::string& module) const;

    // Adds `name` to the imports of `module`, private unless `public_use`; whether that changed them.
    bool add_module_name(const std::string& module, const std::string& name, bool public_use);

    std::unordered_map<std::string, AttributeNames> modules_;  // names imported at module level, by module path
    std::unordered_map<std::string, AttributeNames> private_;  // those of modules_ that no `pub use` imports
    bool module_names_ = false;                                // whether modules_ holds any name
    AttributeNames crate_wide_;                                // `c::corresponds` of a root `extern crate … as c`
    bool edition_2015_;
};

// Whether `path` (`man`, `c::corresponds`) is among `names`.
bool names_hold(const AttributeNames* names, std::string_view path);

}  // namespace corresponds::standalone
