// A source file that is not UTF-8, found and described as rustc reports it:
//
//     error: couldn't read `src/lib.rs`: stream did not contain valid UTF-8
//      --> src/lib.rs:2:7
//       |
//     2 | // caf� ok
//       |       ^ byte `233` is not valid utf-8
//
// rustc reads the file lossily to show it (each ill-formed sequence as
// U+FFFD), so lines and columns count the text read that way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "standalone/source.hpp"

namespace corresponds::standalone {

struct InvalidUtf8 {
    // An empty span at the first byte that is not UTF-8; its offset is the
    // byte's in the file.
    SourceSpan at;
    uint32_t length = 1;  // the bytes of the ill-formed sequence there
    // What rustc says of the bytes: `byte `233` is not valid utf-8`,
    // `bytes `[226, 130]` are not valid utf-8`, or for a sequence that the
    // file's end cuts short `invalid utf-8 at byte `16``.
    std::string label;
    // rustc's note where the bytes stand at the very start of a crate's
    // root (nothing but a byte order mark before them), which it gives no
    // span: `invalid utf-8 at byte `0``.
    std::string note;
    bool at_start = false;
};

std::optional<InvalidUtf8> find_invalid_utf8(std::string_view text);

}  // namespace corresponds::standalone
