#include "item/nested_item.hpp"

#include "compiler.hpp"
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

namespace nested_names = messages::names;

// The token `count` trees ahead, looking through invisible groups.
Opt<TokenTree> nested_peek_ahead(Cursor cursor, unsigned count) {
    for (unsigned i = 0; i < count && !cursor.at_end(); ++i) cursor.bump();
    return cursor.peek();
}

bool nested_is_ident_ahead(const Cursor& cursor, unsigned count, Str word) {
    Opt<TokenTree> tree = nested_peek_ahead(cursor, count);
    return tree && tree->is_ident(word);
}

// `extern`, an optional ABI string and a `Brace` group: an `extern` block.
bool nested_is_extern_block(const Cursor& cursor, unsigned extern_at) {
    Opt<TokenTree> next = nested_peek_ahead(cursor, extern_at + 1);
    if (is_string_literal(next)) next = nested_peek_ahead(cursor, extern_at + 2);
    return next && next->is_group(Delimiter::Brace);
}

// `const` begins a block (`const {`) or a closure (`const ||`, `const move`,
// `const static`) rather than an item when one of these follows it.
bool nested_const_begins_expression(const Opt<TokenTree>& second) {
    return second && (second->is_group(Delimiter::Brace) || second->is_punct('|') ||
                      second->is_ident("move") || second->is_ident("static"));
}

// `const` followed by the rest of a function's qualifiers or `fn`, rather
// than a constant's name.
bool nested_const_begins_function(const Cursor& cursor) {
    Opt<TokenTree> second = cursor.peek_second();
    return second && (second->is_ident("fn") || second->is_ident("async") || second->is_ident("unsafe") ||
                      second->is_ident("extern"));
}

// A `;` after arguments in parentheses or brackets; none after braces.
Failure nested_finish_macro(Reader& reader, Cursor& cursor, bool braces) {
    if (braces) return none;
    return take_punctuation(reader, cursor, ";");
}

// `path ! (…);`, `path ! […];` or `path ! {…}`, the arguments verbatim.
Failure nested_read_macro_invocation(Reader& reader, Cursor& cursor) {
    Result<Path> path = read_simple_path(cursor);
    if (!path) return path.error();
    write_simple_path(reader.tape, *path);
    Opt<TokenTree> arguments = cursor.peek_second();
    bool braces = arguments && arguments->is_group(Delimiter::Brace);
    if (Failure failure = read_macro_arguments(reader, cursor)) return failure;
    return nested_finish_macro(reader, cursor, braces);
}

// `macro_rules ! name` and its rules, kept verbatim.
Failure nested_read_macro_rules(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = take_punctuation(reader, cursor, "!")) return failure;
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    Opt<TokenTree> rules = cursor.peek();
    if (!rules || !rules->is_visible_group()) return cursor.error_here(messages::expected_delimiter);
    Group group = cursor.bump().as_group();
    reader.verbatim(group);
    return nested_finish_macro(reader, cursor, group.delimiter() == Delimiter::Brace);
}

// `macro_rules ! name`: otherwise `macro_rules` is the name of a macro.
bool nested_is_macro_rules(const Cursor& cursor) {
    Opt<TokenTree> bang = cursor.peek_second();
    Opt<TokenTree> name = nested_peek_ahead(cursor, 2);
    return cursor.peek_ident("macro_rules") && bang && bang->is_punct('!') && name && name->is_ident();
}

// Qualifiers in their one order, `fn`, and the rest of the function. A
// body may be left out anywhere: rustc reads `fn f();` in a body or an impl
// and refuses it only later, so the item is written back for it to do so.
// `safe` is a qualifier except at the start of a statement, where rustc
// reads it as a name.
Failure nested_read_function(Reader& reader, Cursor& cursor, ItemContext context) {
    eat_keyword(reader, cursor, "const");
    eat_keyword(reader, cursor, "async");
    if (!eat_keyword(reader, cursor, "unsafe") && context != ItemContext::Block) eat_keyword(reader, cursor, "safe");
    if (eat_keyword(reader, cursor, "extern") && is_string_literal(cursor.peek())) reader.copy(cursor.bump());
    if (Failure failure = take_keyword(reader, cursor, "fn")) return failure;
    return read_function_rest(reader, cursor, FunctionBody::Optional);
}

