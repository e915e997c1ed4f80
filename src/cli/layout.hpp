// Expansions laid out as readable Rust when rustfmt is not at hand: one
// outer attribute a line, a brace group's contents indented on lines of
// their own (broken after `;` and `,` and after inner blocks), and spaces
// only where Rust is usually written with them.
#pragma once

#include "standalone/render.hpp"

namespace corresponds::cli {

class LayoutTokens final : public standalone::TokenSink {
public:
    explicit LayoutTokens(standalone::Output& out) : out_(out) {}
    void open(const standalone::OutputToken& group) override;
    void leaf(const standalone::OutputToken& token) override;
    void close(const standalone::OutputToken& group) override;
    // Before the next item: at the start of a line, at the top level.
    void restart();

private:
    // What the previous token leaves before the next one.
    enum class After {
        Start,     // the start of a line
        Word,      // a name, a literal, a closed group: a value or type may end here
        Keyword,   // `fn`, `let`, `mut`, …: a space follows
        Tight,     // an opening delimiter, `.`, `::`, `#`, a prefix operator, joint punctuation
        Operator,  // a binary operator, `,`, `;`, `:`: a space follows
    };
    void put_gap(const standalone::OutputToken& token);
    void newline();
    void end_of_statement();
    bool in_braces() const { return !delimiters_.empty() && delimiters_.back() == '{'; }

    standalone::Output& out_;
    After after_ = After::Start;
    bool line_pending_ = false;     // a line break, unless the next token continues the line
    bool statement_start_ = true;   // no token yet in this statement or item
    char previous_punct_ = 0;       // the last token's character, when it was punctuation
    bool previous_joint_ = false;
    bool binary_sequence_ = false;  // the punctuation being joined follows an operand
    bool after_fn_ = false;         // the last token was the name after `fn`
    bool lifetime_ = false;         // the last token was a lifetime's name
    bool after_integer_ = false;    // the last token was an integer literal without a suffix
    bool dot_pending_ = false;      // a `.` after such a literal, not written yet
    bool generic_allowed_ = false;  // a `<` here opens generic arguments
    int angles_ = 0;                // generic argument lists open
    bool closure_params_ = false;   // between a closure's bars
    int attribute_ = -1;            // the depth of an outer attribute's brackets, while they are open
    std::vector<char> delimiters_;  // of the groups open, 0 for an invisible one
};

}  // namespace corresponds::cli
