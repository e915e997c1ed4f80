#include "item/cursor.hpp"

namespace corresponds {

Opt<TokenTree> Cursor::peek_second() const {
    Opt<TokenTree> first = peek();
    if (!first) return none;
    return peek_at(first->next_index());
}

bool Cursor::at_end() const { return !peek(); }

TokenTree Cursor::bump() {
    TokenTree tree = *peek();
    index_ = tree.next_index();
    return tree;
}

bool Cursor::peek_ident(Str word) const {
    Opt<TokenTree> next = peek();
    return next && next->is_ident(word);
}

bool Cursor::peek_punct(char32_t ch) const {
    Opt<TokenTree> next = peek();
    return next && next->is_punct(ch);
}

bool Cursor::peek_group(Delimiter delimiter) const {
    Opt<TokenTree> next = peek();
    return next && next->is_group(delimiter);
}

Diagnostic Cursor::error_here(Str text) const {
    return Diagnostic::at_position(scope_, at_end() ? none : next_tree(), text);
}

Opt<TokenTree> Cursor::peek_at(uint32_t index) const {
    while (index < end_) {
        TokenTree tree(*buffer_, index);
        if (!tree.is_group(Delimiter::None)) return tree;
        ++index;  // step into the invisible group
    }
    return none;
}

}  // namespace corresponds
