// A reading position over the flat token buffer: a plain copyable value, so a
// speculative read is a copy that is adopted or dropped. It also carries the
// edition rules its tokens are read by, as rustc's spans carry an edition:
// every cursor into the same item is made from the first one. The methods
// that loop or call on are out of line (cursor.cpp): at -Og they are calls
// anyway, and every unit that includes them would compile its own copy.
#pragma once


#include "diagnostic.hpp"
#include "tokens.hpp"

namespace corresponds {

class Cursor {
public:
    Cursor(const TokenBuffer& buffer, uint32_t index, uint32_t end, Span scope, bool edition_2015 = false)
        : buffer_(&buffer), index_(index), end_(end), scope_(scope), edition_2015_(edition_2015) {}

    // The top level of a stream; its end is at the call site.
    static Cursor over(const TokenStream& stream, bool edition_2015 = false) {
        return Cursor(stream.buffer(), stream.begin_index(), stream.end_index(), Span::call_site(), edition_2015);
    }

    // The contents of a visible group; their end is its closing delimiter.
    Cursor inside(const Group& group) const {
        return Cursor(group.buffer(), group.index() + 1, group.next_index(), group.span_close(), edition_2015_);
    }

    // The contents of an invisible group (a macro's fragment) at this
    // position; their end is where this cursor's is.
    Cursor within(const Group& group) const {
        return Cursor(*buffer_, group.index() + 1, group.next_index(), scope_, edition_2015_);
    }

    // Whether what edition 2015 allows is read beside what later editions
    // do (ReadOptions::edition_2015_words): `async`, `await`, `dyn` and `try`
    // as identifiers where their keyword cannot stand, and parameters
    // without a name.
    bool edition_2015() const { return edition_2015_; }

    const TokenBuffer& buffer() const { return *buffer_; }
    uint32_t index() const { return index_; }
    uint32_t end() const { return end_; }
    Span scope() const { return scope_; }

    // The next token tree as the host handed it over: an invisible group is
    // not opened.
    Opt<TokenTree> next_tree() const {
        if (index_ == end_) return none;
        return TokenTree(*buffer_, index_);
    }

    // The next token, looking through invisible groups.
    Opt<TokenTree> peek() const { return peek_at(index_); }

    // The token after the next one, looking through invisible groups.
    Opt<TokenTree> peek_second() const;

    bool at_end() const;

    // Consumes the next token (a visible group whole) and returns it.
    TokenTree bump();

    // Consumes everything that is left.
    void bump_all() { index_ = end_; }

    // Consumes the next token tree as handed over, an invisible group whole.
    void bump_tree() { index_ = TokenTree(*buffer_, index_).next_index(); }

    // Goes on from `index`, a position inside what is left (after a read
    // into an invisible group that stopped within it).
    void move_to(uint32_t index) { index_ = index; }

    bool peek_ident(Str word) const;
    bool peek_punct(char32_t ch) const;
    bool peek_group(Delimiter delimiter) const;

    // The record of the next token, looking through invisible groups, or
    // null at the end: for the tests made most often, which need no tree.
    const cr_token* peek_record() const;

    // A diagnostic at this position: at the anchor span, or at the end
    // prefixed "unexpected end of input, " at the scope span.
    Diagnostic error_here(Str text) const;

private:
    Opt<TokenTree> peek_at(uint32_t index) const;

    const TokenBuffer* buffer_;
    uint32_t index_;
    uint32_t end_;
    Span scope_;
    bool edition_2015_;
};

}  // namespace corresponds
