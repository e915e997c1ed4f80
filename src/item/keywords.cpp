#include "item/keywords.hpp"

namespace corresponds {

bool is_ident_among(const TokenTree& tree, const std::string_view* words, size_t count) {
    if (!tree.is_ident()) return false;
    std::string_view text = tree.as_ident().text();
    for (size_t i = 0; i < count; ++i) {
        if (words[i] == text) return true;
    }
    return false;
}

}  // namespace corresponds
