/*
 * Holds the token rules that larger grammar rules build on. The peek functions leave the cursor
 * alone; the expect functions move it past what they return, or give a diagnostic with the cursor
 * unmoved; the take and eat functions also write what they read to the reader's tape. Groups are
 * read in pairs: an enter function opens the group on the tape and returns a cursor over its
 * contents, and leave_group closes it with that cursor, noting a token left unread. On closing,
 * contents that came out unchanged are swapped for the input's own.
 */
#include "item/rules.hpp"

#include "argument.hpp"
#include "item/keywords.hpp"
#include "messages.hpp"

namespace corresponds {

void finish_group(Reader& reader, const Cursor& contents) {
    // The first leftover wins: inner groups finish before the ones around them, so a later call
    // must not overwrite the mark already set.
    if (reader.leftover) return;
    if (Opt<TokenTree> next = contents.peek()) reader.leftover = next->span();
}

Result<Ident> expect_keyword(Cursor& cursor, Str word) {
    if (!cursor.peek_ident(word)) return cursor.error_here(messages::expected(messages::quoted(word)));
    return cursor.bump().as_ident();
}

namespace {

// A reserved word stands as an identifier only as edition 2015 allows.
bool is_identifier_word(const Cursor& cursor, Str text) {
    // Both conditions are needed to let a reserved word through: the cursor reads edition 2015 and
    // the word is in that edition's list.
    return !is_rejected_word(text) || (cursor.edition_2015() && is_word_among(text, EDITION_2015_IDENTIFIERS.data(), EDITION_2015_IDENTIFIERS.size()));
}

}  // namespace

bool peek_identifier(const Cursor& cursor) {
    // Looks at the raw record, so no token tree is built for a mere test. Its answer must agree
    // with expect_identifier, which applies the same word rule.
    const cr_token* next = cursor.peek_record();
    return next && next->kind == CR_IDENT && is_identifier_word(cursor, cursor.buffer().text(*next));
}

Result<Ident> expect_identifier(Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    if (!next || !next->is_ident()) return cursor.error_here(messages::expected_identifier);
    Str text = next->as_ident().text();
    if (!is_identifier_word(cursor, text)) return cursor.error_here(messages::found_keyword(text));
    return cursor.bump().as_ident();
}

namespace {

// Reads the characters of `chars` from a copy of the cursor; on a mismatch
// `found` is the first Punct seen there, if any.
bool match_punctuation(Cursor& cursor, Str chars, Punctuation& out,
                       Opt<TokenTree>& found) {
    for (size_t i = 0; i < chars.size(); ++i) {
        Opt<TokenTree> next = cursor.peek();
        if (!next || !next->is_punct()) return false;
        // Set before the character is compared, so a mismatch at the first or a later character
        // still reports the first Punct.
        if (i == 0) found = next;
        Punct punct = next->as_punct();
        bool last = i + 1 == chars.size();
        if (punct.as_char() != static_cast<unsigned char>(chars[i])) return false;
        // Characters before the last must be joint, so `: :` is not `::`. The last one's spacing
        // is not tested, so `>` matches the first half of `>>`.
        if (!last && punct.spacing() != Spacing::Joint) return false;
        out.chars[i] = punct;
        cursor.bump();
    }
    out.length = static_cast<uint8_t>(chars.size());
    return true;
}

}  // namespace

bool peek_punctuation(const Cursor& cursor, Str chars) {
    // Most tests fail at the first character: decided without a copy.
    if (chars.empty()) return true;
    if (!cursor.peek_punct(static_cast<unsigned char>(chars[0]))) return false;
    if (chars.size() == 1) return true;
    Cursor copy = cursor;
    Punctuation ignored;
    Opt<TokenTree> found;
    return match_punctuation(copy, chars, ignored, found);
}

namespace {

// rustc's tokens of more than one punctuation character. Each longer one
// extends a shorter one, so that joining character by character finds it.
constexpr Array<Str, 25> JOINED_PUNCTUATION = {
    "==", "=>", "!=", "<=", "<-", "<<", "<<=", ">=", ">>", ">>=", "+=", "-=", "->",
    "*=", "/=", "%=", "^=", "&=", "&&", "|=", "||", "..", "...", "..=", "::"};

}  // namespace

// Finds the longest joined token at the cursor. For `<<=` it accepts `<`, then `<<`, then `<<=`;
// for `&&&` it stops at `&&`, since three are not in the table.
PunctuationToken peek_punctuation_token(const Cursor& cursor) {
    PunctuationToken token;
    Cursor scan = cursor;
    for (const cr_token* next = scan.peek_record(); next && next->kind == CR_PUNCT; next = scan.peek_record()) {
        // Written before it is accepted: after a break on the table test, a rejected character
        // remains just past `length`, so only the first `length` characters count.
        token.chars[token.length] = static_cast<char>(next->ch);
        if (token.length > 0 &&
            !is_word_among(Str(token.chars.data(), token.length + 1u), JOINED_PUNCTUATION.data(),
                           JOINED_PUNCTUATION.size())) {
            break;
        }
        ++token.length;
        // Stopping at the array's size keeps the write at the top of the loop within bounds.
        if (next->spacing != CR_JOINT || token.length == token.chars.size()) break;
        scan.bump();
    }
    return token;
}

Result<Punctuation> expect_punctuation(Cursor& cursor, Str chars) {
    // Matching moves the copy even when it fails halfway, so the real cursor is replaced only
    // after a full match.
    Cursor copy = cursor;
    Punctuation punctuation;
    Opt<TokenTree> found;
    if (match_punctuation(copy, chars, punctuation, found)) {
        cursor = copy;
        return punctuation;
    }
    Text text = messages::expected(messages::quoted(chars));
    // The error goes to the first Punct if there was one, so `-=` where `->` is expected is
    // reported at `-`. Without one, it goes to the enclosing scope at the end of input, or else to
    // the position of the next token.
    if (found) return Diagnostic::at_span(found->span(), move(text));
    if (cursor.at_end()) return Diagnostic::at_span(cursor.scope(), move(text));
    return Diagnostic::at_position(cursor.scope(), cursor.next_tree(), text);
}

namespace {

Str delimiter_name(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return messages::names::parentheses;
        case Delimiter::Brace: return messages::names::curly_braces;
        default: return messages::names::square_brackets;
    }
}

}  // namespace