// `= value` then `;`, or `;` alone: rustc reads a constant, static or type
// alias without its value anywhere and refuses it later where it needs one.
Failure nested_read_value(Reader& reader, Cursor& cursor, Failure (*read_value)(Reader&, Cursor&)) {
    if (peek_punctuation(cursor, "=")) {
        reader.punctuation(*expect_punctuation(cursor, "="));
        if (Failure failure = read_value(reader, cursor)) return failure;
    } else if (!peek_punctuation(cursor, ";")) {
        return Expected::none_of(cursor, {nested_names::equals, nested_names::semicolon});
    }
    return take_punctuation(reader, cursor, ";");
}

Failure nested_read_expression_value(Reader& reader, Cursor& cursor) { return read_expression(reader, cursor); }
// The aliased type and the where clause that may follow it.
Failure nested_read_aliased_type(Reader& reader, Cursor& cursor) {
    if (Failure failure = read_type(reader, cursor)) return failure;
    return read_item_where_clause(reader, cursor);
}

// `const NAME: Type = value;`, the name possibly `_`.
Failure nested_read_const(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    if (cursor.peek_ident("_")) {
        reader.keyword(cursor.bump().as_ident());
    } else if (Failure failure = take_identifier(reader, cursor)) {
        return failure;
    }
    if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
    if (Failure failure = read_type(reader, cursor)) return failure;
    return nested_read_value(reader, cursor, nested_read_expression_value);
}

// `unsafe? static mut? NAME: Type = value;`, `safe` first too except at the
// start of a statement.
Failure nested_read_static(Reader& reader, Cursor& cursor, ItemContext context) {
    if (!eat_keyword(reader, cursor, "unsafe") && context != ItemContext::Block) eat_keyword(reader, cursor, "safe");
    if (Failure failure = take_keyword(reader, cursor, "static")) return failure;
    eat_keyword(reader, cursor, "mut");
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
    if (Failure failure = read_type(reader, cursor)) return failure;
    return nested_read_value(reader, cursor, nested_read_expression_value);
}

// `: Bounds` after a name, when a single `:` follows.
Failure nested_read_colon_bounds(Reader& reader, Cursor& cursor) {
    if (!peek_punctuation(cursor, ":") || peek_punctuation(cursor, "::")) return none;
    reader.punctuation(*expect_punctuation(cursor, ":"));
    return read_type_bounds(reader, cursor);
}

// `type NAME<…>: Bounds where … = Type where …;`.
Failure nested_read_type_alias(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (Failure failure = read_item_generics(reader, cursor)) return failure;
    if (Failure failure = nested_read_colon_bounds(reader, cursor)) return failure;
    if (Failure failure = read_item_where_clause(reader, cursor)) return failure;
    return nested_read_value(reader, cursor, nested_read_aliased_type);
}

// `{`, inner attributes, items of `context`, `}`.
Failure nested_read_item_list(Reader& reader, Cursor& cursor, ItemContext context) {
    Result<Cursor> entered = enter_group(reader, cursor, Delimiter::Brace);
    if (!entered) return entered.error();
    Cursor& contents = *entered;
    if (Failure failure = read_inner_attributes(reader, contents)) return failure;
    while (!contents.at_end()) {
        if (Failure failure = read_outer_attributes(reader, contents)) return failure;
        if (Failure failure = read_nested_item(reader, contents, context)) return failure;
    }
    leave_group(reader, contents);
    return none;
}

