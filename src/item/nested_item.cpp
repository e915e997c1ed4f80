#include "item/nested_item.hpp"

#include "item/attribute.hpp"
#include "item/emit.hpp"
#include "item/expression.hpp"
#include "item/generics.hpp"
#include "item/keywords.hpp"
#include "item/lookahead.hpp"
#include "item/nested_item_parts.hpp"
#include "item/path.hpp"
#include "item/signature.hpp"
#include "item/type.hpp"
#include "item/visibility.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

namespace names = messages::item_names;

// The token `count` trees ahead, looking through invisible groups.
std::optional<TokenTree> nested_peek_ahead(Cursor cursor, unsigned count) {
    for (unsigned i = 0; i < count && !cursor.at_end(); ++i) cursor.bump();
    return cursor.peek();
}

bool nested_is_ident_ahead(const Cursor& cursor, unsigned count, std::string_view word) {
    std::optional<TokenTree> tree = nested_peek_ahead(cursor, count);
    return tree && tree->is_ident(word);
}

bool nested_is_abi(const std::optional<TokenTree>& tree) {
    if (!tree || !tree->is_literal()) return false;
    std::string_view text = tree->as_literal().text();
    return text.starts_with('"') || text.starts_with("r\"") || text.starts_with("r#");
}

// `extern`, an optional ABI string and a `Brace` group: an `extern` block.
bool nested_is_extern_block(const Cursor& cursor, unsigned extern_at) {
    std::optional<TokenTree> next = nested_peek_ahead(cursor, extern_at + 1);
    if (nested_is_abi(next)) next = nested_peek_ahead(cursor, extern_at + 2);
    return next && next->is_group(Delimiter::Brace);
}

// `const` begins a block (`const {`) or a closure (`const ||`, `const move`,
// `const static`) rather than an item when one of these follows it.
bool nested_const_begins_expression(const std::optional<TokenTree>& second) {
    return second && (second->is_group(Delimiter::Brace) || second->is_punct('|') ||
                      second->is_ident("move") || second->is_ident("static"));
}

// `const` followed by the rest of a function's qualifiers or `fn`, rather
// than a constant's name.
bool nested_const_begins_function(const Cursor& cursor) {
    std::optional<TokenTree> second = cursor.peek_second();
    return second && (second->is_ident("fn") || second->is_ident("async") || second->is_ident("unsafe") ||
                      second->is_ident("extern"));
}

// Does the simple path of an item macro invocation begin here?
bool nested_peek_macro_path(const Cursor& cursor, Expected& expected) {
    std::optional<TokenTree> next = cursor.peek();
    bool keyword_segment = next && is_ident_in(*next, PATH_SEGMENT_KEYWORDS);
    return expected.test(peek_identifier(cursor) || keyword_segment, messages::names::identifier) ||
           expected.test(peek_punctuation(cursor, "::"), names::path_separator);
}

void nested_write_path(Reader& reader, const Path& path) {
    for (const Path::Segment& segment : path.segments) {
        if (segment.colons) reader.punctuation(*segment.colons);
        if (is_ident_in(segment.name, PATH_SEGMENT_KEYWORDS)) {
            reader.keyword(segment.name);
        } else {
            reader.copy(segment.name);
        }
    }
}

// A `;` after arguments in parentheses or brackets; none after braces.
Failure nested_finish_macro(Reader& reader, Cursor& cursor, bool braces) {
    if (braces) return std::nullopt;
    return take_punctuation(reader, cursor, ";");
}

// `path ! (…);`, `path ! […];` or `path ! {…}`, the arguments verbatim.
Failure nested_read_macro_invocation(Reader& reader, Cursor& cursor) {
    Result<Path> path = read_simple_path(cursor);
    if (!path) return std::move(path.error());
    nested_write_path(reader, *path);
    std::optional<TokenTree> arguments = cursor.peek_second();
    bool braces = arguments && arguments->is_group(Delimiter::Brace);
    if (Failure failure = read_macro_arguments(reader, cursor)) return failure;
    return nested_finish_macro(reader, cursor, braces);
}

