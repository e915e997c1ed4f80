// Builds input tapes token by token, for cases that source text cannot
// express, such as invisible groups. Every token gets spans of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/tokens.hpp"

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
    // Ends the argument stream; what follows is the item stream.
    void end_argument() { argument_len_ = static_cast<uint32_t>(tokens_.size()); }

    TokenBuffer buffer() const {
        return TokenBuffer(tokens_.data(), static_cast<uint32_t>(tokens_.size()), text_, spans_);
    }
    uint32_t argument_len() const { return argument_len_; }
    const cr_token& at(uint32_t index) const { return tokens_[index]; }

private:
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

}  // namespace corresponds::testing
