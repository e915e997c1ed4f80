#include "item/signature.hpp"

namespace corresponds {

namespace {

std::optional<Ident> opt_keyword(Cursor& cursor, std::string_view word) {
    if (!cursor.peek_ident(word)) return std::nullopt;
    return cursor.bump().as_ident();
}

bool is_string_literal(const TokenTree& tree) {
    if (!tree.is_literal()) return false;
    std::string_view text = tree.as_literal().text();
    return text.starts_with('"') || text.starts_with("r\"") || text.starts_with("r#");
}

// Everything between the name and the body. The grammars of generics,
// parameters, return type and where clause are not read yet, so these tokens
// are kept as read up to the first `;` or the first `Brace` group outside
// angle brackets (inside them it is a const argument, as in `<{ N }>`).
KeptTokens keep_until_body(Cursor& cursor) {
    const uint32_t begin = cursor.index();
    uint32_t angle_depth = 0;
    std::optional<TokenTree> previous;
    while (std::optional<TokenTree> next = cursor.peek()) {
        if (next->is_group(Delimiter::Brace) && angle_depth == 0) break;
        if (next->is_punct(';')) break;
        bool arrow = previous && previous->is_punct('-') && previous->as_punct().spacing() == Spacing::Joint;
        if (next->is_punct('<')) ++angle_depth;
        if (next->is_punct('>') && !arrow && angle_depth > 0) --angle_depth;
        previous = cursor.bump();
    }
    return KeptTokens{begin, cursor.index()};
}

}  // namespace

Result<Signature> read_signature(Cursor& cursor) {
    Signature signature;
    signature.const_keyword = opt_keyword(cursor, "const");
    signature.async_keyword = opt_keyword(cursor, "async");
    signature.unsafe_keyword = opt_keyword(cursor, "unsafe");
    signature.extern_keyword = opt_keyword(cursor, "extern");
    if (signature.extern_keyword) {
        std::optional<TokenTree> next = cursor.peek();
        if (next && is_string_literal(*next)) signature.abi = cursor.bump().as_literal();
    }
    Result<Ident> fn_keyword = expect_keyword(cursor, "fn");
    if (!fn_keyword) return fn_keyword.error();
    signature.fn_keyword = *fn_keyword;
    Result<Ident> name = expect_identifier(cursor);
    if (!name) return name.error();
    signature.name = *name;
    signature.rest = keep_until_body(cursor);
    return signature;
}

}  // namespace corresponds