// `macro_rules ! name` and its rules, kept verbatim.
Failure nested_read_macro_rules(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = take_punctuation(reader, cursor, "!")) return failure;
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    std::optional<TokenTree> rules = cursor.peek();
    if (!rules || !rules->is_visible_group()) return cursor.error_here(messages::expected_delimiter);
    Group group = cursor.bump().as_group();
    reader.verbatim(group);
    return nested_finish_macro(reader, cursor, group.delimiter() == Delimiter::Brace);
}

// `macro_rules ! name`: otherwise `macro_rules` is the name of a macro.
bool nested_is_macro_rules(const Cursor& cursor) {
    std::optional<TokenTree> bang = cursor.peek_second();
    std::optional<TokenTree> name = nested_peek_ahead(cursor, 2);
    return cursor.peek_ident("macro_rules") && bang && bang->is_punct('!') && name && name->is_ident();
}

// Qualifiers in their one order, `fn`, and the rest of the function.
Failure nested_read_function(Reader& reader, Cursor& cursor, ItemContext context) {
    eat_keyword(reader, cursor, "const");
    eat_keyword(reader, cursor, "async");
    if (!eat_keyword(reader, cursor, "unsafe") && context == ItemContext::ExternBlock) {
        eat_keyword(reader, cursor, "safe");
    }
    if (eat_keyword(reader, cursor, "extern") && nested_is_abi(cursor.peek())) reader.copy(cursor.bump());
    if (Failure failure = take_keyword(reader, cursor, "fn")) return failure;
    bool optional = context == ItemContext::Trait || context == ItemContext::ExternBlock;
    return read_function_rest(reader, cursor, optional ? FunctionBody::Optional : FunctionBody::Required);
}

// `= value` then `;`. Where the value may be left out, `;` alone ends it.
Failure nested_read_value(Reader& reader, Cursor& cursor, bool optional,
                          Failure (*read_value)(Reader&, Cursor&)) {
    Expected expected;
    if (expected.test(peek_punctuation(cursor, "="), names::equals)) {
        reader.punctuation(*expect_punctuation(cursor, "="));
        if (Failure failure = read_value(reader, cursor)) return failure;
    } else if (!optional || !expected.test(peek_punctuation(cursor, ";"), names::semicolon)) {
        return optional ? expected.error(cursor) : take_punctuation(reader, cursor, "=");
    }
    return take_punctuation(reader, cursor, ";");
}

Failure nested_read_expression_value(Reader& reader, Cursor& cursor) { return read_expression(reader, cursor); }
Failure nested_read_type_value(Reader& reader, Cursor& cursor) { return read_type(reader, cursor); }

// `const NAME: Type = value;`, the name possibly `_`, the value optional in
// traits.
Failure nested_read_const(Reader& reader, Cursor& cursor, ItemContext context) {
    reader.keyword(cursor.bump().as_ident());
    if (cursor.peek_ident("_")) {
        reader.keyword(cursor.bump().as_ident());
    } else if (Failure failure = take_identifier(reader, cursor)) {
        return failure;
    }
    if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
    if (Failure failure = read_type(reader, cursor)) return failure;
    return nested_read_value(reader, cursor, context == ItemContext::Trait, nested_read_expression_value);
}

// `static mut? NAME: Type = value;`; in `extern` blocks with `safe` or
// `unsafe` first and without a value.
Failure nested_read_static(Reader& reader, Cursor& cursor, ItemContext context) {
    bool foreign = context == ItemContext::ExternBlock;
    if (foreign && !eat_keyword(reader, cursor, "unsafe")) eat_keyword(reader, cursor, "safe");
    if (Failure failure = take_keyword(reader, cursor, "static")) return failure;
    eat_keyword(reader, cursor, "mut");
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
    if (Failure failure = read_type(reader, cursor)) return failure;
    return nested_read_value(reader, cursor, foreign, nested_read_expression_value);
}

// `: Bounds` after a name, when a single `:` follows.
Failure nested_read_colon_bounds(Reader& reader, Cursor& cursor) {
    if (!peek_punctuation(cursor, ":") || peek_punctuation(cursor, "::")) return std::nullopt;
    reader.punctuation(*expect_punctuation(cursor, ":"));
    return read_type_bounds(reader, cursor);
}

