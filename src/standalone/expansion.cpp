#include "standalone/expansion.hpp"

#include <optional>

#include "expand.hpp"
#include "standalone/literal_string.hpp"

namespace corresponds::standalone {

namespace {

// The top-level token trees of the lexed file, as indexes.
std::vector<uint32_t> top_level(const LexedSource& source) {
    std::vector<uint32_t> trees;
    for (uint32_t index = 0; index < source.tokens.size(); index = source.tokens[index].end) {
        trees.push_back(index);
    }
    return trees;
}

bool is_outer_attribute(const TokenBuffer& buffer, const std::vector<uint32_t>& trees, size_t at) {
    return at + 1 < trees.size() && TokenTree(buffer, trees[at]).is_punct('#') &&
           TokenTree(buffer, trees[at + 1]).is_group(Delimiter::Bracket);
}

bool is_inner_attribute(const TokenBuffer& buffer, const std::vector<uint32_t>& trees, size_t at) {
    return at + 2 < trees.size() && TokenTree(buffer, trees[at]).is_punct('#') &&
           TokenTree(buffer, trees[at + 1]).is_punct('!') &&
           TokenTree(buffer, trees[at + 2]).is_group(Delimiter::Bracket);
}

// `[corresponds]`, `[corresponds()]` or `[corresponds(…)]`: the path is
// exactly `corresponds`.
bool is_corresponds(const Group& brackets) {
    TokenStream contents = brackets.stream();
    const TokenBuffer& buffer = brackets.buffer();
    uint32_t index = contents.begin_index();
    if (index == contents.end_index() || !TokenTree(buffer, index).is_ident("corresponds")) return false;
    index = TokenTree(buffer, index).next_index();
    if (index == contents.end_index()) return true;
    TokenTree arguments(buffer, index);
    return arguments.is_group(Delimiter::Parenthesis) && arguments.next_index() == contents.end_index();
}

// The item ends at its first top-level `;`, or at its first top-level `Brace`
// group that is outside angle brackets (inside them it is a const argument,
// as in `S<{ N }>`) and does not directly follow `=` (as in `= { 1 };`).
size_t item_end(const TokenBuffer& buffer, const std::vector<uint32_t>& trees, size_t at) {
    uint32_t angle_depth = 0;
    std::optional<TokenTree> previous;
    for (; at < trees.size(); ++at) {
        TokenTree tree(buffer, trees[at]);
        if (tree.is_punct(';')) return at + 1;
        bool after_equals = previous && previous->is_punct('=');
        if (tree.is_group(Delimiter::Brace) && angle_depth == 0 && !after_equals) return at + 1;
        bool arrow = previous && previous->is_punct('-') && previous->as_punct().spacing() == Spacing::Joint;
        if (tree.is_punct('<')) ++angle_depth;
        if (tree.is_punct('>') && !arrow && angle_depth > 0) --angle_depth;
        previous = tree;
    }
    return at;
}

// Copies the records of [begin, end) to the end of `out`, moving the group
// ends with them.
void append_records(const LexedSource& source, uint32_t begin, uint32_t end, std::vector<cr_token>& out) {
    const int64_t shift = static_cast<int64_t>(out.size()) - begin;
    for (uint32_t index = begin; index < end; ++index) {
        cr_token record = source.tokens[index];
        record.end = static_cast<uint32_t>(record.end + shift);
        out.push_back(record);
    }
}

class Replay {
public:
    Replay(const TokenBuffer& input, std::vector<SourceSpan>& spans) : input_(input), spans_(spans) {}

    std::vector<OutputToken> run(const OutputStream& stream) {
        for (const cr_instruction& op : stream.instructions()) step(op, stream.text());
        return std::move(tokens_);
    }

private:
    void step(const cr_instruction& op, std::string_view text) {
        std::string_view op_text = text.substr(op.text_offset, op.text_len);
        switch (op.op) {
            case CR_OP_PUNCT: leaf(TokenKind::Punct, op).ch = op.ch; tokens_.back().spacing = Spacing(op.spacing); break;
            case CR_OP_IDENT: leaf(TokenKind::Ident, op).text = op.raw ? "r#" + std::string(op_text) : std::string(op_text); break;
            case CR_OP_LITERAL: leaf(TokenKind::Literal, op).text = op_text; break;
            case CR_OP_STRING: leaf(TokenKind::Literal, op).text = escape_string_literal(op_text); break;
            case CR_OP_EMPTY_STRING: leaf(TokenKind::Literal, op).text = "\"\""; break;
            case CR_OP_COPY: copy(op.other, TokenTree(input_, op.other).next_index()); break;
            case CR_OP_CONTENTS: copy(op.other + 1, TokenTree(input_, op.other).next_index()); break;
            case CR_OP_GROUP_BEGIN: begin_group(op); break;
            case CR_OP_GROUP_END: end_group(); break;
            case CR_OP_JOIN: join(op); break;
        }
    }

    OutputToken& leaf(TokenKind kind, const cr_instruction& op) {
        OutputToken& token = tokens_.emplace_back();
        token.kind = kind;
        token.span = spans_[op.span];
        token.end = static_cast<uint32_t>(tokens_.size());
        return token;
    }

    void begin_group(const cr_instruction& op) {
        OutputToken& token = leaf(TokenKind::Group, op);
        token.delimiter = Delimiter(op.delimiter);
        token.open = token.close = token.span;
        open_.push_back(tokens_.size() - 1);
    }

