// Every message text the stand-alone host gives of its own: the lexer's, the
// crate walk's, corresponds-expand's and the symbol lists'. A message with
// values in it is one text with a `{}` for each, filled in order by the
// function beside it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace corresponds::messages::standalone {

// The text with each `{}` replaced by the next value, in order.
inline std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    const std::string_view* value = values.begin();
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "{}") == 0 && value != values.end()) {
            filled.append(*value++);
            ++at;
        } else {
            filled.push_back(text[at]);
        }
    }
    return filled;
}

// The lexer: rustc's words for source text that does not lex. CODE is the
// text as written, without its back quotes.
inline constexpr std::string_view source_too_large = "source text too large";
inline constexpr std::string_view invalid_utf8 = "stream did not contain valid UTF-8";
inline constexpr std::string_view unterminated_block_comment = "unterminated block comment";
inline constexpr std::string_view unterminated_block_doc_comment = "unterminated block doc-comment";
// CHARACTER is printable ASCII as it is, anything else as `\u{hex}`.
inline std::string unknown_start_of_token(std::string_view character) {
    return fill("unknown start of token: {}", {character});
}
inline std::string unclosed_delimiter(std::string_view code) { return fill("unclosed delimiter: `{}`", {code}); }
inline std::string unexpected_closing_delimiter(std::string_view code) {
    return fill("unexpected closing delimiter: `{}`", {code});
}
inline std::string mismatched_closing_delimiter(std::string_view code) {
    return fill("mismatched closing delimiter: `{}`", {code});
}
inline std::string unknown_prefix(std::string_view code) { return fill("prefix `{}` is unknown", {code}); }
inline constexpr std::string_view ferris_identifier = "Ferris cannot be used as an identifier";
inline std::string emoji_identifier(std::string_view code) {
    return fill("identifiers cannot contain emoji: `{}`", {code});
}
inline std::string reserved_raw_identifier(std::string_view name) {
    return fill("`{}` cannot be a raw identifier", {name});
}
inline std::string reserved_raw_lifetime(std::string_view name) { return fill("`{}` cannot be a raw lifetime", {name}); }
inline constexpr std::string_view lifetime_starts_with_number = "lifetimes cannot start with a number";

// Literals that end too early or are delimited wrongly.
inline constexpr std::string_view unterminated_character = "unterminated character literal";
inline constexpr std::string_view unterminated_byte = "unterminated byte constant";
inline constexpr std::string_view unterminated_string = "unterminated double quote string";
inline constexpr std::string_view unterminated_byte_string = "unterminated double quote byte string";
inline constexpr std::string_view unterminated_c_string = "unterminated C string";
inline constexpr std::string_view unterminated_raw_string = "unterminated raw string";
inline constexpr std::string_view raw_string_bad_delimiter =
    "found invalid character; only `#` is allowed in raw string delimitation";
inline constexpr std::string_view raw_string_too_many_hashes =
    "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols";
inline constexpr std::string_view reserved_multi_hash = "reserved multi-hash token is forbidden";
inline constexpr std::string_view invalid_string_literal = "invalid string literal";

// Numbers and suffixes.
inline constexpr std::string_view no_digits = "no valid digits found for number";
inline constexpr std::string_view exponent_without_digits = "expected at least one digit in exponent";
// BASE is "binary", "octal" or "hexadecimal".
inline std::string float_in_base(std::string_view base) { return fill("{} float literal is not supported", {base}); }
inline std::string invalid_digit(std::string_view base) { return fill("invalid digit for a base {} literal", {base}); }
inline constexpr std::string_view underscore_suffix = "underscore literal suffix is not allowed";

// What a literal holds.
inline constexpr std::string_view bare_cr_in_literal = "bare CR not allowed in literal";
inline constexpr std::string_view bare_cr_in_string = "bare CR not allowed in string, use `\\r` instead";
inline constexpr std::string_view bare_cr_in_raw_string = "bare CR not allowed in raw string";
inline constexpr std::string_view bare_cr_in_doc_comment = "bare CR not allowed in doc-comment";
inline constexpr std::string_view empty_character = "empty character literal";
inline constexpr std::string_view character_of_many_codepoints = "character literal may only contain one codepoint";
// CHARACTER is the character itself.
inline std::string must_be_escaped(std::string_view character) {
    return fill("character constant must be escaped: `{}`", {character});
}
// KIND is "byte literal", "byte string literal" or "raw byte string literal".
inline std::string non_ascii_in(std::string_view kind) { return fill("non-ASCII character in {}", {kind}); }
inline constexpr std::string_view nul_in_c_string = "null characters in C string literals are not supported";
inline constexpr std::string_view unterminated_escape = "unterminated escape";
inline std::string unknown_escape(std::string_view character) {
    return fill("unknown character escape: `{}`", {character});
}
inline constexpr std::string_view short_numeric_escape = "numeric character escape is too short";
inline std::string invalid_in_numeric_escape(std::string_view character) {
    return fill("invalid character in numeric character escape: `{}`", {character});
}
inline constexpr std::string_view hex_escape_out_of_range = "out of range hex escape";
inline constexpr std::string_view unicode_escape_in_bytes = "unicode escape in byte string";
inline constexpr std::string_view incorrect_unicode_escape = "incorrect unicode escape sequence";
inline constexpr std::string_view unterminated_unicode_escape = "unterminated unicode escape";
inline constexpr std::string_view unicode_escape_starts_with_underscore = "invalid start of unicode escape: `_`";
inline std::string invalid_in_unicode_escape(std::string_view character) {
    return fill("invalid character in unicode escape: `{}`", {character});
}
inline constexpr std::string_view overlong_unicode_escape = "overlong unicode escape";
inline constexpr std::string_view empty_unicode_escape = "empty unicode escape";
inline constexpr std::string_view invalid_unicode_escape = "invalid unicode character escape";