// `type NAME<…>: Bounds where … = Type where …;`; the `= Type` optional in
// traits and `extern` blocks.
Failure nested_read_type_alias(Reader& reader, Cursor& cursor, ItemContext context) {
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (Failure failure = read_item_generics(reader, cursor)) return failure;
    if (Failure failure = nested_read_colon_bounds(reader, cursor)) return failure;
    if (Failure failure = read_item_where_clause(reader, cursor)) return failure;
    bool optional = context == ItemContext::Trait || context == ItemContext::ExternBlock;
    if (!peek_punctuation(cursor, "=")) return nested_read_value(reader, cursor, optional, nested_read_type_value);
    reader.punctuation(*expect_punctuation(cursor, "="));
    if (Failure failure = read_type(reader, cursor)) return failure;
    if (Failure failure = read_item_where_clause(reader, cursor)) return failure;
    return take_punctuation(reader, cursor, ";");
}

// `{`, inner attributes, items of `context`, `}`.
Failure nested_read_item_list(Reader& reader, Cursor& cursor, ItemContext context) {
    Result<Cursor> entered = enter_group(reader, cursor, Delimiter::Brace);
    if (!entered) return std::move(entered.error());
    Cursor& contents = *entered;
    if (Failure failure = read_inner_attributes(reader, contents)) return failure;
    while (!contents.at_end()) {
        if (Failure failure = read_outer_attributes(reader, contents)) return failure;
        if (Failure failure = read_nested_item(reader, contents, context)) return failure;
    }
    leave_group(reader, contents);
    return std::nullopt;
}

// `unsafe? auto? trait NAME<…>: Bounds where … { … }`.
Failure nested_read_trait(Reader& reader, Cursor& cursor) {
    eat_keyword(reader, cursor, "unsafe");
    eat_keyword(reader, cursor, "auto");
    if (Failure failure = take_keyword(reader, cursor, "trait")) return failure;
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (Failure failure = read_item_generics(reader, cursor)) return failure;
    if (Failure failure = nested_read_colon_bounds(reader, cursor)) return failure;
    if (Failure failure = read_item_where_clause(reader, cursor)) return failure;
    return nested_read_item_list(reader, cursor, ItemContext::Trait);
}

// After `impl`, `<` opens generic parameters unless it begins a qualified
// path, as in `impl <T as Trait>::Assoc {}`.
bool nested_impl_has_generics(const Cursor& cursor) {
    if (!cursor.peek_punct('<')) return false;
    Cursor inside = cursor;
    inside.bump();
    std::optional<TokenTree> first = inside.peek();
    if (!first || first->is_punct('>') || first->is_punct('#') || first->is_ident("const") || peek_lifetime(inside)) {
        return true;
    }
    if (!first->is_ident()) return false;
    inside.bump();
    std::optional<TokenTree> second = inside.peek();
    if (!second) return false;
    bool colon = second->is_punct(':') && !peek_punctuation(inside, "::");
    return colon || second->is_punct('>') || second->is_punct(',') || second->is_punct('=');
}

// `unsafe? impl<…> !? Trait for Type where … { … }` or `impl<…> Type { … }`.
Failure nested_read_impl(Reader& reader, Cursor& cursor) {
    eat_keyword(reader, cursor, "unsafe");
    if (Failure failure = take_keyword(reader, cursor, "impl")) return failure;
    if (nested_impl_has_generics(cursor)) {
        if (Failure failure = read_generic_params(reader, cursor)) return failure;
    }
    bool negative = false;
    if (cursor.peek_punct('!')) {
        Cursor after = cursor;
        after.bump();
        negative = can_begin_type(after);
        if (negative) reader.punct(cursor.bump().as_punct());
    }
    if (Failure failure = read_type(reader, cursor)) return failure;
    if (negative) {
        if (Failure failure = take_keyword(reader, cursor, "for")) return failure;
    }
    if (negative || eat_keyword(reader, cursor, "for")) {
        if (Failure failure = read_type(reader, cursor)) return failure;
    }
    if (Failure failure = read_item_where_clause(reader, cursor)) return failure;
    return nested_read_item_list(reader, cursor, ItemContext::Impl);
}

