/*
 * Writes the parts of a read function item to an output stream. Attributes, the signature's tail
 * and the body are replayed as ranges of the item's tape; visibility and the signature's head are
 * rebuilt from the recorded tokens.
 */
#include "item/emit.hpp"

#include "item/path.hpp"

namespace corresponds {

namespace {

// A keyword is written as a new identifier at the span it was read at.
void emit_keyword(OutputStream& out, const Ident& keyword) {
    out.ident(keyword.text(), false, keyword.span());
}

void emit_optional_keyword(OutputStream& out, const Opt<Ident>& keyword) {
    if (keyword) emit_keyword(out, *keyword);
}

// The range holds positions in this item's own tape and means nothing with another item's.
void emit_range(OutputStream& out, const FunctionItem& item, TapeRange range) {
    out.append(item.tape, range.begin, range.end);
}


}  // namespace

void emit_attribute(OutputStream& out, const FunctionItem& item, const Attribute& attribute) {
    emit_range(out, item, attribute.written);
}

void emit_visibility(OutputStream& out, const Visibility& visibility) {
    // Each kind writes a longer prefix of the same form: nothing, then `pub`, then `pub(crate)`
    // with the restriction word, and for `pub(in a::b)` the path after `in`.
    if (visibility.kind == Visibility::Kind::Inherited) return;
    emit_keyword(out, visibility.pub);
    if (visibility.kind == Visibility::Kind::Pub) return;
    out.begin_group(Delimiter::Parenthesis, visibility.parentheses.span());
    emit_keyword(out, visibility.restriction);
    if (visibility.kind == Visibility::Kind::In) write_simple_path(out, visibility.path);
    out.end_group();
}

void emit_signature(OutputStream& out, const FunctionItem& item) {
    const Signature& signature = item.signature;
    // The order is the one Rust's grammar demands, as in `const unsafe extern "C" fn name`; absent
    // qualifiers write nothing.
    emit_optional_keyword(out, signature.const_keyword);
    emit_optional_keyword(out, signature.async_keyword);
    emit_optional_keyword(out, signature.unsafe_keyword);
    emit_optional_keyword(out, signature.extern_keyword);
    if (signature.abi) out.copy(*signature.abi);
    emit_keyword(out, signature.fn_keyword);
    out.copy(signature.name);
    emit_range(out, item, signature.rest);
}

void emit_body(OutputStream& out, const FunctionItem& item) { emit_range(out, item, item.body.written); }

}  // namespace corresponds
