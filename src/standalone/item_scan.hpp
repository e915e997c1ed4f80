// Finds the items of a lexed file that rustc would hand to `#[corresponds]`:
// items at any depth where rustc expands attribute macros (the file, inline
// modules, `impl` blocks, trait definitions, `extern` blocks and the blocks
// of function bodies and other expressions), with the attribute written as
// `corresponds`, `corresponds::corresponds` or `::corresponds::corresponds`
// and its argument in any delimiters.
//
// It reads the token trees without the grammar: an item is known by its
// leading keywords, and ends at its first `;` or body (see item_end). Macro
// invocations and `macro_rules!` bodies are not looked into: rustc sees their
// items only after expanding them. The attribute on a statement or an
// expression, which rustc refuses, is left alone. `cfg` and `cfg_attr` are
// not evaluated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standalone/source.hpp"

namespace corresponds::standalone {

struct AttributedItem {
    uint32_t pound = 0;     // the attribute's `#`
    uint32_t brackets = 0;  // the attribute's bracket group
    uint32_t argument_begin = 0, argument_end = 0;  // the argument's records
    // The item's top-level token trees, the attribute left out.
    std::vector<uint32_t> trees;
    // The records of the item with all its attributes.
    uint32_t begin = 0, end = 0;
    // The Rust path of the scope that holds the item ("" at the top level).
    std::string scope;
};

struct InlineModule {
    std::string name;
    std::optional<std::string> path;  // its `#[path = "…"]`
};

// `mod NAME;`: a module whose contents are in a file of their own.
struct ModuleDeclaration {
    uint32_t item = 0;  // the item's first record after its attributes
    std::string name;
    std::optional<std::string> path;  // the value of its first `#[path = "…"]`
    // The inline modules that hold it, outermost first.
    std::vector<InlineModule> inline_modules;
    bool in_block = false;  // in a function body or another block
    std::string scope;      // the Rust path of the scope that holds it
};

struct ScanResult {
    std::vector<AttributedItem> items;      // in file order of the attributes
    std::vector<ModuleDeclaration> modules;  // in file order
};

// Works without recursion, so that no depth of nesting exhausts the stack.
ScanResult scan_items(const LexedSource& source);
std::vector<AttributedItem> find_attributed_items(const LexedSource& source);

// The value of a plain or raw string literal's source text; none for another
// literal or an escape beyond the simple ones.
std::optional<std::string> string_value(std::string_view literal);

// The argument's records [begin, end) when the attribute group at `brackets`
// holds this attribute: `corresponds`, `corresponds::corresponds` or
// `::corresponds::corresponds`, then nothing or one delimited group.
std::optional<std::pair<uint32_t, uint32_t>> corresponds_argument(const TokenBuffer& buffer, uint32_t brackets);

// The `#` of the first such attribute among the outer attributes that the
// sibling trees [begin, end) start with.
std::optional<uint32_t> first_corresponds_attribute(const TokenBuffer& buffer, uint32_t begin, uint32_t end);

// The name after the item's `fn` keyword, as written; empty when there is none.
std::string function_name(const LexedSource& source, const std::vector<uint32_t>& trees);

}  // namespace corresponds::standalone
