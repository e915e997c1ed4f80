// Every message text and expectation name the reader and the argument reader
// give. Composed messages are built by the helpers at the end.
#pragma once

#include <string>
#include <string_view>

namespace corresponds::messages {

inline constexpr std::string_view unexpected_end_prefix = "unexpected end of input, ";
inline constexpr std::string_view unexpected_token = "unexpected token";
inline constexpr std::string_view expected_identifier = "expected identifier";
inline constexpr std::string_view expected_path_segment = "expected path segment after `::`";
inline constexpr std::string_view attribute_inside_attribute =
    "unexpected attribute inside of attribute";
inline constexpr std::string_view expected_expression = "expected expression";

// Names of what a reading rule expected, for "expected NAME".
namespace names {
inline constexpr std::string_view identifier = "identifier";
inline constexpr std::string_view lifetime = "lifetime";
inline constexpr std::string_view literal = "literal";
inline constexpr std::string_view string_literal = "string literal";
inline constexpr std::string_view parentheses = "parentheses";
inline constexpr std::string_view curly_braces = "curly braces";
inline constexpr std::string_view square_brackets = "square brackets";
}  // namespace names

// "expected " + name.
inline std::string expected(std::string_view name) {
    std::string text = "expected ";
    text.append(name);
    return text;
}

// A keyword or punctuation as an expectation name: its text in back quotes.
inline std::string quoted(std::string_view code) {
    std::string text = "`";
    text.append(code);
    text.push_back('`');
    return text;
}

// "expected identifier, found keyword `WORD`".
inline std::string found_keyword(std::string_view word) {
    std::string text = "expected identifier, found keyword ";
    text.append(quoted(word));
    return text;
}

}  // namespace corresponds::messages
