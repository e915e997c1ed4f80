/*
 * Compares text only after confirming an identifier, so punctuation and groups never match.
 */
#include "item/keywords.hpp"

#include "argument.hpp"

namespace corresponds {

bool is_ident_among(const TokenTree& tree, const Str* words, size_t count) {
    return tree.is_ident() && is_word_among(tree.as_ident().text(), words, count);
}

}  // namespace corresponds
