// Every message text the stand-alone host gives of its own: the crate walk's,
// corresponds-expand's and the symbol lists'. A message with values in it is
// one text with a `{}` for each, filled in order by the function beside it.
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
