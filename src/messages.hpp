// Every message text and expectation name the reader and the argument reader
// give. Composed messages are built by the helpers at the end.
#pragma once

#include <string_view>

#include "containers.hpp"

namespace corresponds::messages {

inline constexpr std::string_view unexpected_end_prefix = "unexpected end of input, ";
inline constexpr std::string_view unexpected_token = "unexpected token";
inline constexpr std::string_view expected_identifier = "expected identifier";
inline constexpr std::string_view expected_path_segment = "expected path segment after `::`";
inline constexpr std::string_view attribute_inside_attribute =
    "unexpected attribute inside of attribute";
inline constexpr std::string_view expected_expression = "expected expression";
inline constexpr std::string_view unexpected_end = "unexpected end of input";
inline constexpr std::string_view expected_semicolon = "unexpected token, expected `;`";
inline constexpr std::string_view receiver_not_first = "unexpected method receiver";
inline constexpr std::string_view second_receiver = "unexpected second method receiver";
inline constexpr std::string_view expected_loop_or_block = "expected loop or block expression";
inline constexpr std::string_view expected_comma_or_semicolon = "expected `,` or `;`";
inline constexpr std::string_view expected_delimiter = "expected delimiter";
inline constexpr std::string_view impl_needs_trait = "at least one trait must be specified";
inline constexpr std::string_view dyn_needs_trait = "at least one trait is required for an object type";
inline constexpr std::string_view expected_range_end = "expected range upper bound";
inline constexpr std::string_view range_in_slice =
    "range pattern is not allowed unparenthesized inside slice pattern";
inline constexpr std::string_view expected_field = "expected identifier or integer";
inline constexpr std::string_view suffixed_tuple_index = "expected unsuffixed integer";
inline constexpr std::string_view expected_lifetime = "expected lifetime";
inline constexpr std::string_view expected_literal = "expected literal";
// Our own limit on nesting, so that no input exhausts the stack.
inline constexpr std::string_view nesting_too_deep = "this item is nested too deeply";

// "casts cannot be followed by " + what follows the cast.
inline constexpr std::string_view cast_followed_prefix = "casts cannot be followed by ";
namespace after_cast {
inline constexpr std::string_view call = "a function call";
inline constexpr std::string_view index = "indexing";
inline constexpr std::string_view question = "`?`";
inline constexpr std::string_view await = "`.await`";
inline constexpr std::string_view method_call = "a method call";
inline constexpr std::string_view field = "a field access";
}  // namespace after_cast

// Names of what a reading rule expected, for "expected NAME".
namespace names {
inline constexpr std::string_view identifier = "identifier";
inline constexpr std::string_view lifetime = "lifetime";
inline constexpr std::string_view literal = "literal";
inline constexpr std::string_view string_literal = "string literal";
inline constexpr std::string_view parentheses = "parentheses";
inline constexpr std::string_view curly_braces = "curly braces";
inline constexpr std::string_view square_brackets = "square brackets";
inline constexpr std::string_view const_keyword = "`const`";
inline constexpr std::string_view for_keyword = "`for`";
inline constexpr std::string_view fn_keyword = "`fn`";
inline constexpr std::string_view unsafe_keyword = "`unsafe`";
inline constexpr std::string_view extern_keyword = "`extern`";
inline constexpr std::string_view path_separator = "`::`";
inline constexpr std::string_view less_than = "`<`";
inline constexpr std::string_view dyn_keyword = "`dyn`";
inline constexpr std::string_view star = "`*`";
inline constexpr std::string_view ampersand = "`&`";
inline constexpr std::string_view bang = "`!`";
inline constexpr std::string_view impl_keyword = "`impl`";
inline constexpr std::string_view underscore = "`_`";
inline constexpr std::string_view mut_keyword = "`mut`";
inline constexpr std::string_view use_keyword = "`use`";
inline constexpr std::string_view question = "`?`";
inline constexpr std::string_view minus = "`-`";
inline constexpr std::string_view ref_keyword = "`ref`";
inline constexpr std::string_view dot_dot = "`..`";
inline constexpr std::string_view self_keyword = "`self`";
inline constexpr std::string_view self_type_keyword = "`Self`";
inline constexpr std::string_view super_keyword = "`super`";
inline constexpr std::string_view crate_keyword = "`crate`";
// Nested items.
inline constexpr std::string_view async_keyword = "`async`";
inline constexpr std::string_view safe_keyword = "`safe`";
inline constexpr std::string_view static_keyword = "`static`";
inline constexpr std::string_view type_keyword = "`type`";
inline constexpr std::string_view struct_keyword = "`struct`";
inline constexpr std::string_view enum_keyword = "`enum`";
inline constexpr std::string_view union_keyword = "`union`";
inline constexpr std::string_view trait_keyword = "`trait`";
inline constexpr std::string_view auto_keyword = "`auto`";
inline constexpr std::string_view mod_keyword = "`mod`";
inline constexpr std::string_view macro_rules_keyword = "`macro_rules`";
inline constexpr std::string_view equals = "`=`";
inline constexpr std::string_view semicolon = "`;`";
}  // namespace names

// "expected " + name.
inline Text expected(std::string_view name) {
    Text text("expected ");
    text.append(name);
    return text;
}

// A keyword or punctuation as an expectation name: its text in back quotes.
inline Text quoted(std::string_view code) {
    Text text("`");
    text.append(code);
    text.push_back('`');
    return text;
}

// "casts cannot be followed by a function call" and the like.
inline Text cast_followed_by(std::string_view what) {
    Text text(cast_followed_prefix);
    text.append(what);
    return text;
}

// "expected identifier, found keyword `WORD`".
inline Text found_keyword(std::string_view word) {
    Text text("expected identifier, found keyword ");
    text.append(quoted(word));
    return text;
}

}  // namespace corresponds::messages

// Patterns.
namespace corresponds::messages {

// `&` (or `&&`) directly before a range with `..` or `..=`.
inline constexpr std::string_view ambiguous_range_pattern = "the range pattern here has ambiguous interpretation";
// An inline `const` block where a pattern or a range's bound stands.
inline constexpr std::string_view const_block_pattern = "const blocks cannot be used as patterns";

}  // namespace corresponds::messages

// corresponds-expand: the crate's module files and the C library's names.
namespace corresponds::messages::preview {

inline constexpr std::string_view module_not_found = "file not found for module ";  // + `NAME`
inline constexpr std::string_view module_create = "; create file ";                // + "A" or "B"
inline constexpr std::string_view module_found_twice = "file for module ";          // + `NAME` found at both …
inline constexpr std::string_view module_in_block =
    "cannot declare a file module inside a block unless it has a path attribute";
inline constexpr std::string_view cannot_read = "couldn't read ";  // + "FILE"
inline constexpr std::string_view circular_modules = "circular modules: ";
// A binding whose C name the library given by --symbols does not have.
inline constexpr std::string_view not_in_library = "the C library has no function ";  // + `NAME`
inline constexpr std::string_view dead_link = "; its manual link leads nowhere";

}  // namespace corresponds::messages::preview
