// The token model of the core, in the host's names. Input tokens are views
// into one flat buffer (see abi.h); the output is a tape of instructions that
// the host turns into its own tokens.
#pragma once

#include <cstdint>
#include <cstring>

#include "compiler.hpp"
#include "containers.hpp"
#include "abi.h"

namespace corresponds {

// A handle into the host's span table; index 0 is the call site.
struct Span {
    uint32_t index = 0;
    static constexpr Span call_site() { return Span{0}; }
    friend bool operator==(Span, Span) = default;
};

enum class Delimiter : uint8_t {
    Parenthesis = CR_PARENTHESIS,
    Brace = CR_BRACE,
    Bracket = CR_BRACKET,
    None = CR_NONE,
};

enum class Spacing : uint8_t { Alone = CR_ALONE, Joint = CR_JOINT };

// Where a new token's names resolve: as its span says, or at the host's mixed
// site (this crate's edition and hygiene) while it stays located at its span.
enum class Resolution : uint8_t {
    AsLocated = CR_RESOLVE_AS_LOCATED,
    MixedSite = CR_RESOLVE_MIXED_SITE,
};

enum class TokenKind : uint8_t {
    Group = CR_GROUP,
    Ident = CR_IDENT,
    Punct = CR_PUNCT,
    Literal = CR_LITERAL,
};

// Both input streams of one expansion, as one pre-order record array.
class TokenBuffer {
public:
    TokenBuffer(const cr_token* tokens, uint32_t size, Str text, uint32_t span_count)
        : tokens_(tokens), size_(size), text_(text), span_count_(span_count) {}

    const cr_token& at(uint32_t index) const { return tokens_[index]; }
    uint32_t size() const { return size_; }
    uint32_t span_count() const { return span_count_; }
    Str text(const cr_token& token) const {
        return Str(text_.data() + token.text_offset, token.text_len);
    }
    // Called for every keyword a read looks for: a length check and a byte
    // comparison, cheap however little the core is optimised. Inlined by
    // force, since -Og would keep it a call in both of its callers.
    CORRESPONDS_ALWAYS_INLINE bool is_word(const cr_token& token, Str word) const {
        return token.kind == CR_IDENT && token.text_len == word.size() &&
               std::memcmp(text_.data() + token.text_offset, word.data(), word.size()) == 0;
    }

private:
    const cr_token* tokens_;
    uint32_t size_;
    Str text_;
    uint32_t span_count_;
};

class TokenStream;
class Group;
class Ident;
class Punct;
class Literal;

// One input token tree: a copyable view of its record.
class TokenTree {
public:
    TokenTree() = default;
    TokenTree(const TokenBuffer& buffer, uint32_t index) : buffer_(&buffer), index_(index) {}

    // Every real tree has a buffer: an Opt of a tree is the tree alone, none
    // being the default one.
    static constexpr bool has_none_value = true;
    bool is_none_value() const { return buffer_ == nullptr; }

    const TokenBuffer& buffer() const { return *buffer_; }
    uint32_t index() const { return index_; }
    // Index of the tree after this one: past a group's contents.
    uint32_t next_index() const { return record().end; }

    TokenKind kind() const { return static_cast<TokenKind>(record().kind); }
    bool is_group() const { return kind() == TokenKind::Group; }
    bool is_ident() const { return kind() == TokenKind::Ident; }
    bool is_punct() const { return kind() == TokenKind::Punct; }
    bool is_literal() const { return kind() == TokenKind::Literal; }

    bool is_group(Delimiter delimiter) const;
    bool is_visible_group() const { return is_group() && !is_group(Delimiter::None); }
    bool is_punct(char32_t ch) const { return is_punct() && record().ch == ch; }
    // An identifier whose text form is exactly `word` (so `r#fn` is not `fn`).
    bool is_ident(Str word) const;

    // A token's own span; a group's whole span.
    Span span() const { return Span{record().span}; }

