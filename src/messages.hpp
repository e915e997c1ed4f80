// Every message text and expectation name the reader and the argument reader
// give. Composed messages are built by the helpers at the end.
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
inline constexpr Str typed_shorthand_self = "type not allowed for shorthand `self` parameter";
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

// corresponds-expand: the crate's module files and the C library's names.
namespace corresponds::messages::preview {

inline constexpr Str module_not_found = "file not found for module ";  // + `NAME`
inline constexpr Str module_create = "; create file ";                // + "A" or "B"
inline constexpr Str module_found_twice = "file for module ";          // + `NAME` found at both …
inline constexpr Str module_in_block =
    "cannot declare a file module inside a block unless it has a path attribute";
inline constexpr Str cannot_read = "couldn't read ";  // + `FILE`: REASON (os error N)
inline constexpr Str circular_modules = "circular modules: ";  // + FILE -> … -> FILE
inline constexpr Str recursive_include = "recursion limit reached while expanding `include!`";
// Why a file is not read (after "couldn't read `FILE`: "): only regular
// files are sources or symbol lists, and none past the size limit.
inline constexpr Str fifo_file = "it is a FIFO (named pipe), not a regular file";
inline constexpr Str character_device_file = "it is a character device, not a regular file";
inline constexpr Str block_device_file = "it is a block device, not a regular file";
inline constexpr Str socket_file = "it is a socket, not a regular file";
inline constexpr Str other_file = "it is not a regular file";
inline constexpr Str file_too_large = "it is larger than 1 GiB, the most that is read of one file";
inline constexpr Str out_of_memory_reading = "out of memory";
// What ends corresponds-expand when nothing else could go on (exit status 2).
inline constexpr Str tool_out_of_memory = "out of memory; the run was stopped";
inline constexpr Str tool_internal_error = "internal error, the run was stopped: ";  // + what
inline constexpr Str tool_internal_error_unknown = "internal error of an unknown kind; the run was stopped";
// A binding whose C name the library given by --symbols does not have.
inline constexpr Str not_in_library = "the C library has no function ";  // + `NAME`
inline constexpr Str dead_link = "; its manual link leads nowhere";
// A macro call at item level that the tool does not expand, whose tokens
// hold what would matter if it were.
inline constexpr Str unread_macro = " is not expanded without a compiler";  // `NAME!` + …
inline constexpr Str unread_module = ": the module `";                      // + NAME + …
inline constexpr Str unread_module_end = "` declared in it is not read";
inline constexpr Str unread_attribute = ": the bindings in it are not checked";
inline constexpr Str unread_attribute_too = "; the bindings in it are not checked";
// A module declared in a macro call's body whose file is not found: a note,
// since the macro may not keep the declaration.
inline constexpr Str module_in_macro = " (declared in `";  // MODULE ERROR + … + NAME! + …
inline constexpr Str module_in_macro_end = "`, which may not keep it)";
// rustc's own refusal of `#[corresponds = VALUE]`, before it expands it
// as if VALUE were in parentheses.
inline constexpr Str key_value_attribute = "key-value macro attributes are not supported";
// A --symbols source that holds no function names at all.
inline constexpr Str no_symbols = " holds no function names; every binding will be an error";  // FILE + …

}  // namespace corresponds::messages::preview

// cargo corresponds: the workspace cargo describes and the command line.
namespace corresponds::messages::cli {

inline constexpr Str malformed_metadata = "`cargo metadata` printed no workspace that can be read";
inline constexpr Str malformed_package = "`cargo metadata` describes a package without its name, id, manifest or targets";
inline constexpr Str malformed_target = "`cargo metadata` describes a target without its name, kind or root in package ";
inline constexpr Str unknown_edition_prefix = "unknown edition ";  // + `E` + " of target " + `T` + " in package " + `P`
inline constexpr Str unknown_edition_of = " of target ";
inline constexpr Str unknown_edition_in = " in package ";
inline constexpr Str no_package_prefix = "package ";  // + `NAME`
inline constexpr Str no_package_suffix = " is not a member of the workspace";
inline constexpr Str no_target_prefix = "no package selected has the ";  // + KIND " target " `NAME`

}  // namespace corresponds::messages::cli

// cargo corresponds: the programs it runs and what it reads.
namespace corresponds::messages::cli {

inline constexpr Str cannot_run = "cannot run ";  // + `PROGRAM`
inline constexpr Str cargo_hint = "; put cargo on PATH or set CARGO to its path";
inline constexpr Str nm_hint = "; install binutils for `nm`, or set NM to an nm program";
inline constexpr Str program_failed = " failed with exit status ";  // `PROGRAM` + … + N
inline constexpr Str metadata_not_json = "`cargo metadata` printed no JSON: ";  // + why
inline constexpr Str not_a_symbol_line = ": neither a name nor a line of nm output";
inline constexpr Str lists_no_functions = " lists no functions";  // FILE + …
inline constexpr Str no_binding_listed = "no binding is listed as ";  // + `PATH`
inline constexpr Str list_hint = "; `cargo corresponds list` shows the bindings' paths";
inline constexpr Str internal_error = "internal error in cargo corresponds: ";  // + what

}  // namespace corresponds::messages::cli
