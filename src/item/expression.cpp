// Expressions: one loop climbs the binary operators by binding strength (the
// table below); prefix operators and postfix forms are loops around it.
#include "item/expression.hpp"

#include "argument.hpp"
#include "item/attribute.hpp"
#include "item/expression_parts.hpp"
#include "item/keywords.hpp"
#include "item/path.hpp"
#include "item/type.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

struct BinaryOperator {
    Str chars;
    uint8_t strength;
    bool right_to_left;
};

// Each operator is one whole token (see expression_peek_operator).
constexpr Array<BinaryOperator, 32> BINARY_OPERATORS = {{
    {"<<=", STRENGTH_ASSIGN, true},  {">>=", STRENGTH_ASSIGN, true},  {"..=", STRENGTH_RANGE, false},
    {"..", STRENGTH_RANGE, false},   {"||", STRENGTH_OR, false},      {"&&", STRENGTH_AND, false},
    {"==", STRENGTH_COMPARE, false}, {"!=", STRENGTH_COMPARE, false}, {"<=", STRENGTH_COMPARE, false},
    {">=", STRENGTH_COMPARE, false}, {"<<", STRENGTH_SHIFT, false},   {">>", STRENGTH_SHIFT, false},
    {"+=", STRENGTH_ASSIGN, true},   {"-=", STRENGTH_ASSIGN, true},   {"*=", STRENGTH_ASSIGN, true},
    {"/=", STRENGTH_ASSIGN, true},   {"%=", STRENGTH_ASSIGN, true},   {"^=", STRENGTH_ASSIGN, true},
    {"&=", STRENGTH_ASSIGN, true},   {"|=", STRENGTH_ASSIGN, true},   {"+", STRENGTH_SUM, false},
    {"-", STRENGTH_SUM, false},      {"*", STRENGTH_PRODUCT, false},  {"/", STRENGTH_PRODUCT, false},
    {"%", STRENGTH_PRODUCT, false},  {"&", STRENGTH_BIT_AND, false},  {"|", STRENGTH_BIT_OR, false},
    {"^", STRENGTH_BIT_XOR, false},  {"<", STRENGTH_COMPARE, false},  {">", STRENGTH_COMPARE, false},
    {"=", STRENGTH_ASSIGN, true},    {"as", STRENGTH_CAST, false},
}};

// The punctuation tokens that begin an operand, as rustc's parser has them
// (a lifetime, which begins a labelled loop, is tested apart): `<` and `<<`
// begin a qualified path, `...` an obsolete range that rustc then refuses.
constexpr Array<Str, 14> OPERAND_PUNCTUATION = {"!", "-", "*", "&", "&&", "|", "||",
                                                "<", "<<", "..", "...", "..=", "::", "#"};

// The binary operator at the cursor, if any. It is decided by the whole
// token, as rustc decides it: `!==` is `!=` then `=`, and `<-`, `->`, `=>`,
// `...` and `::` are no operators at all.
const BinaryOperator* expression_peek_operator(const Cursor& cursor) {
    const cr_token* next = cursor.peek_record();
    if (!next) return nullptr;
    if (cursor.buffer().is_word(*next, "as")) return &BINARY_OPERATORS.back();
    if (next->kind != CR_PUNCT) return nullptr;
    const char32_t first = next->ch;
    // The token is joined only where an operator begins with its first
    // character (not for `;` and `,`, which end most operands).
    PunctuationToken token;
    // Every entry but the last (`as`) is punctuation.
    for (size_t i = 0; i + 1 < BINARY_OPERATORS.size(); ++i) {
        const BinaryOperator& op = BINARY_OPERATORS[i];
        if (static_cast<unsigned char>(op.chars[0]) != first) continue;
        if (token.length == 0) token = peek_punctuation_token(cursor);
        if (op.chars == token.text()) return &op;
    }
    return nullptr;
}

// One prefix operator, written; false when none stands at the cursor. It
// is a whole token: not the `-` of `->` or `-=`, nor the `!` of `!=`.
bool expression_take_prefix(Reader& reader, Cursor& cursor) {
    const cr_token* next = cursor.peek_record();
    if (!next || next->kind != CR_PUNCT) return false;
    char32_t ch = next->ch;
    if (ch != '-' && ch != '!' && ch != '*' && ch != '&') return false;
    PunctuationToken token = peek_punctuation_token(cursor);
    if (token.text() == "&&") {
        reader.punctuation(*expect_punctuation(cursor, "&&"));
    } else if (token.length == 1) {
        reader.punct(cursor.bump().as_punct());
    } else {
        return false;
    }
    if (ch != '&') return true;
    Opt<TokenTree> second = cursor.peek_second();
    if (cursor.peek_ident("raw") && second && (second->is_ident("const") || second->is_ident("mut"))) {
        reader.copy(cursor.bump());
        reader.keyword(cursor.bump().as_ident());
    } else {
        eat_keyword(reader, cursor, "mut");
    }
    return true;
}

