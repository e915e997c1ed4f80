// Unicode properties of identifiers and their NFC form, as rustc reads
// identifiers, from generated tables (tools/generate_identifier_tables.py).
#pragma once

#include <string>
#include <string_view>

namespace corresponds::standalone {

// XID_Start and XID_Continue; `_` is neither (rustc adds it to the start).
bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);

// The Emoji property, for characters beyond ASCII (false for ASCII).
bool is_emoji(char32_t c);

// Whether the text is surely in NFC by the quick check: all ASCII, or no
// character that may change and combining marks in canonical order.
bool is_quick_nfc(std::string_view utf8);

// The NFC form of the text: canonical decomposition (Hangul syllables
// included), canonical ordering, then canonical composition. The text itself
// when the quick check passes. An ill-formed sequence reads as U+FFFD.
std::string to_nfc(std::string_view utf8);

}  // namespace corresponds::standalone
