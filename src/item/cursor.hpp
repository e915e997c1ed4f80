// A reading position over the flat token buffer: a plain copyable value, so a
// speculative read is a copy that is adopted or dropped. The methods that
// loop or call on are out of line (cursor.cpp): at -Og they are calls
// anyway, and every unit that includes them would compile its own copy.
#pragma once

#include <optional>
#include <string_view>

#include "diagnostic.hpp"
#include "host/tokens.hpp"

namespace corresponds {

class Cursor {
public:
    Cursor(const TokenBuffer& buffer, uint32_t index, uint32_t end, Span scope)
        : buffer_(&buffer), index_(index), end_(end), scope_(scope) {}

    // The top level of a stream; its end is at the call site.
    static Cursor over(const TokenStream& stream) {
        return Cursor(stream.buffer(), stream.begin_index(), stream.end_index(), Span::call_site());
    }

    // The contents of a visible group; their end is its closing delimiter.
    static Cursor inside(const Group& group) {
        return Cursor(group.buffer(), group.index() + 1, group.next_index(), group.span_close());
    }

    const TokenBuffer& buffer() const { return *buffer_; }
    uint32_t index() const { return index_; }
    uint32_t end() const { return end_; }
    Span scope() const { return scope_; }

    // The next token tree as the host handed it over: an invisible group is
    // not opened.
    std::optional<TokenTree> next_tree() const {
        if (index_ == end_) return std::nullopt;
        return TokenTree(*buffer_, index_);
    }

    // The next token, looking through invisible groups.
    std::optional<TokenTree> peek() const { return peek_at(index_); }

    // The token after the next one, looking through invisible groups.
    std::optional<TokenTree> peek_second() const;

    bool at_end() const;

    // Consumes the next token (a visible group whole) and returns it.
    TokenTree bump();

    // Consumes everything that is left.
    void bump_all() { index_ = end_; }

    // Consumes the next token tree as handed over, an invisible group whole.
    void bump_tree() { index_ = TokenTree(*buffer_, index_).next_index(); }

    bool peek_ident(std::string_view word) const;
    bool peek_punct(char32_t ch) const;
    bool peek_group(Delimiter delimiter) const;

    // A diagnostic at this position: at the anchor span, or at the end
    // prefixed "unexpected end of input, " at the scope span.
    Diagnostic error_here(std::string_view text) const;

private:
    std::optional<TokenTree> peek_at(uint32_t index) const;

    const TokenBuffer* buffer_;
    uint32_t index_;
    uint32_t end_;
    Span scope_;
};

}  // namespace corresponds
