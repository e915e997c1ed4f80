/*
 * Moves through the flat token buffer by index, treating invisible groups as if only their
 * contents were there. Such a group is entered by stepping to the next index, while a visible one
 * is passed whole through next_index(). peek_at and peek_record follow the same skipping rule, so
 * peek() and at_end() agree.
 */
#include "item/cursor.hpp"

namespace corresponds {

Opt<TokenTree> Cursor::peek_second() const {
    Opt<TokenTree> first = peek();
    if (!first) return none;
    return peek_at(first->next_index());
}

bool Cursor::at_end() const { return peek_record() == nullptr; }

TokenTree Cursor::bump() {
    // Needs a next token, since the result of peek() is dereferenced untested; callers look first.
    TokenTree tree = *peek();
    index_ = tree.next_index();
    return tree;
}

const cr_token* Cursor::peek_record() const {
    for (uint32_t index = index_; index < end_; ++index) {
        const cr_token& record = buffer_->at(index);
        if (record.kind != CR_GROUP || record.delimiter != CR_NONE) return &record;
    }
    return nullptr;
}

bool Cursor::peek_ident(Str word) const {
    const cr_token* next = peek_record();
    return next && buffer_->is_word(*next, word);
}

bool Cursor::peek_punct(char32_t ch) const {
    const cr_token* next = peek_record();
    return next && next->kind == CR_PUNCT && next->ch == ch;
}

bool Cursor::peek_group(Delimiter delimiter) const {
    const cr_token* next = peek_record();
    return next && next->kind == CR_GROUP && next->delimiter == static_cast<uint8_t>(delimiter);
}

Diagnostic Cursor::error_here(Str text) const {
    // at_end() decides, not the index: when only empty invisible groups remain, this is still the
    // end of input.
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