// A trait alias after its name and generics: `= Bounds where …;`, which
// rustc reads and then refuses unless the feature is enabled.
Failure nested_read_trait_alias(Reader& reader, Cursor& cursor) {
    reader.punctuation(*expect_punctuation(cursor, "="));
    if (Failure failure = read_type_bounds(reader, cursor)) return failure;
    if (Failure failure = read_item_where_clause(reader, cursor)) return failure;
    return take_punctuation(reader, cursor, ";");
}

// `unsafe? auto? trait NAME<…>: Bounds where … { … }`.
Failure nested_read_trait(Reader& reader, Cursor& cursor) {
    eat_keyword(reader, cursor, "unsafe");
    eat_keyword(reader, cursor, "auto");
    if (Failure failure = take_keyword(reader, cursor, "trait")) return failure;
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (Failure failure = read_item_generics(reader, cursor)) return failure;
    if (peek_punctuation(cursor, "=")) return nested_read_trait_alias(reader, cursor);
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
    Opt<TokenTree> first = inside.peek();
    if (!first || first->is_punct('>') || first->is_punct('#') || first->is_ident("const") || peek_lifetime(inside)) {
        return true;
    }
    if (!first->is_ident()) return false;
    inside.bump();
    Opt<TokenTree> second = inside.peek();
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
    if (peek_punctuation(cursor, ";")) return take_punctuation(reader, cursor, ";");
    if (!cursor.peek_group(Delimiter::Brace)) {
        return Expected::none_of(cursor, {nested_names::semicolon, messages::names::curly_braces});
    }
    return nested_read_item_list(reader, cursor, ItemContext::Module);
}

// `unsafe? extern "abi"? { … }`.
Failure nested_read_extern_block(Reader& reader, Cursor& cursor) {
    eat_keyword(reader, cursor, "unsafe");
    reader.keyword(cursor.bump().as_ident());
    if (is_string_literal(cursor.peek())) reader.copy(cursor.bump());
    return nested_read_item_list(reader, cursor, ItemContext::ExternBlock);
}

// What an item is, told from its first tokens before any of it is read.
enum class NestedKind {
    None, Function, Const, Static, TypeAlias, Struct, Enum, Union, Trait, Impl, Module,
    ExternBlock, ExternCrate, Use, MacroRules, Macro,
};

// A test of the choice between item kinds: records `name` for the message
// when it fails and a collector is given.
bool nested_test(Expected* expected, bool applies, Str name) {
    if (!applies && expected) expected->add(name);
    return applies;
}

// `safe` before `fn`, `extern` or `static`; otherwise it is a name, as of
// a macro.
bool nested_is_safe_qualifier(const Cursor& cursor) {
    Opt<TokenTree> second = cursor.peek_second();
    return cursor.peek_ident("safe") && second &&
           (second->is_ident("fn") || second->is_ident("extern") || second->is_ident("static"));
}

// `async` before a function; on edition 2015, where it is also an
// identifier (the path of a macro, `async! {}`), only before what may follow
// it in a function's qualifiers.
bool nested_peek_async_qualifier(const Cursor& cursor) {
    if (!cursor.peek_ident("async")) return false;
    Opt<TokenTree> second = cursor.peek_second();
    return !cursor.edition_2015() || (second && is_ident_in(*second, AFTER_ASYNC_KEYWORDS));
}

// After `unsafe` in a module or body.
NestedKind nested_kind_after_unsafe(const Cursor& cursor) {
    Opt<TokenTree> second = cursor.peek_second();
    if (!second) return NestedKind::Function;
    if (second->is_ident("impl")) return NestedKind::Impl;
    if (second->is_ident("trait") || second->is_ident("auto")) return NestedKind::Trait;
    if (second->is_ident("mod")) return NestedKind::Module;
    if (second->is_ident("static")) return NestedKind::Static;
    if (second->is_ident("extern") && nested_is_extern_block(cursor, 1)) return NestedKind::ExternBlock;
    return NestedKind::Function;
}

// After `extern` in a module or body.
NestedKind nested_kind_after_extern(const Cursor& cursor) {
    if (nested_is_ident_ahead(cursor, 1, "crate")) return NestedKind::ExternCrate;
    if (nested_is_extern_block(cursor, 0)) return NestedKind::ExternBlock;
    return NestedKind::Function;
}