bool expression_peek_dot(const Cursor& cursor) {
    return cursor.peek_punct('.') && !peek_punctuation(cursor, "..");
}

// `.await::<…>` is a method call where `await` is an identifier (edition
// 2015); `.await` and `.await(…)` read alike either way.
bool expression_peek_await_method(const Cursor& cursor) {
    if (!cursor.edition_2015()) return false;
    Cursor after = cursor;
    after.bump();
    return peek_punctuation(after, "::");
}

// After `.`: `await`, a field, a tuple index, or a method call with
// optional turbofish. `t.0.1` arrives as the one literal `0.1`: two indexes.
EXPRESSION_OUT_OF_LINE Failure expression_read_member(Reader& reader, Cursor& cursor) {
    for (;;) {
        Opt<TokenTree> next = cursor.peek();
        if (next && next->is_ident("await") && !expression_peek_await_method(cursor)) {
            reader.keyword(cursor.bump().as_ident());
            return none;
        }
        if (peek_identifier(cursor)) {
            reader.copy(cursor.bump());
            bool turbofish = peek_punctuation(cursor, "::");
            if (turbofish) {
                reader.punctuation(*expect_punctuation(cursor, "::"));
                if (Failure failure = read_generic_arguments(reader, cursor)) return failure;
            }
            if (!turbofish && !cursor.peek_group(Delimiter::Parenthesis)) return none;
            Result<Cursor> arguments = enter_group(reader, cursor, Delimiter::Parenthesis);
            if (!arguments) return arguments.error();
            if (Failure failure = expression_read_list(reader, *arguments)) return failure;
            leave_group(reader, *arguments);
            return none;
        }
        Str text = next && next->is_literal() ? next->as_literal().text() : Str();
        if (text.empty() || text[0] < '0' || text[0] > '9') return cursor.error_here(messages::expected_field);
        size_t dot = text.find('.');
        Str first = text.substr(0, dot);
        Str second = dot == Str::npos ? Str("0") : text.substr(dot + 1);
        bool trailing_dot = dot != Str::npos && second.empty();
        if (!expression_is_index(first) || (!trailing_dot && !expression_is_index(second))) {
            return Diagnostic::at_span(next->span(), messages::suffixed_tuple_index);
        }
        reader.copy(cursor.bump());
        if (!trailing_dot) return none;  // `0` or `0.1`; `0.` wants another field
    }
}

// Postfix forms after an operand: `?`, `.` members, calls and indexing.
Failure expression_read_postfix(Reader& reader, Cursor& cursor) {
    for (;;) {
        if (cursor.peek_punct('?')) {
            reader.punct(cursor.bump().as_punct());
        } else if (expression_peek_dot(cursor)) {
            reader.punct(cursor.bump().as_punct());
            if (Failure failure = expression_read_member(reader, cursor)) return failure;
        } else if (cursor.peek_group(Delimiter::Parenthesis)) {
            Cursor arguments = enter_next_group(reader, cursor);
            if (Failure failure = expression_read_list(reader, arguments)) return failure;
            leave_group(reader, arguments);
        } else if (cursor.peek_group(Delimiter::Bracket)) {
            Cursor index = enter_next_group(reader, cursor);
            if (Failure failure = expression_read_nested(reader, index)) return failure;
            leave_group(reader, index);
        } else {
            return none;
        }
    }
}

// A cast's type may be followed by no postfix form.
EXPRESSION_OUT_OF_LINE Failure expression_check_after_cast(const Cursor& cursor) {
    Str what;
    if (cursor.peek_group(Delimiter::Parenthesis)) {
        what = messages::after_cast::call;
    } else if (cursor.peek_group(Delimiter::Bracket)) {
        what = messages::after_cast::index;
    } else if (cursor.peek_punct('?')) {
        what = messages::after_cast::question;
    } else if (expression_peek_dot(cursor)) {
        Cursor member = cursor;
        member.bump();
        what = messages::after_cast::field;
        if (member.peek_ident("await")) {
            what = messages::after_cast::await;
        } else if (peek_identifier(member)) {
            member.bump();
            if (member.peek_group(Delimiter::Parenthesis) || peek_punctuation(member, "::")) {
                what = messages::after_cast::method_call;
            }
        }
    } else {
        return none;
    }
    return cursor.error_here(messages::cast_followed_by(what));
}

Failure expression_read_operators(Reader& reader, Cursor& cursor, const ExpressionContext& context,
                                  uint8_t strength);
Failure expression_read_prefix_range(Reader& reader, Cursor& cursor, const ExpressionContext& context);

