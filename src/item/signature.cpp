#include "item/signature.hpp"

#include "item/attribute.hpp"
#include "item/generics.hpp"
#include "item/pattern.hpp"
#include "item/statement.hpp"
#include "item/type.hpp"
#include "item/type_path.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

Opt<Ident> opt_keyword(Cursor& cursor, Str word) {
    if (!cursor.peek_ident(word)) return none;
    return cursor.bump().as_ident();
}

enum class Receiver { None, ByValue, ByReference };

// `&`, `&'a`, `mut`, `self`, and without `&` an optional `: Type`. None
// without a diagnostic: the caller drops this read when it does not match.
// What follows a receiver by reference is left to the caller.
Receiver read_receiver(Reader& reader, Cursor& cursor, Span& self_span) {
    bool reference = false;
    if (cursor.peek_punct('&')) {
        reference = true;
        reader.punct(cursor.bump().as_punct());
        if (peek_lifetime(cursor) && take_lifetime(reader, cursor)) return Receiver::None;
    }
    eat_keyword(reader, cursor, "mut");
    if (!cursor.peek_ident("self")) return Receiver::None;
    Ident self = cursor.bump().as_ident();
    // `self::X` begins a path pattern, not a receiver.
    if (peek_punctuation(cursor, "::")) return Receiver::None;
    self_span = self.span();
    reader.keyword(self);
    if (reference) return Receiver::ByReference;
    if (!peek_lone_colon(cursor)) return Receiver::ByValue;
    reader.punctuation(*expect_punctuation(cursor, ":"));
    return read_type(reader, cursor) ? Receiver::None : Receiver::ByValue;
}

// rustc takes a `:` after a receiver by reference and drops it where no
// type follows (`&self:` is `&self`, and so it is written back). Before a
// type the `:` stays: `&self: Type` is no receiver form, and the list then
// wants a `,` at the `:`.
void skip_reference_receiver_colon(Cursor& cursor) {
    if (!peek_lone_colon(cursor)) return;
    Cursor after = cursor;
    after.bump();
    if (!can_begin_type(after)) cursor = after;
}

// After `...`: nothing, or a comma; whatever follows the comma is left over.
Failure read_variadic_rest(Reader& reader, Cursor& cursor) {
    if (Failure failure = take_punctuation(reader, cursor, "...")) return failure;
    if (cursor.at_end()) return none;
    return take_punctuation(reader, cursor, ",");
}

// `Vec<u8>` without a name reads as `_: Vec<u8>`, both new tokens at the
// span of the type's first token.
bool peek_unnamed(const Cursor& cursor) {
    Opt<TokenTree> second = cursor.peek_second();
    return peek_identifier(cursor) && second && second->is_punct('<');
}

// Edition 2015 reads a parameter of a trait method that has no `:` of its
// own as a type without a name, `fn f(&self, u8, &str)`: no `:` outside its
// groups and angle brackets (`Iterator<Item: Copy>` holds one inside them).
// rustc has refused such a parameter where it may not stand.
bool peek_unnamed_2015(const Cursor& cursor) {
    if (!cursor.edition_2015() || !can_begin_type(cursor)) return false;
    Cursor scan = cursor;
    uint32_t angles = 0;
    bool arrow = false;  // after a joint `-`, whose `>` is no closing angle
    while (Opt<TokenTree> next = scan.peek()) {
        char32_t ch = next->is_punct() ? next->as_punct().as_char() : 0;
        if (ch == ',' && angles == 0) break;
        if (peek_punctuation(scan, "::")) {
            scan.bump();
        } else if (ch == ':' && angles == 0) {
            return false;
        } else if (ch == '<') {
            ++angles;
        } else if (ch == '>' && !arrow && angles > 0) {
            --angles;
        }
        arrow = ch == '-' && next->as_punct().spacing() == Spacing::Joint;
        scan.bump();
    }
    return true;
}

enum class Parameter { Typed, Receiver, Variadic };

Result<Parameter> read_typed_or_variadic(Reader& reader, Cursor& cursor) {
    if (peek_unnamed(cursor) || peek_unnamed_2015(cursor)) {
        Span span = cursor.peek()->span();
        reader.tape.ident("_", false, span);
        reader.inserted_punct(':', span);
    } else {
        if (Failure failure = read_pattern(reader, cursor, PatternAlternatives::NotAllowed)) {
            return move(*failure);
        }
        if (Failure failure = take_punctuation(reader, cursor, ":")) return move(*failure);
        if (peek_punctuation(cursor, "...")) {
            if (Failure failure = read_variadic_rest(reader, cursor)) return move(*failure);
            return Parameter::Variadic;
        }
    }
    if (Failure failure = read_type(reader, cursor)) return move(*failure);
    return Parameter::Typed;
}