// The kinds every context allows, in the one order of the choice: functions
// and constants, then (where allowed) statics and type aliases.
NestedKind nested_common_kind(const Cursor& cursor, ItemContext context, Expected* expected) {
    bool free = context == ItemContext::Block || context == ItemContext::Module;
    bool foreign = context == ItemContext::ExternBlock;
    if (nested_test(expected, cursor.peek_ident("const"), messages::names::const_keyword)) {
        return foreign || nested_const_begins_function(cursor) ? NestedKind::Function : NestedKind::Const;
    }
    if (nested_test(expected, nested_peek_async_qualifier(cursor), nested_names::async_keyword)) {
        return NestedKind::Function;
    }
    if (nested_test(expected, cursor.peek_ident("unsafe"), nested_names::unsafe_keyword)) {
        if (free) return nested_kind_after_unsafe(cursor);
        return foreign && nested_is_ident_ahead(cursor, 1, "static") ? NestedKind::Static : NestedKind::Function;
    }
    if (context != ItemContext::Block &&
        nested_test(expected, nested_is_safe_qualifier(cursor), nested_names::safe_keyword)) {
        return nested_is_ident_ahead(cursor, 1, "static") ? NestedKind::Static : NestedKind::Function;
    }
    if (nested_test(expected, cursor.peek_ident("extern"), nested_names::extern_keyword)) {
        return free ? nested_kind_after_extern(cursor) : NestedKind::Function;
    }
    if (nested_test(expected, cursor.peek_ident("fn"), nested_names::fn_keyword)) return NestedKind::Function;
    if ((free || foreign) && nested_test(expected, cursor.peek_ident("static"), nested_names::static_keyword)) {
        return NestedKind::Static;
    }
    if (nested_test(expected, cursor.peek_ident("type"), nested_names::type_keyword)) return NestedKind::TypeAlias;
    return NestedKind::None;
}

// The kinds only modules and bodies hold.
NestedKind nested_free_kind(const Cursor& cursor, Expected* expected) {
    Cursor after_first = cursor;
    if (!after_first.at_end()) after_first.bump();
    if (nested_test(expected, cursor.peek_ident("struct"), nested_names::struct_keyword)) return NestedKind::Struct;
    if (nested_test(expected, cursor.peek_ident("enum"), nested_names::enum_keyword)) return NestedKind::Enum;
    if (nested_test(expected, cursor.peek_ident("union") && peek_identifier(after_first), nested_names::union_keyword)) {
        return NestedKind::Union;
    }
    if (nested_test(expected, cursor.peek_ident("trait"), nested_names::trait_keyword)) return NestedKind::Trait;
    if (nested_test(expected, cursor.peek_ident("auto") && after_first.peek_ident("trait"), nested_names::auto_keyword)) {
        return NestedKind::Trait;
    }
    if (nested_test(expected, cursor.peek_ident("impl"), nested_names::impl_keyword)) return NestedKind::Impl;
    if (nested_test(expected, cursor.peek_ident("mod"), nested_names::mod_keyword)) return NestedKind::Module;
    if (nested_test(expected, cursor.peek_ident("use"), nested_names::use_keyword)) return NestedKind::Use;
    if (nested_test(expected, nested_is_macro_rules(cursor), nested_names::macro_rules_keyword)) {
        return NestedKind::MacroRules;
    }
    return NestedKind::None;
}

// An item macro invocation's path: not after a visibility or `default`, and
// not in bodies, where the statement reader reads macro invocations.
NestedKind nested_macro_kind(const Cursor& cursor, ItemContext context, bool plain, Expected* expected) {
    if (context == ItemContext::Block || !plain) return NestedKind::None;
    Opt<TokenTree> next = cursor.peek();
    bool keyword_segment = next && is_ident_in(*next, PATH_SEGMENT_KEYWORDS);
    if (nested_test(expected, peek_identifier(cursor) || keyword_segment, messages::names::identifier) ||
        nested_test(expected, peek_punctuation(cursor, "::"), nested_names::path_separator)) {
        return NestedKind::Macro;
    }
    return NestedKind::None;
}