// A whole expression filling an invisible group. It is read as a statement
// would begin, so that `block_like` tells whether it is one block-like
// expression; when more follows that, it is read on as in any expression.
Failure expression_read_whole(Reader& reader, Cursor& inside, bool& block_like) {
    ExpressionContext start;
    start.statement = true;
    block_like = false;
    if (Failure failure = expression_climb(reader, inside, start, STRENGTH_ANY, &block_like)) return failure;
    if (!block_like || inside.at_end()) return none;
    block_like = false;
    if (Failure failure = expression_read_postfix(reader, inside)) return failure;
    return expression_read_operators(reader, inside, ExpressionContext{}, STRENGTH_ANY);
}

// An invisible group that holds one whole expression is written back as a
// group; any other is read through. Returns whether it was taken whole. A
// group found not whole is remembered: reading it through meets the groups
// inside it again, and trying each anew would take exponential time.
//
// rustc reads an invisible group that a macro returns as if its delimiters
// were not there, so `v * $e` with `$e` = `2 + 1` would come back as
// `v * 2 + 1`. The group is therefore written with parentheses, which keep
// the fragment one operand. Not so for a block-like fragment (it may end a
// statement, which parentheses would not) nor in an attribute's value
// (which must stay a literal or macro call): there it stays invisible.
EXPRESSION_OUT_OF_LINE bool expression_take_invisible(Reader& reader, Cursor& cursor, bool& block_like) {
    Opt<TokenTree> tree = cursor.next_tree();
    if (!tree || !tree->is_group(Delimiter::None)) return false;
    if (reader.not_whole_expressions.contains(tree->index())) return false;
    Group group = tree->as_group();
    Reader::Mark mark = reader.mark();
    reader.tape.begin_group(Delimiter::None, group.span());
    Cursor inside = cursor.inside(group);
    if (!expression_read_whole(reader, inside, block_like) && inside.at_end()) {
        if (!block_like && reader.parenthesize_fragments) {
            reader.tape.raw_instructions()[mark.tape_size].delimiter = CR_PARENTHESIS;
        }
        reader.end();
        cursor.bump_tree();
        return true;
    }
    reader.reset(mark);
    reader.not_whole_expressions.add(tree->index(), cursor.buffer().size());
    return false;
}

// Outer attributes and prefix operators before an operand: a loop, which
// nests nothing, so that a run of them reads at any length (rustc reads
// 5,000 `-` before a literal). `whole` tells that an invisible group was
// taken as the whole operand, `block_like` whether it is one block-like
// expression.
EXPRESSION_OUT_OF_LINE Failure expression_read_prefixes(Reader& reader, Cursor& cursor, bool& prefixed,
                                                        bool& whole, bool& block_like) {
    for (;;) {
        if (cursor.peek_punct('#')) {
            if (Failure failure = read_outer_attributes(reader, cursor)) return failure;
        }
        whole = expression_take_invisible(reader, cursor, block_like);
        if (whole || !expression_take_prefix(reader, cursor)) return none;
        prefixed = true;
    }
}

// An operand: its prefixes, then a primary form and its postfix forms. A
// statement ends after a block-like operand unless `.` or `?` follows.
EXPRESSION_OUT_OF_LINE Failure expression_read_operand(Reader& reader, Cursor& cursor, ExpressionContext context,
                                                       bool* block_like) {
    bool prefixed = false;
    bool whole = false;
    bool operand_block_like = false;
    if (Failure failure = expression_read_prefixes(reader, cursor, prefixed, whole, operand_block_like)) {
        return failure;
    }
    // `&..=5`, `*&..`: a range after prefix operators is their operand.
    if (!whole && prefixed && expression_peek_range(cursor)) {
        context.statement = false;
        return expression_read_prefix_range(reader, cursor, context);
    }
    if (!whole) {
        if (Failure failure = expression_read_primary(reader, cursor, context, operand_block_like)) return failure;
    }
    if (context.statement && !prefixed && operand_block_like && !expression_peek_dot(cursor) &&
        !cursor.peek_punct('?')) {
        *block_like = true;
        return none;
    }
    return expression_read_postfix(reader, cursor);
}

// `..` or `..=` with no operand before it, and its optional end.
EXPRESSION_OUT_OF_LINE Failure expression_read_prefix_range(Reader& reader, Cursor& cursor, const ExpressionContext& context) {
    bool inclusive = eat_punctuation(reader, cursor, "..=");
    if (!inclusive) reader.punctuation(*expect_punctuation(cursor, ".."));
    if (!inclusive && !expression_value_follows(cursor, context)) return none;
    return expression_climb(reader, cursor, context, STRENGTH_RANGE + 1);
}

