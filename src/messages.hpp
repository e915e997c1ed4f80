// Every message text and expectation name the reader and the argument reader
// give. Composed messages are built by the helpers at the end. The hosts'
// own messages are theirs: standalone/messages.hpp and cli/messages.hpp.
#pragma once


#include "containers.hpp"

namespace corresponds::messages {

// A fault of the core itself, reported as the failed expansion it causes.
inline constexpr Str internal_error = "corresponds: internal error";
inline constexpr Str out_of_memory = "corresponds: out of memory";
inline constexpr Str unexpected_end_prefix = "unexpected end of input, ";
inline constexpr Str unexpected_token = "unexpected token";
inline constexpr Str expected_identifier = "expected identifier";
inline constexpr Str expected_path_segment = "expected path segment after `::`";
inline constexpr Str attribute_inside_attribute =
    "unexpected attribute inside of attribute";
inline constexpr Str expected_expression = "expected expression";
inline constexpr Str unexpected_end = "unexpected end of input";
inline constexpr Str expected_semicolon = "unexpected token, expected `;`";
inline constexpr Str receiver_not_first = "unexpected method receiver";
inline constexpr Str second_receiver = "unexpected second method receiver";
inline constexpr Str expected_loop_or_block = "expected loop or block expression";
inline constexpr Str expected_comma_or_semicolon = "expected `,` or `;`";
inline constexpr Str expected_delimiter = "expected delimiter";
inline constexpr Str impl_needs_trait = "at least one trait must be specified";
inline constexpr Str dyn_needs_trait = "at least one trait is required for an object type";
inline constexpr Str expected_range_end = "expected range upper bound";
inline constexpr Str range_in_slice =
    "range pattern is not allowed unparenthesized inside slice pattern";
inline constexpr Str expected_field = "expected identifier or integer";
inline constexpr Str suffixed_tuple_index = "expected unsuffixed integer";
inline constexpr Str expected_lifetime = "expected lifetime";
inline constexpr Str expected_literal = "expected literal";
// Our own limit on nesting, so that no input exhausts the stack.
inline constexpr Str nesting_too_deep = "this item is nested too deeply";

// "casts cannot be followed by " + what follows the cast.
inline constexpr Str cast_followed_prefix = "casts cannot be followed by ";
namespace after_cast {
inline constexpr Str call = "a function call";
inline constexpr Str index = "indexing";
inline constexpr Str question = "`?`";
inline constexpr Str await = "`.await`";
inline constexpr Str method_call = "a method call";
inline constexpr Str field = "a field access";
}  // namespace after_cast

// Names of what a reading rule expected, for "expected NAME".
namespace names {
inline constexpr Str identifier = "identifier";
inline constexpr Str lifetime = "lifetime";
inline constexpr Str literal = "literal";
inline constexpr Str string_literal = "string literal";
inline constexpr Str parentheses = "parentheses";
inline constexpr Str curly_braces = "curly braces";
inline constexpr Str square_brackets = "square brackets";
inline constexpr Str const_keyword = "`const`";
inline constexpr Str for_keyword = "`for`";
inline constexpr Str fn_keyword = "`fn`";
inline constexpr Str unsafe_keyword = "`unsafe`";
inline constexpr Str extern_keyword = "`extern`";
inline constexpr Str path_separator = "`::`";
inline constexpr Str less_than = "`<`";
inline constexpr Str dyn_keyword = "`dyn`";
inline constexpr Str star = "`*`";
inline constexpr Str ampersand = "`&`";
inline constexpr Str bang = "`!`";
inline constexpr Str impl_keyword = "`impl`";
inline constexpr Str underscore = "`_`";
inline constexpr Str mut_keyword = "`mut`";
inline constexpr Str use_keyword = "`use`";
inline constexpr Str question = "`?`";
inline constexpr Str minus = "`-`";
inline constexpr Str ref_keyword = "`ref`";
inline constexpr Str dot_dot = "`..`";
inline constexpr Str self_keyword = "`self`";
inline constexpr Str self_type_keyword = "`Self`";
inline constexpr Str super_keyword = "`super`";
inline constexpr Str crate_keyword = "`crate`";
// Nested items.
inline constexpr Str async_keyword = "`async`";
inline constexpr Str safe_keyword = "`safe`";
inline constexpr Str static_keyword = "`static`";
inline constexpr Str type_keyword = "`type`";
inline constexpr Str struct_keyword = "`struct`";
inline constexpr Str enum_keyword = "`enum`";
inline constexpr Str union_keyword = "`union`";
inline constexpr Str trait_keyword = "`trait`";
inline constexpr Str auto_keyword = "`auto`";
inline constexpr Str mod_keyword = "`mod`";
inline constexpr Str macro_rules_keyword = "`macro_rules`";
inline constexpr Str equals = "`=`";
inline constexpr Str semicolon = "`;`";
}  // namespace names

// "expected " + name.
inline Text expected(Str name) {
    Text text("expected ");
    text.append(name);
    return text;
}

// A keyword or punctuation as an expectation name: its text in back quotes.
inline Text quoted(Str code) {
    Text text("`");
    text.append(code);
    text.push_back('`');
    return text;
}

// "casts cannot be followed by a function call" and the like.
inline Text cast_followed_by(Str what) {
    Text text(cast_followed_prefix);
    text.append(what);
    return text;
}

// "expected identifier, found keyword `WORD`".
inline Text found_keyword(Str word) {
    Text text("expected identifier, found keyword ");
    text.append(quoted(word));
    return text;
}

}  // namespace corresponds::messages

// Patterns.
namespace corresponds::messages {

// `&` (or `&&`) directly before a range with `..` or `..=`.
inline constexpr Str ambiguous_range_pattern = "the range pattern here has ambiguous interpretation";
// An inline `const` block where a pattern or a range's bound stands.
inline constexpr Str const_block_pattern = "const blocks cannot be used as patterns";

}  // namespace corresponds::messages