NestedKind nested_kind(const Cursor& cursor, ItemContext context, bool plain, Expected* expected) {
    NestedKind kind = nested_common_kind(cursor, context, expected);
    if (kind == NestedKind::None && (context == ItemContext::Block || context == ItemContext::Module)) {
        kind = nested_free_kind(cursor, expected);
    }
    if (kind == NestedKind::None) kind = nested_macro_kind(cursor, context, plain, expected);
    return kind;
}

// The choice message of a position where no item kind applies; kept out of
// the reading frames, which every level of nested items repeats.
CORRESPONDS_NOINLINE Diagnostic nested_kind_error(const Cursor& cursor, ItemContext context, bool plain) {
    Expected expected;
    nested_kind(cursor, context, plain, &expected);
    return expected.error(cursor);
}

Failure nested_read_kind(Reader& reader, Cursor& cursor, ItemContext context, bool plain, NestedKind kind) {
    switch (kind) {
        case NestedKind::Function: return nested_read_function(reader, cursor, context);
        case NestedKind::Const: return nested_read_const(reader, cursor);
        case NestedKind::Static: return nested_read_static(reader, cursor, context);
        case NestedKind::TypeAlias: return nested_read_type_alias(reader, cursor);
        case NestedKind::Struct: return read_struct(reader, cursor);
        case NestedKind::Enum: return read_enum(reader, cursor);
        case NestedKind::Union: return read_union(reader, cursor);
        case NestedKind::Trait: return nested_read_trait(reader, cursor);
        case NestedKind::Impl: return nested_read_impl(reader, cursor);
        case NestedKind::Module: return nested_read_module(reader, cursor);
        case NestedKind::ExternBlock: return nested_read_extern_block(reader, cursor);
        case NestedKind::ExternCrate: return read_extern_crate(reader, cursor);
        case NestedKind::Use: return read_use_declaration(reader, cursor);
        case NestedKind::MacroRules: return nested_read_macro_rules(reader, cursor);
        case NestedKind::Macro: return nested_read_macro_invocation(reader, cursor);
        case NestedKind::None: break;
    }
    return nested_kind_error(cursor, context, plain);
}

// The visibility, written; `plain` tells whether there was none.
CORRESPONDS_NOINLINE Failure nested_read_visibility(Reader& reader, Cursor& cursor, bool& plain) {
    Result<Visibility> visibility = read_visibility(reader, cursor);
    if (!visibility) return visibility.error();
    emit_visibility(reader.tape, *visibility);
    plain = visibility->kind == Visibility::Kind::Inherited;
    return none;
}

// `default` before an associated item (specialisation), unless it names a
// macro.
bool nested_eat_default(Reader& reader, Cursor& cursor) {
    Opt<TokenTree> second = cursor.peek_second();
    if (!cursor.peek_ident("default") || !second || !second->is_ident()) return false;
    reader.keyword(cursor.bump().as_ident());
    return true;
}

}  // namespace

bool can_begin_item(const Cursor& cursor) {
    Opt<TokenTree> first = cursor.peek();
    if (!first || !first->is_ident()) return false;
    if (is_ident_in(*first, ITEM_KEYWORDS)) return true;
    Opt<TokenTree> second = cursor.peek_second();
    Str word = first->as_ident().text();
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
    bool plain = true;
    if (Failure failure = nested_read_visibility(reader, cursor, plain)) return failure;
    if ((context == ItemContext::Trait || context == ItemContext::Impl) && nested_eat_default(reader, cursor)) {
        plain = false;
    }
    return nested_read_kind(reader, cursor, context, plain, nested_kind(cursor, context, plain, nullptr));
}

}  // namespace corresponds
