// Outer attributes as rustc reads them before it calls an attribute macro:
// the attribute itself in its forms, `cfg_attr`, which rustc expands in place
// first, and a module's `#[path]`. `cfg` predicates are not evaluated: every
// `cfg_attr` that holds something that matters here is taken both ways.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "standalone/attribute_names.hpp"
#include "tokens.hpp"

namespace corresponds::standalone {

// Records [begin, end) of one buffer.
struct RecordRange {
    uint32_t begin = 0, end = 0;
};

// The argument of the meta item [begin, end) when it is the attribute
// (`corresponds`, `corresponds::corresponds` or `::corresponds::corresponds`,
// or one of `names`, the other paths that name it in the item's scope):
// nothing, one delimited group's contents, or, in the form `corresponds =
// VALUE` that rustc refuses but still expands as if VALUE were in
// parentheses, the tokens after `=`.
struct CorrespondsArgument {
    uint32_t begin = 0, end = 0;
    bool key_value = false;
};
std::optional<CorrespondsArgument> corresponds_meta(const TokenBuffer& buffer, RecordRange meta,
                                                    const AttributeNames* names = nullptr);

// The meta items of a comma-separated list, without the commas.
std::vector<RecordRange> meta_items(const TokenBuffer& buffer, RecordRange list);

// A meta item `cfg_attr(PREDICATE, ATTRIBUTE, …)`.
struct CfgAttr {
    RecordRange predicate;
    std::vector<RecordRange> attributes;
};
std::optional<CfgAttr> cfg_attr_of(const TokenBuffer& buffer, RecordRange meta);

// Whether the meta item is the attribute, or a `cfg_attr` that holds it at
// any depth (`names` as for corresponds_meta, here and below).
bool holds_corresponds(const TokenBuffer& buffer, RecordRange meta, const AttributeNames* names = nullptr);
bool holds_corresponds_in_cfg_attr(const TokenBuffer& buffer, RecordRange meta, const AttributeNames* names = nullptr);
// The `cfg_attr` meta items within the meta item (itself included) that hold
// the attribute at any depth, by their first record.
std::unordered_set<uint32_t> cfg_attrs_holding(const TokenBuffer& buffer, RecordRange meta,
                                               const AttributeNames* names = nullptr);

// The files a module's outer attributes (their bracket groups, in order) may
// choose, as rustc takes the first `#[path = "…"]` that holds once
// `cfg_attr` is expanded: each path under `cfg_attr` up to the first plain
// one, then that one; when no plain one is found, none (the file by its
// name) as the last choice.
std::vector<std::optional<std::string>> path_choices(const TokenBuffer& buffer,
                                                     const std::vector<uint32_t>& attribute_brackets);

// The trees [begin, end) as compact source text: a space between words,
// after a lifetime and after `,` and `;`, around `+`, `=` and `->`.
std::string compact_text(const TokenBuffer& buffer, uint32_t begin, uint32_t end);

// Token records with their texts, such as an item rewritten for one expansion.
struct Tape {
    std::vector<cr_token> records;
    std::string text;
    TokenBuffer buffer(uint32_t span_count) const {
        return TokenBuffer(records.data(), static_cast<uint32_t>(records.size()), text, span_count);
    }
};

// Writes the records [begin, end) of an item to `tape`, each of its outer
// attributes `#[cfg_attr(PREDICATE, …)]` that holds the attribute replaced
// by the attributes it holds, as rustc expands it when PREDICATE holds (one
// that holds the attribute again expanded in turn; others kept as written):
// each made with the cfg_attr's `#` and brackets, as rustc makes them. For
// each of the attribute itself so made, `made(span, predicates)` is told the
// span of its first token, which rustc's call of the macro is located from
// (at the attribute's own text, not at the brackets), and the predicates'
// texts it stands under, outermost first; `all_predicates` gets those of
// every `cfg_attr` expanded that it lacks, in order.
void expand_cfg_attrs(const TokenBuffer& buffer, RecordRange item, Tape& tape,
                      const std::function<void(uint32_t span, const std::vector<std::string>& predicates)>& made,
                      std::vector<std::string>& all_predicates, const AttributeNames* names = nullptr);

// `PREDICATE` for one, `all(A, B, …)` for several (each once), empty for none.
std::string conjunction(const std::vector<std::string>& predicates);

}  // namespace corresponds::standalone