Result<Group> expect_group(Cursor& cursor, Delimiter delimiter) {
    if (!cursor.peek_group(delimiter)) {
        return cursor.error_here(messages::expected(delimiter_name(delimiter)));
    }
    return cursor.bump().as_group();
}

bool is_string_literal(const Opt<TokenTree>& tree) {
    if (!tree || !tree->is_literal()) return false;
    Str text = tree->as_literal().text();
    // Byte and C strings begin with `b` or `c` and so do not count. A literal starting with `r#`
    // is a raw string, since raw identifiers are not literals.
    return text.starts_with('"') || text.starts_with("r\"") || text.starts_with("r#");
}

bool peek_lifetime(const Cursor& cursor) {
    Opt<TokenTree> quote = cursor.peek();
    if (!quote || !quote->is_punct('\'') || quote->as_punct().spacing() != Spacing::Joint) return false;
    Opt<TokenTree> name = cursor.peek_second();
    // Any identifier will do here, keywords included, which is what lets `'static` and `'_`
    // through.
    return name && name->is_ident();
}

Failure take_keyword(Reader& reader, Cursor& cursor, Str word) {
    Result<Ident> keyword = expect_keyword(cursor, word);
    if (!keyword) return keyword.error();
    reader.keyword(*keyword);
    return none;
}

Failure take_identifier(Reader& reader, Cursor& cursor) {
    Result<Ident> name = expect_identifier(cursor);
    if (!name) return name.error();
    reader.copy(*name);
    return none;
}

Failure take_punctuation(Reader& reader, Cursor& cursor, Str chars) {
    Result<Punctuation> punctuation = expect_punctuation(cursor, chars);
    if (!punctuation) return punctuation.error();
    reader.punctuation(*punctuation);
    return none;
}

Failure take_lifetime(Reader& reader, Cursor& cursor) {
    if (!peek_lifetime(cursor)) return cursor.error_here(messages::expected(messages::names::lifetime));
    // The quote is bumped in its own statement because the name is the token after it; the two
    // must be taken in this order.
    Punct quote = cursor.bump().as_punct();
    reader.lifetime(quote, cursor.bump().as_ident());
    return none;
}

bool eat_keyword(Reader& reader, Cursor& cursor, Str word) {
    if (!cursor.peek_ident(word)) return false;
    reader.keyword(cursor.bump().as_ident());
    return true;
}

bool eat_punctuation(Reader& reader, Cursor& cursor, Str chars) {
    if (chars.empty()) return true;
    if (!cursor.peek_punct(static_cast<unsigned char>(chars[0]))) return false;
    Cursor copy = cursor;
    Punctuation punctuation;
    Opt<TokenTree> found;
    if (!match_punctuation(copy, chars, punctuation, found)) return false;
    // Only the matched characters are consumed: eating `>` at `>>` leaves the second `>` for the
    // enclosing rule.
    cursor = copy;
    reader.punctuation(punctuation);
    return true;
}

