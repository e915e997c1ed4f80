/*
 * Turns the names of failed alternatives into one diagnostic at the cursor, worded by how many
 * were collected. `none_of` fills a fresh collector and takes the same path.
 */
#include "item/lookahead.hpp"

#include "messages.hpp"

namespace corresponds {

Diagnostic Expected::error(const Cursor& cursor) const {
    if (count_ == 0) {
        Opt<TokenTree> next = cursor.next_tree();
        // Being at the end wins even if `next_tree` still yields a tree, so that tree is not
        // blamed.
        if (!next || cursor.at_end()) return Diagnostic::at_span(cursor.scope(), messages::unexpected_end);
        return Diagnostic::at_span(next->span(), messages::unexpected_token);
    }
    Text text("expected ");
    if (count_ == 1) {
        text.append(names_[0]);
    } else if (count_ == 2) {
        text.append(names_[0]);
        text.append(" or ");
        text.append(names_[1]);
    } else {
        text.append("one of: ");
        for (uint32_t i = 0; i < count_; ++i) {
            if (i > 0) text.append(", ");
            text.append(names_[i]);
        }
    }
    return cursor.error_here(text);
}

Diagnostic Expected::none_of(const Cursor& cursor, std::initializer_list<Str> names) {
    Expected expected;
    // Order and repeats are kept; `add` drops names past the 24th.
    for (Str name : names) expected.add(name);
    return expected.error(cursor);
}

}  // namespace corresponds