    void end_group() {
        tokens_[open_.back()].end = static_cast<uint32_t>(tokens_.size());
        open_.pop_back();
    }

    // As on stable rustc, which cannot join spans: the first span.
    void join(const cr_instruction& op) { spans_.push_back(spans_[op.span]); }

    // The input records [begin, end) as output tokens.
    void copy(uint32_t begin, uint32_t end) {
        const int64_t shift = static_cast<int64_t>(tokens_.size()) - begin;
        for (uint32_t index = begin; index < end; ++index) {
            const cr_token& record = input_.at(index);
            OutputToken& token = tokens_.emplace_back();
            token.kind = TokenKind(record.kind);
            token.delimiter = Delimiter(record.delimiter);
            token.spacing = Spacing(record.spacing);
            token.ch = record.ch;
            token.text = input_.text(record);
            token.span = spans_[record.span];
            if (token.kind == TokenKind::Group) {
                token.open = spans_[record.span_open];
                token.close = spans_[record.span_close];
            }
            token.end = static_cast<uint32_t>(record.end + shift);
        }
    }

    const TokenBuffer& input_;
    std::vector<SourceSpan>& spans_;
    std::vector<OutputToken> tokens_;
    std::vector<size_t> open_;
};

// The messages of error tokens, `::core::compile_error! { "text" }` each:
// ten instructions whose path carries the start span and whose braces the end.
std::vector<ErrorMessage> error_messages(const OutputStream& out, const std::vector<SourceSpan>& spans) {
    constexpr size_t per_message = 10;
    const std::vector<cr_instruction>& ops = out.instructions();
    std::vector<ErrorMessage> messages;
    if (ops.empty() || ops.size() % per_message != 0) return messages;
    for (size_t at = 0; at < ops.size(); at += per_message) {
        const cr_instruction& name = ops[at + 5];
        const cr_instruction& literal = ops[at + 8];
        std::string_view name_text = std::string_view(out.text()).substr(name.text_offset, name.text_len);
        if (ops[at].op != CR_OP_PUNCT || name.op != CR_OP_IDENT || name_text != "compile_error" ||
            literal.op != CR_OP_STRING) {
            return {};
        }
        std::string text(std::string_view(out.text()).substr(literal.text_offset, literal.text_len));
        messages.push_back(ErrorMessage{std::move(text), spans[ops[at].span], spans[ops[at + 7].span]});
    }
    return messages;
}

// `spans` is the file's span table; its call site is set for this expansion
// and the spans the expansion joins are dropped again after it.
Expansion expand_one(const LexedSource& source, std::vector<SourceSpan>& spans, const Group& brackets,
                     const std::vector<uint32_t>& item_trees, uint32_t pound) {
    std::vector<cr_token> records;
    TokenStream attribute_contents = brackets.stream();
    uint32_t path = attribute_contents.begin_index();
    uint32_t after_path = source.tokens[path].end;
    if (after_path < attribute_contents.end_index()) {
        append_records(source, after_path + 1, source.tokens[after_path].end, records);
    }
    const uint32_t argument_len = static_cast<uint32_t>(records.size());
    for (uint32_t tree : item_trees) append_records(source, tree, source.tokens[tree].end, records);

    const cr_token& pound_record = source.tokens[pound];
    spans[0] = SourceSpan::between(spans[pound_record.span].start(), spans[brackets.span().index].stop());
    TokenBuffer buffer(records.data(), static_cast<uint32_t>(records.size()), source.text,
                       static_cast<uint32_t>(spans.size()));
    OutputStream out = corresponds::corresponds(TokenStream(buffer, 0, argument_len),
                                                TokenStream(buffer, argument_len, buffer.size()));
    Expansion expansion;
    expansion.line = spans[0].line;
    expansion.errors = error_messages(out, spans);
    if (expansion.ok()) expansion.tokens = Replay(buffer, spans).run(out);
    spans.resize(buffer.span_count());
    return expansion;
}

}  // namespace

std::vector<Expansion> expand_items(const LexedSource& source) {
    std::vector<Expansion> expansions;
    const TokenBuffer buffer = source.buffer();
    const std::vector<uint32_t> trees = top_level(source);
    std::vector<SourceSpan> spans = source.spans;
    size_t at = 0;
    while (at < trees.size()) {
        if (is_inner_attribute(buffer, trees, at)) {
            at += 3;
            continue;
        }
        std::optional<size_t> marked;  // the first `corresponds` attribute
        size_t body = at;
        while (is_outer_attribute(buffer, trees, body)) {
            if (!marked && is_corresponds(TokenTree(buffer, trees[body + 1]).as_group())) marked = body;
            body += 2;
        }
        size_t end = body < trees.size() ? item_end(buffer, trees, body) : body;
        if (marked) {
            std::vector<uint32_t> item;
            for (size_t i = at; i < end; ++i) {
                if (i != *marked && i != *marked + 1) item.push_back(trees[i]);
            }
            Group brackets = TokenTree(buffer, trees[*marked + 1]).as_group();
            expansions.push_back(expand_one(source, spans, brackets, item, trees[*marked]));
        }
        at = end > at ? end : at + 1;
    }
    return expansions;
}

}  // namespace corresponds::standalone
