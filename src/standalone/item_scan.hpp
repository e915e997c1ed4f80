// Finds the items of a lexed file that rustc would hand to `#[corresponds]`:
// items at any depth where rustc expands attribute macros (the file, inline
// modules, `impl` blocks, trait definitions, `extern` blocks and the blocks
// of function bodies and other expressions), with the attribute written as
// `corresponds`, `corresponds::corresponds` or `::corresponds::corresponds`
// and its argument in any delimiters.
//
// It reads the token trees without the grammar: an item is known by its
// leading keywords, and ends at its first `;` or body (see item_end). Macro
// invocations and `macro_rules!` bodies are not looked into, since rustc sees
// their items only after expanding them, but for `cfg_if!` (also
// `cfg_if::cfg_if!`, `::cfg_if::cfg_if!`), whose every branch is read as
// items of the scope it stands in; another macro call at item level whose
// tokens hold `mod NAME;` or the attribute is reported. The attribute on a
// statement or an expression, which rustc refuses, is left alone. `cfg` and
// `cfg_attr` are not evaluated: the attribute under `cfg_attr` is found, and
// every `#[path]` a module may take under `cfg_attr` is one of its choices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standalone/attributes.hpp"
#include "standalone/source.hpp"

namespace corresponds::standalone {

struct AttributedItem {
    uint32_t pound = 0;     // the first attribute's `#` that holds the attribute
    uint32_t brackets = 0;  // its bracket group
    // Whether one of the item's attributes holds it under `cfg_attr`, which
    // rustc expands in place before it calls the macro.
    bool under_cfg_attr = false;
    // The item's top-level token trees, the attribute left out.
    std::vector<uint32_t> trees;
    // The records of the item with all its attributes.
    uint32_t begin = 0, end = 0;
    // The Rust path of the scope that holds the item ("" at the top level).
    std::string scope;
    // The macro calls whose bodies hold it, outermost first (`cfg_rt!,
    // cfg_fs!`); empty when none does.
    std::string in_macro;
    // The other names of the attribute in its scope (see attribute_names.hpp).
    AttributeNames names;
};

// The `#[path = "…"]` a module may take (see path_choices), in order; none
// stands for the file or directory by the module's name.
using PathChoices = std::vector<std::optional<std::string>>;

struct InlineModule {
    std::string name;  // as written, perhaps `r#async`
    PathChoices paths;
};

// `mod NAME;`: a module whose contents are in a file of their own.
struct ModuleDeclaration {
    uint32_t item = 0;  // the item's first record after its attributes
    uint32_t last = 0;  // its last record, the `;`
    std::string name;   // as written, perhaps `r#async`
    PathChoices paths;
    // The inline modules that hold it, outermost first.
    std::vector<InlineModule> inline_modules;
    bool in_block = false;  // in a function body or another block
    std::string scope;      // the Rust path of the scope that holds it
    std::string in_macro;   // the macro calls whose bodies hold it (see AttributedItem)
};

// A macro call at item level that the scan does not read, whose tokens hold
// what would matter if it were: `mod NAME;` or the attribute.
struct UnreadMacro {
    uint32_t path = 0;  // its path's first record
    std::string name;   // its path as written
    std::optional<std::string> module;  // the first `mod NAME;` in it
    bool attribute = false;             // it holds the attribute
};

// `include!("FILE")` (also `std::include!`, `core::include!`) among the
// items of a module, where rustc reads FILE's items into that module; the
// other places it may stand take no items.
struct IncludedFile {
    uint32_t path = 0;  // the macro path's first record
    std::string file;   // as written, relative to the including file's directory
    std::string scope;  // the Rust path of the inline modules around it
    uint32_t group = 0;  // the record of the call's group, which ends the call
};

struct ScanResult {
    std::vector<AttributedItem> items;      // in file order of the attributes
    std::vector<ModuleDeclaration> modules;  // in file order
    std::vector<IncludedFile> includes;      // in file order
    std::vector<UnreadMacro> unread_macros;  // in file order
    // The file's scopes, and its `use` and `extern crate` items in them, for
    // the names they give the attribute.
    std::vector<ScopeNode> scopes;
    std::vector<UseItem> uses;
};

// Works without recursion, so that no depth of nesting exhausts the stack.
// `names`: the other names of the attribute in each of the file's scopes, by
// the nodes of an earlier scan of the same file (CrateNames::names_in_file).
ScanResult scan_items(const LexedSource& source, const std::vector<AttributeNames>* names = nullptr);
std::vector<AttributedItem> find_attributed_items(const LexedSource& source);

// The value of a plain or raw string literal's source text; none for another
// literal or an escape beyond the simple ones.
std::optional<std::string> string_value(std::string_view literal);

// The argument when the attribute group at `brackets` holds this attribute
// (see corresponds_meta).
std::optional<CorrespondsArgument> corresponds_argument(const TokenBuffer& buffer, uint32_t brackets,
                                                       const AttributeNames* names = nullptr);

// The `#` of the first such attribute among the outer attributes that the
// sibling trees [begin, end) start with.
std::optional<uint32_t> first_corresponds_attribute(const TokenBuffer& buffer, uint32_t begin, uint32_t end,
                                                   const AttributeNames* names = nullptr);

// The name after the item's `fn` keyword, as written; empty when there is none.
std::string function_name(const LexedSource& source, const std::vector<uint32_t>& trees);

}  // namespace corresponds::standalone