    Group as_group() const;
    Ident as_ident() const;
    Punct as_punct() const;
    Literal as_literal() const;

protected:
    const cr_token& record() const { return buffer_->at(index_); }

private:
    const TokenBuffer* buffer_ = nullptr;
    uint32_t index_ = 0;
};

class Group : public TokenTree {
public:
    using TokenTree::TokenTree;
    Delimiter delimiter() const { return static_cast<Delimiter>(record().delimiter); }
    Span span_open() const { return Span{record().span_open}; }
    Span span_close() const { return Span{record().span_close}; }
    TokenStream stream() const;
};

class Ident : public TokenTree {
public:
    using TokenTree::TokenTree;
    // The text form: the host's string, "r#" first for a raw identifier.
    Str text() const { return buffer().text(record()); }
    bool is_raw() const { return record().raw != 0; }
};

class Punct : public TokenTree {
public:
    using TokenTree::TokenTree;
    char32_t as_char() const { return record().ch; }
    Spacing spacing() const { return static_cast<Spacing>(record().spacing); }
};

class Literal : public TokenTree {
public:
    using TokenTree::TokenTree;
    Str text() const { return buffer().text(record()); }
};

// A sequence of sibling token trees: the records [begin, end) of the buffer.
class TokenStream {
public:
    TokenStream(const TokenBuffer& buffer, uint32_t begin, uint32_t end)
        : buffer_(&buffer), begin_(begin), end_(end) {}

    const TokenBuffer& buffer() const { return *buffer_; }
    uint32_t begin_index() const { return begin_; }
    uint32_t end_index() const { return end_; }
    bool is_empty() const { return begin_ == end_; }

private:
    const TokenBuffer* buffer_;
    uint32_t begin_;
    uint32_t end_;
};

inline bool TokenTree::is_group(Delimiter delimiter) const {
    return is_group() && record().delimiter == static_cast<uint8_t>(delimiter);
}
inline bool TokenTree::is_ident(Str word) const { return buffer_->is_word(record(), word); }
inline Group TokenTree::as_group() const { return Group(*buffer_, index_); }
inline Ident TokenTree::as_ident() const { return Ident(*buffer_, index_); }
inline Punct TokenTree::as_punct() const { return Punct(*buffer_, index_); }
inline Literal TokenTree::as_literal() const { return Literal(*buffer_, index_); }
inline TokenStream Group::stream() const { return TokenStream(buffer(), index() + 1, next_index()); }

// The instructions of an output stream.
using Instructions = Vec<cr_instruction>;

// The stream an expansion returns, as instructions for the host (abi.h).
class OutputStream {
public:
    explicit OutputStream(uint32_t span_count) : next_span_(span_count) {}

    void punct(char32_t ch, Spacing spacing, Span span, Resolution resolution = Resolution::AsLocated);
    void ident(Str text, bool raw, Span span, Resolution resolution = Resolution::AsLocated);
    // The same input token: identifier, literal, punctuation or whole group.
    void copy(const TokenTree& tree);
    // A new literal from its source text, such as a negative number.
    void literal(Str text, Span span);
    // A plain string literal whose value is `value`, escaped by the host.
    void string_literal(Str value, Span span);
    // The empty string literal that the host parses from the text "".
    void parsed_empty_string();
    void begin_group(Delimiter delimiter, Span span, Resolution resolution = Resolution::AsLocated);
    void end_group();
    // An input group's contents, verbatim.
    void contents(const Group& group);
    // The join of two spans; the first where the host cannot join.
    Span join(Span first, Span second);

    // A literal from its text whose span joins `first` and `second`. Kept as
    // one instruction, so runs of a reading tape can be moved and spliced
    // before their spans are numbered; `append` turns it into a join.
    void joined_literal(Str text, Span first, Span second);

    // Room for this many instructions and bytes of text, so that a stream
    // whose size is known about grows in one step.
    void reserve(size_t instructions, size_t text) {
        instructions_.reserve(instructions);
        text_.reserve(text);
    }

    // Drops everything after the first `size` instructions (a dropped
    // speculative read).
    void truncate(size_t size);
    size_t size() const { return instructions_.size(); }
    // Appends the instructions [begin, end) of another stream.
    void append(const OutputStream& tape, size_t begin, size_t end);
    // The instructions themselves, for a reader that moves a run of them
    // (lifetime parameters go first).
    Instructions& raw_instructions() { return instructions_; }

    const Instructions& instructions() const { return instructions_; }
    Str text() const { return text_.view(); }

private:
    cr_instruction& push(uint8_t op, Span span);
    void set_text(cr_instruction& instruction, Str text);

    Instructions instructions_;
    Text text_;
    uint32_t next_span_;
};

}  // namespace corresponds
