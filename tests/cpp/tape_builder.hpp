// Builds input tapes token by token, for cases that source text cannot
// express, such as invisible groups. Every token gets spans of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tokens.hpp"
#include "standalone/view.hpp"

namespace corresponds::testing {

class TapeBuilder {
public:
    // Each method returns the token's index.
    uint32_t ident(std::string_view text) {
        cr_token& token = leaf(CR_IDENT);
        set_text(token, text);
        token.raw = text.starts_with("r#");
        return index_of(token);
    }
    uint32_t literal(std::string_view text) {
        cr_token& token = leaf(CR_LITERAL);
        set_text(token, text);
        return index_of(token);
    }
    uint32_t punct(char ch, Spacing spacing = Spacing::Alone) {
        cr_token& token = leaf(CR_PUNCT);
        token.ch = static_cast<unsigned char>(ch);
        token.spacing = static_cast<uint8_t>(spacing);
        return index_of(token);
    }
    uint32_t open(Delimiter delimiter) {
        cr_token& token = leaf(CR_GROUP);
        token.delimiter = static_cast<uint8_t>(delimiter);
        token.span_open = new_span();
        token.span_close = new_span();
        open_.push_back(index_of(token));
        return index_of(token);
    }
    void close() {
        tokens_[open_.back()].end = static_cast<uint32_t>(tokens_.size());
        open_.pop_back();
    }
    // Tokens from words split at spaces: `«` `(` `{` `[` open a group (`«`
    // an invisible one) and `»` `)` `}` `]` close one; punctuation is one
    // token per character, joint but the last; a word that begins with a
    // digit or `"` is a literal, any other an identifier.
    void words(std::string_view text) {
        while (!text.empty()) {
            size_t space = text.find(' ');
            std::string_view word = text.substr(0, space);
            text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
            if (word.empty()) continue;
            if (word == "«" || word == "(" || word == "{" || word == "[") {
                open(word == "«" ? Delimiter::None : word == "(" ? Delimiter::Parenthesis
                                                 : word == "{" ? Delimiter::Brace : Delimiter::Bracket);
            } else if (word == "»" || word == ")" || word == "}" || word == "]") {
                close();
            } else if ((word[0] >= '0' && word[0] <= '9') || word[0] == '"') {
                literal(word);
            } else if (is_word_char(word[0])) {
                ident(word);
            } else {
                for (size_t i = 0; i < word.size(); ++i) punct(word[i], i + 1 < word.size() ? Spacing::Joint : Spacing::Alone);
            }
        }
    }
    // Ends the argument stream; what follows is the item stream.
    void end_argument() { argument_len_ = static_cast<uint32_t>(tokens_.size()); }

    TokenBuffer buffer() const {
        return TokenBuffer(tokens_.data(), static_cast<uint32_t>(tokens_.size()), text_, spans_);
    }
    uint32_t argument_len() const { return argument_len_; }
    const cr_token& at(uint32_t index) const { return tokens_[index]; }

private:
    static bool is_word_char(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    cr_token& leaf(uint8_t kind) {
        cr_token& token = tokens_.emplace_back();
        token.kind = kind;
        token.span = new_span();
        token.end = static_cast<uint32_t>(tokens_.size());
        return token;
    }
    void set_text(cr_token& token, std::string_view text) {
        token.text_offset = static_cast<uint32_t>(text_.size());
        token.text_len = static_cast<uint32_t>(text.size());
        text_.append(text);
    }
    uint32_t index_of(const cr_token& token) const { return static_cast<uint32_t>(&token - tokens_.data()); }
    uint32_t new_span() { return spans_++; }

    std::vector<cr_token> tokens_;
    std::vector<uint32_t> open_;
    std::string text_;
    uint32_t spans_ = 1;  // 0 is the call site
    uint32_t argument_len_ = 0;
};

// The tape as compact text: tokens separated by spaces, `~` after a joint
// punctuation, input copies as their text, `«»` for an invisible group; a
// group's contents kept as read are shown token by token.
inline std::string describe(const OutputStream& out, const TokenBuffer& input) {
    static const char* open[] = {"(", "{", "[", "«"};
    static const char* close[] = {")", "}", "]", "»"};
    std::vector<uint8_t> groups;
    std::string text;
    for (const cr_instruction& op : out.instructions()) {
        if (!text.empty()) text.push_back(' ');
        switch (op.op) {
            case CR_OP_PUNCT:
                text.push_back(static_cast<char>(op.ch));
                if (op.spacing == CR_JOINT) text.push_back('~');
                break;
            case CR_OP_IDENT: text.append(view(out.text()).substr(op.text_offset, op.text_len)); break;
            case CR_OP_COPY: {
                TokenTree tree(input, op.other);
                text.append(view(tree.is_ident() ? tree.as_ident().text() : tree.as_literal().text()));
                break;
            }
            case CR_OP_GROUP_BEGIN: groups.push_back(op.delimiter); text.append(open[op.delimiter]); break;
            case CR_OP_GROUP_END: text.append(close[groups.back()]); groups.pop_back(); break;
            case CR_OP_CONTENTS: {  // a group's contents as read, with no group inside
                Group group = TokenTree(input, op.other).as_group();
                if (group.index() + 1 == group.next_index()) text.pop_back();  // empty: no space of its own
                for (uint32_t i = group.index() + 1; i < group.next_index(); ++i) {
                    if (i > group.index() + 1) text.push_back(' ');
                    TokenTree token(input, i);
                    if (token.is_punct()) {
                        text.push_back(static_cast<char>(token.as_punct().as_char()));
                        if (token.as_punct().spacing() == Spacing::Joint) text.push_back('~');
                    } else {
                        text.append(view(token.is_ident() ? token.as_ident().text() : token.as_literal().text()));
                    }
                }
                break;
            }
            default: text.append("?"); break;
        }
    }
    return text;
}

}  // namespace corresponds::testing