// The crate's module files.
inline std::string module_not_found(std::string_view name, std::string_view plain, std::string_view mod_rs) {
    return fill("file not found for module `{}`; create file \"{}\" or \"{}\"", {name, plain, mod_rs});
}
inline std::string module_found_twice(std::string_view name, std::string_view plain, std::string_view mod_rs) {
    return fill("file for module `{}` found at both \"{}\" and \"{}\"", {name, plain, mod_rs});
}
inline constexpr std::string_view module_in_block =
    "cannot declare a file module inside a block unless it has a path attribute";
// The chain as rustc words it: FILE -> … -> FILE.
inline std::string circular_modules(std::string_view chain) { return fill("circular modules: {}", {chain}); }
inline constexpr std::string_view recursive_include = "recursion limit reached while expanding `include!`";
inline std::string cannot_read(std::string_view file, std::string_view why) {
    return fill("couldn't read `{}`: {}", {file, why});
}
// A source file that is not UTF-8, in rustc's words (why it cannot be read
// is invalid_utf8): from standard input, and what it says of the first bad
// bytes (one, several, or a sequence that the file's end cuts short, by its
// offset).
inline constexpr std::string_view stdin_not_utf8 = "couldn't read from stdin, as it did not contain valid UTF-8";
inline std::string bad_byte(std::string_view value) { return fill("byte `{}` is not valid utf-8", {value}); }
inline std::string bad_bytes(std::string_view values) { return fill("bytes `[{}]` are not valid utf-8", {values}); }
inline std::string bad_byte_at(std::string_view offset) { return fill("invalid utf-8 at byte `{}`", {offset}); }

// A module declared in a macro call's body whose file is not found: a note,
// since the macro may not keep the declaration.
inline std::string module_in_macro(std::string_view module_error, std::string_view macros) {
    return fill("{} (declared in `{}`, which may not keep it)", {module_error, macros});
}

// Why a file is not read (the reason in cannot_read): only regular files are
// sources or symbol lists, and none past the size limit.
inline constexpr std::string_view fifo_file = "it is a FIFO (named pipe), not a regular file";
inline constexpr std::string_view character_device_file = "it is a character device, not a regular file";
inline constexpr std::string_view block_device_file = "it is a block device, not a regular file";
inline constexpr std::string_view socket_file = "it is a socket, not a regular file";
inline constexpr std::string_view other_file = "it is not a regular file";
inline constexpr std::string_view nul_in_file_name = "file name contained an unexpected NUL byte";
inline constexpr std::string_view file_too_large = "it is larger than 1 GiB, the most that is read of one file";
inline constexpr std::string_view out_of_memory_reading = "out of memory";

// What ends corresponds-expand when nothing else can go on (exit status 2).
inline constexpr std::string_view tool_out_of_memory = "corresponds-expand: out of memory; the run was stopped";
inline std::string tool_internal_error(std::string_view what) {
    return fill("corresponds-expand: internal error, the run was stopped: {}", {what});
}
inline constexpr std::string_view tool_internal_error_unknown =
    "corresponds-expand: internal error of an unknown kind; the run was stopped";

// rustc's own refusal of `#[corresponds = VALUE]`, before it expands it
// as if VALUE were in parentheses.
inline constexpr std::string_view key_value_attribute = "key-value macro attributes are not supported";

// A macro call at item level that the tool does not expand, whose tokens
// hold what would matter if it were: a module declared in it, bindings, or both.
inline std::string unread_macro(std::string_view macro, const std::string* module, bool bindings) {
    if (module && bindings) {
        return fill("`{}!` is not expanded without a compiler: the module `{}` declared in it is not read; "
                    "the bindings in it are not checked",
                    {macro, *module});
    }
    if (module) {
        return fill("`{}!` is not expanded without a compiler: the module `{}` declared in it is not read",
                    {macro, *module});
    }
    if (bindings) return fill("`{}!` is not expanded without a compiler: the bindings in it are not checked", {macro});
    return fill("`{}!` is not expanded without a compiler", {macro});
}

// corresponds-expand's command line.
inline constexpr std::string_view formats_exclusive = "--json and --list exclude each other";
inline constexpr std::string_view edition_values = "--edition takes 2015, 2018, 2021 or 2024";
inline constexpr std::string_view symbols_value = "--symbols takes a file";
inline std::string unexpected_argument(std::string_view argument) {
    return fill("unexpected argument {}", {argument});
}
inline constexpr std::string_view uncovered_needs_symbols = "--uncovered needs --symbols";
inline constexpr std::string_view all_needs_uncovered = "--all needs --uncovered";

// The C library's names (--symbols, or a library's nm output).
inline std::string not_in_library(std::string_view c_name) {
    return fill("the C library has no function `{}`; its manual link leads nowhere", {c_name});
}
inline std::string did_you_mean(std::string_view name) { return fill("did you mean `{}`?", {name}); }
inline std::string not_a_symbol_line(std::string_view file, std::string_view line) {
    return fill("{}:{}: neither a name nor a line of nm output", {file, line});
}
inline std::string no_symbols(std::string_view file) {
    return fill("{} holds no function names; every binding will be an error", {file});
}

// Warnings, which fail nothing unless they are denied.
inline std::string duplicate_attribute(std::string_view c_name) {
    return fill("`corresponds({})` is already on this function: its link would be shown twice", {c_name});
}
inline std::string missing_docs(std::string_view rust_path) {
    return fill("`{}` has no doc comment of its own: the lines the attribute adds keep `missing_docs` from saying so",
                {rust_path});
}

}  // namespace corresponds::messages::standalone