// `unsafe? mod NAME;` or `unsafe? mod NAME { … }`.
Failure nested_read_module(Reader& reader, Cursor& cursor) {
    eat_keyword(reader, cursor, "unsafe");
    if (Failure failure = take_keyword(reader, cursor, "mod")) return failure;
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    Expected expected;
    if (expected.test(peek_punctuation(cursor, ";"), names::semicolon)) return take_punctuation(reader, cursor, ";");
    if (!expected.test(cursor.peek_group(Delimiter::Brace), messages::names::curly_braces)) {
        return expected.error(cursor);
    }
    return nested_read_item_list(reader, cursor, ItemContext::Module);
}

// `unsafe? extern "abi"? { … }`.
Failure nested_read_extern_block(Reader& reader, Cursor& cursor) {
    eat_keyword(reader, cursor, "unsafe");
    reader.keyword(cursor.bump().as_ident());
    if (nested_is_abi(cursor.peek())) reader.copy(cursor.bump());
    return nested_read_item_list(reader, cursor, ItemContext::ExternBlock);
}

// After `unsafe` outside traits, impls and `extern` blocks.
Failure nested_read_after_unsafe(Reader& reader, Cursor& cursor, ItemContext context) {
    std::optional<TokenTree> second = cursor.peek_second();
    if (second && second->is_ident("impl")) return nested_read_impl(reader, cursor);
    if (second && (second->is_ident("trait") || second->is_ident("auto"))) return nested_read_trait(reader, cursor);
    if (second && second->is_ident("mod")) return nested_read_module(reader, cursor);
    if (second && second->is_ident("extern") && nested_is_extern_block(cursor, 1)) {
        return nested_read_extern_block(reader, cursor);
    }
    return nested_read_function(reader, cursor, context);
}

Failure nested_read_after_extern(Reader& reader, Cursor& cursor, ItemContext context) {
    if (nested_is_ident_ahead(cursor, 1, "crate")) return read_extern_crate(reader, cursor);
    if (nested_is_extern_block(cursor, 0)) return nested_read_extern_block(reader, cursor);
    return nested_read_function(reader, cursor, context);
}

// The item kinds every context allows in the one order of the choice:
// functions and constants, then (where allowed) statics and type aliases.
// Sets `done` when one of them applied.
Failure nested_read_common_kind(Reader& reader, Cursor& cursor, ItemContext context, Expected& expected,
                                bool& done) {
    bool free = context == ItemContext::Block || context == ItemContext::Module;
    bool foreign = context == ItemContext::ExternBlock;
    done = true;
    if (expected.test(cursor.peek_ident("const"), messages::names::const_keyword)) {
        if (foreign || nested_const_begins_function(cursor)) return nested_read_function(reader, cursor, context);
        return nested_read_const(reader, cursor, context);
    }
    if (expected.test(cursor.peek_ident("async"), names::async_keyword)) {
        return nested_read_function(reader, cursor, context);
    }
    if (expected.test(cursor.peek_ident("unsafe"), names::unsafe_keyword)) {
        if (free) return nested_read_after_unsafe(reader, cursor, context);
        if (foreign && nested_is_ident_ahead(cursor, 1, "static")) return nested_read_static(reader, cursor, context);
        return nested_read_function(reader, cursor, context);
    }
    if (foreign && expected.test(cursor.peek_ident("safe"), names::safe_keyword)) {
        if (nested_is_ident_ahead(cursor, 1, "static")) return nested_read_static(reader, cursor, context);
        return nested_read_function(reader, cursor, context);
    }
    if (expected.test(cursor.peek_ident("extern"), names::extern_keyword)) {
        if (free) return nested_read_after_extern(reader, cursor, context);
        return nested_read_function(reader, cursor, context);
    }
    if (expected.test(cursor.peek_ident("fn"), names::fn_keyword)) return nested_read_function(reader, cursor, context);
    if ((free || foreign) && expected.test(cursor.peek_ident("static"), names::static_keyword)) {
        return nested_read_static(reader, cursor, context);
    }
    if (expected.test(cursor.peek_ident("type"), names::type_keyword)) {
        return nested_read_type_alias(reader, cursor, context);
    }
    done = false;
    return std::nullopt;
}

