/*
 * Turns a stream of Rust tokens into text, deciding what goes between neighbours: a line break, a
 * space or nothing. open, leaf and close write a token and record in fields what it leaves behind;
 * put_gap reads those fields when the next token arrives, so both neighbours are known. A break is
 * usually owed through line_pending_ first, which lets `else` or `.` stay on the line. Groups must
 * close in the reverse of the order they opened, since delimiters_ is a stack, and restart
 * separates one item from the next.
 */
#include "cli/layout.hpp"

#include <string_view>

#include "standalone/utf8.hpp"

namespace corresponds::cli {

using standalone::OutputToken;

namespace {

// Words after which Rust is written with a space, even before `(` (not
// `async` and `dyn`, which name things on edition 2015).
bool spaced_keyword(std::string_view word) {
    // `pub` is not listed, so `pub(crate)` stays closed up. A listed word also counts as no
    // operand, which makes the `-` in `return -1` a prefix operator.
    static constexpr std::string_view words[] = {
        "as",  "break", "const", "continue", "else", "enum",   "extern", "fn",     "for",    "if",   "impl",
        "in",  "let",   "loop",  "match",    "mod",  "move",   "mut",    "ref",    "return", "static",
        "struct", "trait", "type", "unsafe", "use",  "where",  "while",
    };
    for (std::string_view keyword : words) {
        if (word == keyword) return true;
    }
    return false;
}

// Whether `first` then `second`, written together, read as one of Rust's
// operators of two characters (`&&`, `<-`, `::`, `+=`, …).
bool forms_operator(char first, char32_t second) {
    static constexpr std::string_view pairs[] = {"&&", "||", "..", "::", "->", "=>", "<-", "==", "!=", "<=", ">=",
                                                 "<<", ">>", "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|="};
    for (std::string_view pair : pairs) {
        if (pair[0] == first && static_cast<char32_t>(pair[1]) == second) return true;
    }
    return false;
}

bool is_prefix_operator(char32_t c) { return c == '&' || c == '*' || c == '-' || c == '!'; }

}  // namespace

// A dot still held back belongs to the item just ended, so it goes out before the line break. At
// the start of a line no break is added, so a second call leaves no blank line.
void LayoutTokens::restart() {
    if (dot_pending_) out_.text().push_back('.');
    dot_pending_ = false;
    if (after_ != After::Start) newline();
    line_pending_ = false;
    after_ = After::Start;
    statement_start_ = true;
    delimiters_.clear();
    angles_ = 0;
    closure_params_ = false;
    attribute_ = -1;
}

// Only braces indent, four spaces each: two open blocks give a margin of 8, with or without a `(`
// inside them. close pops its brace before calling this, so that `}` lines up with the line that
// opened it.
void LayoutTokens::newline() {
    std::string& text = out_.text();
    text.push_back('\n');
    int braces = 0;
    for (char delimiter : delimiters_) braces += delimiter == '{';
    text.append(4 * static_cast<size_t>(braces), ' ');
    after_ = After::Start;
    line_pending_ = false;
    out_.flush_if_large();
}

// A `;` in `[u8; 4]` or a `,` in a field's `Map<K, V>` breaks no line, since the innermost group
// is no brace or an angle list is open. The break is only owed here; put_gap or close settles it.
void LayoutTokens::end_of_statement() {
    statement_start_ = true;
    if (in_braces() && angles_ == 0) line_pending_ = true;
}

// Writes what goes before `token`: a line break, a space or nothing.
void LayoutTokens::put_gap(const OutputToken& token) {
    if (dot_pending_) {
        // `t.1 .0`: together, `1.0` would read as one literal.
        const bool digit = token.kind == TokenKind::Literal && !token.text.empty() && token.text[0] >= '0' &&
                           token.text[0] <= '9';
        out_.text().append(digit ? " ." : ".");
        dot_pending_ = false;
    }
    const bool punct = token.kind == TokenKind::Punct;
    const bool group = token.kind == TokenKind::Group;
    const char32_t c = punct ? token.ch : 0;
    if (line_pending_) {
        // These tokens carry on what came before the break, as in `}.len()`, `}?` or `},`, so the
        // owed line is dropped.
        const bool continues = (token.kind == TokenKind::Ident && token.text == "else") || c == ',' || c == ';' ||
                               c == '.' || c == '?';
        if (!continues) return newline();
        line_pending_ = false;
        if (token.text == "else") out_.text().push_back(' ');
        return;
    }
    // Has to come before the test for Tight: a prefix `&` asks for no space, yet `& &x` without
    // one would become `&&x`.
    if (punct && previous_punct_ && !previous_joint_ && forms_operator(previous_punct_, c)) {
        out_.text().push_back(' ');  // `< -1`, `& &x`: two tokens, as they were
        return;
    }
    if (after_ == After::Start || after_ == After::Tight) return;
    bool tight = false;
    if (punct) {
        tight = c == ',' || c == ';' || c == '.' || c == '?' ||
                (c == ':' && after_ == After::Word) ||
                (c == '!' && after_ == After::Word && token.spacing == Spacing::Alone) ||
                (c == '<' && generic_allowed_) || (c == '|' && closure_params_) ||
                (c == '>' && angles_ > 0 && previous_punct_ != '-' && !(previous_punct_ == '=' && previous_joint_));
    } else if (group) {
        const char open = standalone::open_char(token.delimiter);
        // `f(x)` and `a[0]` close up, `if (x)` does not. A lifetime's name also counts as a word,
        // so `&'a [u8]` needs the extra test to keep its space.
        tight = (open == '(' || open == '[') && after_ == After::Word && !lifetime_;
    }
    if (!tight) out_.text().push_back(' ');
}

void LayoutTokens::open(const OutputToken& group) {
    after_integer_ = false;
    const char open = standalone::open_char(group.delimiter);
    if (!open) {
        delimiters_.push_back(0);  // an invisible group: its contents only
        return;
    }
    // Read before previous_punct_ is cleared below. An inner attribute's `#!` ends in `!`, so it
    // does not match, and a nested `#[` cannot replace the depth already held.
    const bool attribute_brackets = open == '[' && previous_punct_ == '#' && attribute_ < 0;
    put_gap(group);
    out_.text().push_back(open);
    delimiters_.push_back(open);
    if (attribute_brackets && statement_start_) attribute_ = static_cast<int>(delimiters_.size());
    if (open == '{') line_pending_ = true;
    after_ = After::Tight;
    previous_punct_ = 0;
    previous_joint_ = false;
    generic_allowed_ = false;
    after_fn_ = false;
}

void LayoutTokens::close(const OutputToken& group) {
    after_integer_ = false;
    if (dot_pending_) out_.text().push_back('.');
    dot_pending_ = false;
    if (delimiters_.empty()) return;
    const char open = delimiters_.back();
    if (!open) {
        delimiters_.pop_back();
        return;
    }
    // A `{` closed at once still has its break owed and nothing written after it, so `{}` stays on
    // one line.
    const bool empty = open == '{' && after_ == After::Tight && previous_punct_ == 0 && line_pending_;
    // Compared before the pop, because attribute_ counts the attribute's own bracket: 1 for
    // `#[test]` at the top level.
    const bool outer_attribute = attribute_ == static_cast<int>(delimiters_.size());
    delimiters_.pop_back();
    if (open == '{' && !empty) {
        newline();
    } else {
        line_pending_ = false;
    }
    out_.text().push_back(standalone::close_char(group.delimiter));
    after_ = After::Word;
    previous_punct_ = 0;
    previous_joint_ = false;
    generic_allowed_ = false;
    if (outer_attribute) {
        attribute_ = -1;
        statement_start_ = true;
        line_pending_ = true;  // one attribute a line; the item starts afresh below it
        return;
    }
    if (open == '{') end_of_statement();
}

void LayoutTokens::leaf(const OutputToken& token) {
    put_gap(token);
    std::string& text = out_.text();
    // Taken after put_gap, which may have begun a new line: for `*p = 1;` below a closed block
    // this is Start and no longer Word, so the `*` is a prefix.
    const After before = after_;
    if (token.kind != TokenKind::Punct) {
        text.append(token.text);
        const bool keyword = token.kind == TokenKind::Ident && spaced_keyword(token.text);
        after_ = keyword ? After::Keyword : After::Word;
        const bool capital = !token.text.empty() && token.text[0] >= 'A' && token.text[0] <= 'Z';
        // Judges by the word before it whether a `<` opens generics: `Vec<`, `fn f<` and `impl<`
        // do, while `a < b` keeps its spaces.
        generic_allowed_ = token.kind == TokenKind::Ident && (capital || after_fn_ || token.text == "impl");
        after_fn_ = token.text == "fn";
        lifetime_ = previous_punct_ == '\'' && previous_joint_;
        after_integer_ = token.kind == TokenKind::Literal &&
                         token.text.find_first_not_of("0123456789_") == std::string::npos;
        previous_punct_ = 0;
        previous_joint_ = false;
        statement_start_ = false;
        out_.flush_if_large();
        return;
    }
    const char32_t c = token.ch;
    if (c == '.' && after_integer_) {
        dot_pending_ = true;  // written with the next token, which decides how
    } else {
        standalone::append_utf8(text, c);
    }
    after_integer_ = false;
    const bool second_colon = c == ':' && previous_punct_ == ':' && previous_joint_;
    // Keeps the `>` of `->` from closing a list, as in `Box<dyn Fn(u8) -> u8>`, where angles_
    // stays 1 until the last `>`.
    const bool arrow = previous_joint_ && (previous_punct_ == '-' || previous_punct_ == '=');
    if (c == '<' && generic_allowed_) {
        ++angles_;
        after_ = After::Tight;
    } else if (c == '>' && angles_ > 0 && !arrow) {
        --angles_;
        after_ = token.spacing == Spacing::Joint ? After::Tight : After::Word;
    } else if (c == '|' && closure_params_) {
        closure_params_ = false;
        after_ = After::Operator;
    } else if (c == '|' && before != After::Word && token.spacing == Spacing::Alone) {
        closure_params_ = true;  // `|x| …`
        after_ = After::Tight;
    } else if (token.spacing == Spacing::Joint) {
        if (!previous_joint_) binary_sequence_ = before == After::Word;  // `a && b`, but `&&x`
        after_ = After::Tight;
    } else if (second_colon || c == '.' || c == '#') {
        after_ = After::Tight;
    } else if (previous_joint_) {
        after_ = binary_sequence_ ? After::Operator : After::Tight;  // the last of `&&`, `->`, `+=`
    } else if (is_prefix_operator(c) && before != After::Word) {
        after_ = After::Tight;
    } else if (c == '!' && before == After::Word) {
        after_ = After::Tight;  // a macro's bang: its group follows
    } else {
        after_ = After::Operator;
    }
    generic_allowed_ = second_colon;
    after_fn_ = false;
    const bool joint = token.spacing == Spacing::Joint;
    previous_joint_ = joint;
    previous_punct_ = c < 0x80 ? static_cast<char>(c) : '?';
    // Returning here leaves statement_start_ true for open, which needs it to take the `[` that
    // follows as an outer attribute's.
    if (c == '#' && statement_start_ && (delimiters_.empty() || in_braces())) return;  // an attribute's `#`
    statement_start_ = false;
    if ((c == ';' || c == ',') && !joint) end_of_statement();
    out_.flush_if_large();
}

}  // namespace corresponds::cli