// Binary operators after an operand, while they bind at least `strength`;
// each right operand binds tighter, or as tight for right-to-left ones.
EXPRESSION_OUT_OF_LINE Failure expression_read_operators(Reader& reader, Cursor& cursor,
                                                         const ExpressionContext& context, uint8_t strength) {
    uint8_t unchained = STRENGTH_ANY;  // the operator last read, if it may not chain
    while (const BinaryOperator* op = expression_peek_operator(cursor)) {
        if (reader.chain_ended || op->strength < strength) break;
        if (op->strength == unchained) {
            // rustc refuses a chained comparison wherever it stands; a
            // range after a range may still apply to what holds the first
            // (`|| a..b..c` is a range of closures).
            reader.chain_ended = op->strength == STRENGTH_COMPARE;
            break;
        }
        if (op->strength == STRENGTH_CAST) {
            reader.keyword(cursor.bump().as_ident());
            if (Failure failure = read_type(reader, cursor, TypeBounds::NotAllowed)) return failure;
            if (Failure failure = expression_check_after_cast(cursor)) return failure;
            unchained = STRENGTH_ANY;
            continue;
        }
        reader.punctuation(*expect_punctuation(cursor, op->chars));
        bool chains = op->strength != STRENGTH_COMPARE && op->strength != STRENGTH_RANGE;
        unchained = chains ? uint8_t{STRENGTH_ANY} : op->strength;
        if (op->strength == STRENGTH_RANGE && op->chars == ".." && !expression_value_follows(cursor, context)) {
            continue;
        }
        uint8_t right = static_cast<uint8_t>(op->right_to_left ? op->strength : op->strength + 1);
        if (Failure failure = expression_climb(reader, cursor, context, right)) return failure;
    }
    return none;
}

}  // namespace

bool expression_is_index(Str text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool expression_peek_range(const Cursor& cursor) {
    return peek_punctuation(cursor, "..") && !peek_punctuation(cursor, "...");
}

bool expression_goes_on(const Cursor& cursor, bool block_like) {
    if (expression_peek_dot(cursor) || cursor.peek_punct('?')) return true;
    if (block_like) return false;
    return expression_peek_operator(cursor) || cursor.peek_group(Delimiter::Parenthesis) ||
           cursor.peek_group(Delimiter::Bracket);
}

bool expression_value_follows(const Cursor& cursor, const ExpressionContext& context) {
    return can_begin_expression(cursor) && !(context.no_struct && cursor.peek_group(Delimiter::Brace));
}

bool can_begin_expression(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    if (!next) return false;
    if (next->is_literal() || next->is_visible_group()) return true;
    if (next->is_ident()) {
        Str text = next->as_ident().text();
        if (text == "try" && !peek_identifier(cursor)) {
            Opt<TokenTree> second = cursor.peek_second();
            return second && (second->is_group(Delimiter::Brace) || second->is_punct('!'));
        }
        return peek_identifier(cursor) || is_ident_in(*next, PATH_SEGMENT_KEYWORDS) ||
               is_ident_in(*next, EXPRESSION_KEYWORDS);
    }
    if (peek_lifetime(cursor)) return true;
    if (!next->is_punct()) return false;
    PunctuationToken token = peek_punctuation_token(cursor);
    return is_word_among(token.text(), OPERAND_PUNCTUATION.data(), OPERAND_PUNCTUATION.size());
}

Failure expression_climb(Reader& reader, Cursor& cursor, ExpressionContext context, uint8_t strength,
                         bool* block_like) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    if (expression_peek_range(cursor) || peek_punctuation(cursor, "..=")) {
        context.statement = false;
        return expression_read_prefix_range(reader, cursor, context);
    }
    bool ended = false;
    if (Failure failure = expression_read_operand(reader, cursor, context, &ended)) return failure;
    if (ended) {
        if (block_like) *block_like = true;
        return none;
    }
    context.statement = false;
    return expression_read_operators(reader, cursor, context, strength);
}

Failure expression_read_nested(Reader& reader, Cursor& cursor) {
    ExpressionContext context;
    Failure failure = expression_climb(reader, cursor, context, STRENGTH_ANY);
    reader.chain_ended = false;
    return failure;
}

Failure expression_read_list(Reader& reader, Cursor& contents) {
    while (!contents.at_end()) {
        if (Failure failure = expression_read_nested(reader, contents)) return failure;
        if (contents.at_end()) break;
        if (Failure failure = take_punctuation(reader, contents, ",")) return failure;
    }
    return none;
}

Failure read_expression(Reader& reader, Cursor& cursor, ExpressionMode mode, bool* block_like) {
    ExpressionContext context;
    context.no_struct = mode == ExpressionMode::Condition;
    context.statement = mode == ExpressionMode::Statement;
    bool ended = false;
    Failure failure = expression_climb(reader, cursor, context, STRENGTH_ANY, &ended);
    reader.chain_ended = false;
    if (block_like) *block_like = ended;
    return failure;
}

}  // namespace corresponds