// One parameter after its attributes; `self_span` is set for a receiver.
Result<Parameter> read_parameter(Reader& reader, Cursor& cursor, Span& self_span) {
    if (peek_punctuation(cursor, "...")) {
        if (Failure failure = read_variadic_rest(reader, cursor)) return move(*failure);
        return Parameter::Variadic;
    }
    Reader::Mark mark = reader.mark();
    Cursor trial = cursor;
    if (Receiver receiver = read_receiver(reader, trial, self_span); receiver != Receiver::None) {
        cursor = trial;
        if (receiver == Receiver::ByReference) skip_reference_receiver_colon(cursor);
        return Parameter::Receiver;
    }
    reader.reset(mark);
    return read_typed_or_variadic(reader, cursor);
}

// A receiver only as the first parameter, and only once.
Failure check_receiver(bool& receiver_seen, bool first, Span self_span) {
    if (receiver_seen) return Diagnostic::at_span(self_span, messages::second_receiver);
    if (!first) return Diagnostic::at_span(self_span, messages::receiver_not_first);
    receiver_seen = true;
    return none;
}

Failure read_parameter_list(Reader& reader, Cursor& cursor) {
    Result<Cursor> entered = enter_group(reader, cursor, Delimiter::Parenthesis);
    if (!entered) return entered.error();
    Cursor& contents = *entered;
    bool receiver_seen = false;
    bool first = true;
    while (!contents.at_end()) {
        if (Failure failure = read_outer_attributes(reader, contents)) return failure;
        Span self_span;
        Result<Parameter> parameter = read_parameter(reader, contents, self_span);
        if (!parameter) return parameter.error();
        if (*parameter == Parameter::Variadic) break;
        if (*parameter == Parameter::Receiver) {
            if (Failure failure = check_receiver(receiver_seen, first, self_span)) return failure;
        }
        first = false;
        if (contents.at_end()) break;
        if (Failure failure = take_punctuation(reader, contents, ",")) return failure;
    }
    leave_group(reader, contents);
    return none;
}

// Generic parameters through the where clause, written to the tape.
Failure read_signature_tail(Reader& reader, Cursor& cursor) {
    if (cursor.peek_punct('<')) {
        if (Failure failure = read_generic_params(reader, cursor)) return failure;
    }
    if (Failure failure = read_parameter_list(reader, cursor)) return failure;
    if (peek_punctuation(cursor, "->")) {
        reader.punctuation(*expect_punctuation(cursor, "->"));
        if (Failure failure = read_type(reader, cursor)) return failure;
    }
    if (cursor.peek_ident("where")) return read_where_clause(reader, cursor);
    return none;
}

}  // namespace

Result<Signature> read_signature(Reader& reader, Cursor& cursor) {
    Signature signature;
    signature.const_keyword = opt_keyword(cursor, "const");
    signature.async_keyword = opt_keyword(cursor, "async");
    signature.unsafe_keyword = opt_keyword(cursor, "unsafe");
    signature.extern_keyword = opt_keyword(cursor, "extern");
    if (signature.extern_keyword) {
        Opt<TokenTree> next = cursor.peek();
        if (is_string_literal(next)) signature.abi = cursor.bump().as_literal();
    }
    Result<Ident> fn_keyword = expect_keyword(cursor, "fn");
    if (!fn_keyword) return fn_keyword.error();
    signature.fn_keyword = *fn_keyword;
    Result<Ident> name = expect_identifier(cursor);
    if (!name) return name.error();
    signature.name = *name;
    uint32_t begin = reader.position();
    if (Failure failure = read_signature_tail(reader, cursor)) return move(*failure);
    signature.rest = reader.since(begin);
    return signature;
}

Failure read_function_rest(Reader& reader, Cursor& cursor, FunctionBody body) {
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (Failure failure = read_signature_tail(reader, cursor)) return failure;
    if (body == FunctionBody::Optional && peek_punctuation(cursor, ";")) {
        return take_punctuation(reader, cursor, ";");
    }
    return read_block(reader, cursor);
}

}  // namespace corresponds
