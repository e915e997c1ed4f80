// Runs the expansion on source text, as the compiler would call the macro for
// every item that carries `#[corresponds…]` (see item_scan.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expand.hpp"
#include "tokens.hpp"
#include "standalone/source.hpp"

namespace corresponds::standalone {

// One token of an expansion's result, in pre-order: a group's contents follow
// it and `end` is the index just past them.
struct OutputToken {
    TokenKind kind = TokenKind::Punct;
    Delimiter delimiter = Delimiter::None;
    Spacing spacing = Spacing::Alone;
    char32_t ch = 0;
    std::string text;  // identifier text form, literal source text
    SourceSpan span, open, close;
    uint32_t end = 0;
};

// Receives an expansion's tokens one at a time, in pre-order: a group, its
// contents, then the group again as it closes. `end` is not set.
class TokenSink {
public:
    virtual void open(const OutputToken& group) = 0;
    virtual void leaf(const OutputToken& token) = 0;
    virtual void close(const OutputToken& group) = 0;

protected:
    ~TokenSink() = default;
};

struct ErrorMessage {
    std::string text;
    SourceSpan start, end;
};

// One `#[corresponds(NAME)]` that expanded: its line, the C name it links
// (the argument without `r#`) and where that name is written.
struct Binding {
    uint32_t line = 0;
    std::string c_name;
    SourceSpan argument;
    SourceSpan attribute;  // the attribute as rustc locates the macro's call
    std::string cfg;  // the predicate of the `cfg_attr` that holds the attribute, if one does
};

// The expansion of one item. Attributes stacked on the item expand as rustc
// expands them, each on the result of the one before; `tokens` and `errors`
// are the last one's.
struct Expansion {
    uint32_t line = 0;  // the first attribute's line
    std::vector<OutputToken> tokens;  // the result, when no error was reported
    // The messages of the error tokens, when the result is one compile error.
    std::vector<ErrorMessage> errors;
    // For a listing: the function's Rust path as far as the file shows it
    // (`Buffer::len`), and the bindings that expanded, in order.
    std::string rust_path;
    std::vector<Binding> bindings;
    // The predicate under which rustc expands it as here, when `cfg_attr`
    // holds one of its attributes (`all(…)` of them when several do).
    std::string cfg;
    // What rustc itself refuses in the attributes before it calls the macro
    // (`#[corresponds = VALUE]`); the expansion goes on as rustc's does.
    std::vector<ErrorMessage> attribute_errors;
    // Whether the item has a doc comment (`#[doc = …]`) of its own, not one
    // the expansion added.
    bool documented = false;
    bool ok() const { return errors.empty(); }
};

// Receives the expansions of a file in the file order of their attributes.
class ExpansionSink {
public:
    // An expansion without its tokens. When it is accepted, its tokens then go
    // to the sink returned, if any.
    virtual TokenSink* begin(const Expansion& expansion) = 0;
    virtual void end(const Expansion& expansion) = 0;

protected:
    ~ExpansionSink() = default;
};

struct AttributedItem;

// Expands the items found in a lexed file (find_attributed_items) one by
// one, handing each to `sink` as it is made. The records of an item's
// attributes are reordered while it expands, and put back after.
void expand_each(LexedSource& source, const std::vector<AttributedItem>& items, const ReadOptions& options,
                 ExpansionSink& sink);

// The expansions of a lexed file, in the file order of their attributes.
std::vector<Expansion> expand_items(const LexedSource& source, const ReadOptions& options = {});

}  // namespace corresponds::standalone
