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
//   and a glob of such a module (`use super::*;`) bring its names, whichever
//   of the two files the walk reads first: the module-level imports of every
//   file recorded are kept, and each new one settles what it changes;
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

// One name a `use` binds: the path it names (`""` first for a leading `::`),
// and the name, or `*` for a glob.
struct Import {
    std::vector<std::string> path;
    std::string name;
};

class CrateNames {
public:
    // On edition 2015, a `use` path that starts with a name starts at the crate root.
    explicit CrateNames(bool edition_2015 = false) : edition_2015_(edition_2015) {}

    // Keeps the imports of the file's module-level scopes, for the file of
    // module `module_path` ("" for the crate root), and settles the names of
    // every module recorded so far with them. `modules`: the names of the
    // modules the file declares, in files or inline (see declared_modules);
    // an import whose path starts with another name is another crate's.
    void add_file(const std::string& module_path, const TokenBuffer& buffer, const std::vector<ScopeNode>& scopes,
                  const std::vector<UseItem>& uses, const std::vector<std::string>& modules);

    // The names of the attribute in each scope of a file added before, by its
    // node, as far as the files added so far give them; empty when there are
    // none in any scope.
    std::vector<AttributeNames> names_in_file(const std::string& module_path, const TokenBuffer& buffer,
                                              const std::vector<ScopeNode>& scopes, const std::vector<UseItem>& uses);

    // Whether a file added later may still make one of the file's attributes
    // one of ours, where `names` (names_in_file's) does not: an attribute's
    // path through a module of the crate, or a name that one of its `use`s
    // may bring from one, unless every scope already takes it or the module
    // it comes from is settled (see settled). `modules`: as for add_file;
    // `includes`: whether it includes files, which may import names into
    // its module.
    bool may_grow(const std::string& module_path, const TokenBuffer& buffer, const std::vector<ScopeNode>& scopes,
                  const std::vector<UseItem>& uses, const std::vector<AttributeNames>& names,
                  const std::vector<std::string>& modules, bool includes) const;

    // Marks a module whose imports more than one file holds (one that
    // includes files, or that several files may be): its names are never
    // taken as settled before the end.
    void never_settled(const std::string& module_path) { modules_[module_path].never_settled = true; }

private:
    // What the walk knows of one module, by its path.
    struct ModuleState {
        AttributeNames names;           // imported at module level
        AttributeNames hidden;          // those of `names` that no `pub use` imports
        std::vector<uint32_t> readers;  // the imports whose names depend on this module's
        std::vector<uint32_t> imports;  // its own imports kept
        bool read = false;              // a file of it was added
        bool never_settled = false;     // see never_settled
        mutable bool settled = false;   // known to be settled, which lasts
        bool in_this_file = false;      // a module of the file being added
    };

    // A `use` at a module's level, kept while it may bring more: the
    // module's names follow from these, whatever the order they were read in.
    struct ModuleImport {
        const std::string* module;  // its path, the key of modules_
        Import import;
        bool public_use = false;
        bool crate_wide = false;  // `extern crate … as c` at the crate root
        bool done = false;        // a name it brought, its path dropped
    };

    // Whether `path` may lead into this crate from a file that declares `modules`.
    bool of_the_crate(const std::vector<std::string>& path, const std::vector<std::string>& modules) const;

    // The names `import` brings into `module` now: an alias of the crate
    // (`c::corresponds`), a name of the attribute, or a glob's.
    AttributeNames brought(const Import& import, const std::string& module);

    // Whether no file read later can add to the names of `module`: its file
    // was read, and each of its imports has brought its name or comes from
    // such a module. `known`: the answers of this question so far, cycles
    // taken as no, as is a chain deeper than kSettledDepth.
    bool settled(const std::string& module, std::unordered_map<std::string, bool>& known, size_t depth = 0) const;
    static constexpr size_t kSettledDepth = 256;

    // Keeps the import, applied already, and the modules whose names it reads.
    void add_import(ModuleImport import);
    // Settles the queued imports and those that read a module they change.
    void settle();
    // Adds what the import brings now; whether that changed anything.
    bool apply(ModuleImport& import);
    // Whether the import can bring nothing more than it has, whatever files
    // come later (see settled); one from a module of the file being added
    // may, until all the file's imports are kept.
    bool final_now(const ModuleImport& import, std::unordered_map<std::string, bool>& known) const;
    void changed(const ModuleState& module);

    // Whether `name`, which module `from` imports, may be imported from `module`:
    // a private import only from `from` and the modules inside it.
    bool importable(const std::string& from, const std::string& name, const std::string& module) const;

    // Whether `path` names the attribute from `module` through the modules:
    // `crate::ffi::man`, `self::ffi::man`, `ffi::man`, `super::man`.
    bool names_through_modules(const std::vector<std::string>& path, const std::string& module) const;

    // Adds `name` to the imports of `module`, private unless `public_use`; whether that changed them.
    bool add_module_name(ModuleState& module, const std::string& name, bool public_use);

    bool module_names_ = false;  // whether a module holds any name
    AttributeNames crate_wide_;  // `c::corresponds` of a root `extern crate … as c`
    std::unordered_map<std::string, ModuleState> modules_;
    std::vector<ModuleImport> imports_;  // the module-level imports kept
    std::vector<uint32_t> unsettled_;    // imports to settle again
    std::vector<bool> queued_;           // by import, whether unsettled_ holds it
    bool edition_2015_;
};

// Whether `path` (`man`, `c::corresponds`) is among `names`.
bool names_hold(const AttributeNames* names, std::string_view path);

}  // namespace corresponds::standalone
