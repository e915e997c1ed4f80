// Character classes of Rust's standard library, from generated tables
// (tools/generate_unicode_tables.rs).
#pragma once

namespace corresponds::standalone {

// Rust's notion of printable: false for controls, format characters,
// separators other than the space, private use and unassigned code points.
bool is_printable(char32_t c);

// Whether `char::escape_debug` writes `c` as `\u{…}` (unless it has a
// shorter escape such as `\n`): not printable, or a grapheme extender.
bool is_debug_escaped(char32_t c);

}  // namespace corresponds::standalone
