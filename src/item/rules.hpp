// The reading rules every grammar area builds on: keywords, identifiers,
// punctuation, delimited groups, and the leftover mark of one read.
#pragma once

#include <cstdint>

#include "diagnostic.hpp"
#include "tokens.hpp"
#include "item/cursor.hpp"
#include "item/reader.hpp"

namespace corresponds {

// One to three punctuation characters read as one token, such as `::`.
struct Punctuation {
    Array<Punct, 3> chars;
    uint8_t length = 0;
};

// Marks the first token left in a finished group, unless a mark is set:
// looking into invisible groups, a visible group by its whole span.
void finish_group(Reader& reader, const Cursor& contents);

// An identifier with exactly this text, looking through invisible groups.
Result<Ident> expect_keyword(Cursor& cursor, Str word);

// An identifier that is no reserved word.
Result<Ident> expect_identifier(Cursor& cursor);
bool peek_identifier(const Cursor& cursor);

// Punct tokens spelling `chars`, each but the last with joint spacing.
// They may be the start of a longer token (`!` of `!=`), as where rustc
// splits a token (`>` of `>>`, `&` of `&&`).
bool peek_punctuation(const Cursor& cursor, Str chars);
Result<Punctuation> expect_punctuation(Cursor& cursor, Str chars);

// The punctuation token at the cursor as rustc's lexer joins characters:
// `!=`, `<-` and `..=` whole, one character where none joins (`!` before
// `-`); empty where no punctuation stands. Where rustc splits no token,
// what stands there is decided by this whole token.
struct PunctuationToken {
    Array<char, 3> chars{};
    uint8_t length = 0;
    Str text() const { return Str(chars.data(), length); }
};
PunctuationToken peek_punctuation_token(const Cursor& cursor);

// A group with this visible delimiter.
Result<Group> expect_group(Cursor& cursor, Delimiter delimiter);

// A string literal of any form, raw ones included (an ABI such as "C").
bool is_string_literal(const Opt<TokenTree>& tree);

// A lifetime: `'` joint with an identifier, as the host hands `'a` over.
bool peek_lifetime(const Cursor& cursor);

// The rules above, writing what they consume to the reader's tape.
Failure take_keyword(Reader& reader, Cursor& cursor, Str word);
Failure take_identifier(Reader& reader, Cursor& cursor);
Failure take_punctuation(Reader& reader, Cursor& cursor, Str chars);
// "expected lifetime" when there is none.
Failure take_lifetime(Reader& reader, Cursor& cursor);
// Consume and write only when present.
bool eat_keyword(Reader& reader, Cursor& cursor, Str word);
bool eat_punctuation(Reader& reader, Cursor& cursor, Str chars);

// Consumes a visible group and writes its opening; its contents are read
// with the returned cursor, and `leave_group` closes it.
Result<Cursor> enter_group(Reader& reader, Cursor& cursor, Delimiter delimiter);
// The same, keeping the group in `entered` for the record.
Result<Cursor> enter_group(Reader& reader, Cursor& cursor, Delimiter delimiter, Group& entered);
// Enters the group that is the next token, whatever its visible delimiter.
Cursor enter_next_group(Reader& reader, Cursor& cursor);
// Marks what is left in the group and writes its end.
void leave_group(Reader& reader, const Cursor& contents);

}  // namespace corresponds