namespace {

// Inlined into both forms, so that the one that keeps no group costs
// nothing for the other.
CORRESPONDS_ALWAYS_INLINE Result<Cursor> enter_checked_group(Reader& reader, Cursor& cursor, Delimiter delimiter,
                                                            Group& entered) {
    Result<Group> group = expect_group(cursor, delimiter);
    if (!group) return group.error();
    entered = *group;
    reader.begin(entered);
    // By now the outer cursor stands after the whole group and the tape has an open group, which
    // the caller must close once the contents are read.
    return cursor.inside(entered);
}

}  // namespace

Result<Cursor> enter_group(Reader& reader, Cursor& cursor, Delimiter delimiter, Group& entered) {
    return enter_checked_group(reader, cursor, delimiter, entered);
}

Result<Cursor> enter_group(Reader& reader, Cursor& cursor, Delimiter delimiter) {
    Group entered;
    return enter_checked_group(reader, cursor, delimiter, entered);
}

Cursor enter_next_group(Reader& reader, Cursor& cursor) {
    // Nothing is checked here, so the caller must already have seen that the next token is a
    // group.
    Group group = cursor.bump().as_group();
    reader.begin(group);
    return cursor.inside(group);
}

void leave_group(Reader& reader, const Cursor& contents) {
    finish_group(reader, contents);
    reader.end_group_read(contents.buffer());
}

namespace {

// Is the instruction exactly the input token, as rebuilt by the writers?
bool writes_token_as_read(const cr_instruction& op, Str tape_text, const TokenBuffer& buffer,
                          uint32_t index) {
    const cr_token& token = buffer.at(index);
    switch (op.op) {
        // A copy names its input token by index, so equal text from another place does not count.
        case CR_OP_COPY: return op.other == index;
        case CR_OP_IDENT:
            return token.kind == CR_IDENT && op.raw == token.raw && op.span == token.span &&
                   tape_text.substr(op.text_offset, op.text_len) == buffer.text(token);
        case CR_OP_PUNCT:
            return token.kind == CR_PUNCT && op.ch == token.ch && op.spacing == token.spacing && op.span == token.span;
        default: return false;
    }
}

}  // namespace

void Reader::end_group_read(const TokenBuffer& buffer) {
    Instructions& ops = tape.raw_instructions();
    // Walks back over the contents to the nearest group boundary. If that is an end, the contents
    // hold a nested group and the group is closed as written.
    size_t begin = ops.size();
    while (begin > 0 && ops[begin - 1].op != CR_OP_GROUP_BEGIN && ops[begin - 1].op != CR_OP_GROUP_END) --begin;
    if (begin == 0 || ops[begin - 1].op != CR_OP_GROUP_BEGIN) {
        tape.end_group();
        return;
    }
    uint32_t group = ops[begin - 1].other;
    uint32_t first = group + 1;
    // `end` is one past the last content token: a group at index 10 with end 14 holds tokens 11 to
    // 13, so three instructions are needed for a match.
    uint32_t last = buffer.at(group).end;
    // An inserted comma or an unread token makes the counts differ, which settles the matter
    // before tokens are compared.
    bool same = ops.size() - begin == last - first;
    for (uint32_t i = 0; same && i < last - first; ++i) same = writes_token_as_read(ops[begin + i], tape.text(), buffer, first + i);
    if (same && last > first) {
        // Keeps the group's opening and drops only its contents, so tape positions taken inside
        // the group no longer name what they did.
        tape.truncate(begin);
        tape.contents(Group(buffer, group));
    }
    tape.end_group();
}

void Reader::punctuation(const Punctuation& punctuation) {
    for (uint8_t i = 0; i < punctuation.length; ++i) {
        const Punct& ch = punctuation.chars[i];
        // The last character is written alone whatever its input spacing. A `>` split off `>>`
        // therefore differs from the joint token read, and its group is not swapped for the input
        // contents.
        bool last = i + 1 == punctuation.length;
        tape.punct(ch.as_char(), last ? Spacing::Alone : Spacing::Joint, ch.span());
    }
}

void Reader::negative_literal(const Punct& minus, const Literal& number) {
    // The sign and digits become one text, so `-` and `1` give `-1`, while both spans are passed
    // on to cover the pair.
    Text text("-");
    text.append(number.text());
    tape.joined_literal(text, minus.span(), number.span());
}

Diagnostic DepthGuard::error(const Cursor& cursor) {
    return cursor.error_here(messages::nesting_too_deep);
}

}  // namespace corresponds
