#include "item/emit.hpp"

#include <string>

#include "item/keywords.hpp"

namespace corresponds {

namespace {

// One new Punct per character, joint on all but the last.
void emit_punctuation(OutputStream& out, const Punctuation& punctuation) {
    for (uint8_t i = 0; i < punctuation.length; ++i) {
        const Punct& ch = punctuation.chars[i];
        bool last = i + 1 == punctuation.length;
        out.punct(ch.as_char(), last ? Spacing::Alone : Spacing::Joint, ch.span());
    }
}

void emit_lone_punct(OutputStream& out, const Punct& punct) {
    out.punct(punct.as_char(), Spacing::Alone, punct.span());
}

// A keyword is written as a new identifier at the span it was read at.
void emit_keyword(OutputStream& out, const Ident& keyword) {
    out.ident(keyword.text(), false, keyword.span());
}

void emit_optional_keyword(OutputStream& out, const std::optional<Ident>& keyword) {
    if (keyword) emit_keyword(out, *keyword);
}

// Input trees [begin, end) as they were read. A group that reaches past the
// end (an invisible group around the body) is stepped into, not copied.
void emit_kept(OutputStream& out, const TokenBuffer& buffer, KeptTokens kept) {
    uint32_t index = kept.begin;
    while (index < kept.end) {
        TokenTree tree(buffer, index);
        if (tree.next_index() > kept.end) {
            ++index;
            continue;
        }
        out.copy(tree);
        index = tree.next_index();
    }
}

void emit_path(OutputStream& out, const Path& path) {
    for (const Path::Segment& segment : path.segments) {
        if (segment.colons) emit_punctuation(out, *segment.colons);
        if (is_ident_in(segment.name, PATH_SEGMENT_KEYWORDS)) {
            emit_keyword(out, segment.name);
        } else {
            out.copy(segment.name);
        }
    }
}

void emit_value(OutputStream& out, const TokenBuffer& buffer, const AttributeValue& value) {
    switch (value.kind) {
        case AttributeValue::Kind::Literal:
            out.copy(value.token);
            break;
        case AttributeValue::Kind::NegativeLiteral: {
            std::string text = "-";
            text.append(value.token.as_literal().text());
            out.literal(text, out.join(value.minus.span(), value.token.span()));
            break;
        }
        case AttributeValue::Kind::Keyword:
            emit_keyword(out, value.token.as_ident());
            break;
        case AttributeValue::Kind::Expression:
            emit_kept(out, buffer, value.expression);
            break;
    }
}

}  // namespace

void emit_attribute(OutputStream& out, const Attribute& attribute) {
    emit_lone_punct(out, attribute.pound);
    if (attribute.bang) emit_lone_punct(out, *attribute.bang);
    out.begin_group(Delimiter::Bracket, attribute.brackets.span());
    if (attribute.unsafe_keyword) {
        emit_keyword(out, *attribute.unsafe_keyword);
        out.begin_group(Delimiter::Parenthesis, attribute.unsafe_parentheses.span());
    }
    emit_path(out, attribute.path);
    if (attribute.content == Attribute::Content::Arguments) {
        out.begin_group(attribute.arguments.delimiter(), attribute.arguments.span());
        out.contents(attribute.arguments);
        out.end_group();
    } else if (attribute.content == Attribute::Content::Value) {
        emit_lone_punct(out, attribute.equals);
        emit_value(out, attribute.equals.buffer(), attribute.value);
    }
    if (attribute.unsafe_keyword) out.end_group();
    out.end_group();
}

void emit_visibility(OutputStream& out, const Visibility& visibility) {
    if (visibility.kind == Visibility::Kind::Inherited) return;
    emit_keyword(out, visibility.pub);
    if (visibility.kind == Visibility::Kind::Pub) return;
    out.begin_group(Delimiter::Parenthesis, visibility.parentheses.span());
    emit_keyword(out, visibility.restriction);
    if (visibility.kind == Visibility::Kind::In) emit_path(out, visibility.path);
    out.end_group();
}

void emit_signature(OutputStream& out, const Signature& signature) {
    emit_optional_keyword(out, signature.const_keyword);
    emit_optional_keyword(out, signature.async_keyword);
    emit_optional_keyword(out, signature.unsafe_keyword);
    emit_optional_keyword(out, signature.extern_keyword);
    if (signature.abi) out.copy(*signature.abi);
    emit_keyword(out, signature.fn_keyword);
    out.copy(signature.name);
    emit_kept(out, signature.name.buffer(), signature.rest);
}

void emit_body(OutputStream& out, const Body& body) {
    out.begin_group(Delimiter::Brace, body.braces.span());
    out.contents(body.braces);
    out.end_group();
}

}  // namespace corresponds