// The item kinds only modules and bodies hold. Sets `done` when one applied.
Failure nested_read_free_kind(Reader& reader, Cursor& cursor, Expected& expected, bool& done) {
    done = true;
    if (expected.test(cursor.peek_ident("struct"), names::struct_keyword)) return read_struct(reader, cursor);
    if (expected.test(cursor.peek_ident("enum"), names::enum_keyword)) return read_enum(reader, cursor);
    Cursor after_first = cursor;
    if (!after_first.at_end()) after_first.bump();
    if (expected.test(cursor.peek_ident("union") && peek_identifier(after_first), names::union_keyword)) {
        return read_union(reader, cursor);
    }
    if (expected.test(cursor.peek_ident("trait"), names::trait_keyword)) return nested_read_trait(reader, cursor);
    if (expected.test(cursor.peek_ident("auto") && after_first.peek_ident("trait"), names::auto_keyword)) {
        return nested_read_trait(reader, cursor);
    }
    if (expected.test(cursor.peek_ident("impl"), names::impl_keyword)) return nested_read_impl(reader, cursor);
    if (expected.test(cursor.peek_ident("mod"), names::mod_keyword)) return nested_read_module(reader, cursor);
    if (expected.test(cursor.peek_ident("use"), names::use_keyword)) return read_use_declaration(reader, cursor);
    if (expected.test(nested_is_macro_rules(cursor), names::macro_rules_keyword)) {
        return nested_read_macro_rules(reader, cursor);
    }
    done = false;
    return std::nullopt;
}

// `default` before an associated item (specialisation), unless it names a
// macro.
void nested_eat_default(Reader& reader, Cursor& cursor) {
    std::optional<TokenTree> second = cursor.peek_second();
    if (cursor.peek_ident("default") && second && second->is_ident()) reader.keyword(cursor.bump().as_ident());
}

}  // namespace

bool can_begin_item(const Cursor& cursor) {
    std::optional<TokenTree> first = cursor.peek();
    if (!first || !first->is_ident()) return false;
    if (is_ident_in(*first, ITEM_KEYWORDS)) return true;
    std::optional<TokenTree> second = cursor.peek_second();
    std::string_view word = first->as_ident().text();
    if (word == "const") return !nested_const_begins_expression(second);
    if (word == "static") return !(second && (second->is_punct('|') || second->is_ident("move")));
    if (word == "async") return second && is_ident_in(*second, AFTER_ASYNC_KEYWORDS);
    if (word == "unsafe") return second && is_ident_in(*second, AFTER_UNSAFE_KEYWORDS);
    if (word == "auto") return second && second->is_ident("trait");
    if (word == "union") {
        Cursor after = cursor;
        after.bump();
        return peek_identifier(after);
    }
    return word == "macro_rules" && nested_is_macro_rules(cursor);
}

Failure read_nested_item(Reader& reader, Cursor& cursor, ItemContext context) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    Result<Visibility> visibility = read_visibility(reader, cursor);
    if (!visibility) return std::move(visibility.error());
    emit_visibility(reader.tape, *visibility);
    bool associated = context == ItemContext::Trait || context == ItemContext::Impl;
    uint32_t before_default = reader.position();
    if (associated) nested_eat_default(reader, cursor);

    Expected expected;
    bool done = false;
    Failure failure = nested_read_common_kind(reader, cursor, context, expected, done);
    if (done) return failure;
    if (context == ItemContext::Block || context == ItemContext::Module) {
        failure = nested_read_free_kind(reader, cursor, expected, done);
        if (done) return failure;
    }
    // Macro invocations take no visibility or `default`; in bodies they are
    // statements, which the statement reader reads.
    bool plain = visibility->kind == Visibility::Kind::Inherited && reader.position() == before_default;
    if (context != ItemContext::Block && plain && nested_peek_macro_path(cursor, expected)) {
        return nested_read_macro_invocation(reader, cursor);
    }
    return expected.error(cursor);
}

}  // namespace corresponds
