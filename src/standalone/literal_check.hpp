// Checks the contents of quoted literals as rustc does before a macro sees them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corresponds::standalone {

enum class QuotedKind {
    Char,           // 'x'
    Byte,           // b'x'
    String,         // "x"
    ByteString,     // b"x"
    CString,        // c"x"
    RawString,      // r"x"
    RawByteString,  // br"x"
    RawCString,     // cr"x"
};

struct LiteralFault {
    std::string message;
    size_t offset = 0;  // of the offending text within the contents
    size_t length = 0;
    bool whole = false;  // the fault is the literal as a whole
};

// Checks `contents`, the text between the quotes, for the escapes and
// characters that a literal of `kind` may hold. A CR LF pair counts as a line
// feed; a lone CR is left to the caller.
std::optional<LiteralFault> check_literal_contents(QuotedKind kind, std::string_view contents);

}  // namespace corresponds::standalone
