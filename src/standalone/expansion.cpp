#include "standalone/expansion.hpp"


#include "expand.hpp"
#include "standalone/item_scan.hpp"
#include "standalone/literal_string.hpp"

namespace corresponds::standalone {

namespace {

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
    const Instructions& ops = out.instructions();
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

// The C name of an accepted argument: its one identifier without `r#`.
std::string c_name_of(const LexedSource& source, const AttributedItem& item) {
    if (item.argument_end != item.argument_begin + 1) return "";
    const TokenBuffer buffer = source.buffer();
    TokenTree name(buffer, item.argument_begin);
    if (!name.is_ident()) return "";
    std::string_view text = name.as_ident().text();
    if (text.starts_with("r#")) text.remove_prefix(2);
    return std::string(text);
}

// `spans` is the file's span table; its call site is set for this expansion
// and the spans the expansion joins are dropped again after it.
Expansion expand_one(const LexedSource& source, std::vector<SourceSpan>& spans, const AttributedItem& item,
                     const ReadOptions& options) {
    std::vector<cr_token> records;
    append_records(source, item.argument_begin, item.argument_end, records);
    const uint32_t argument_len = static_cast<uint32_t>(records.size());
    for (uint32_t tree : item.trees) append_records(source, tree, source.tokens[tree].end, records);

    const cr_token& pound = source.tokens[item.pound];
    const cr_token& brackets = source.tokens[item.brackets];
    spans[0] = SourceSpan::between(spans[pound.span].start(), spans[brackets.span].stop());
    TokenBuffer buffer(records.data(), static_cast<uint32_t>(records.size()), source.text,
                       static_cast<uint32_t>(spans.size()));
    OutputStream out = corresponds::corresponds(TokenStream(buffer, 0, argument_len),
                                                TokenStream(buffer, argument_len, buffer.size()), options);
    Expansion expansion;
    expansion.line = spans[0].line;
    expansion.errors = error_messages(out, spans);
    if (expansion.ok()) {
        expansion.tokens = Replay(buffer, spans).run(out);
        std::string name = function_name(source, item.trees);
        expansion.rust_path = item.scope.empty() ? name : item.scope + "::" + name;
        expansion.c_name = c_name_of(source, item);
    }
    spans.resize(buffer.span_count());
    return expansion;
}

}  // namespace

std::vector<Expansion> expand_items(const LexedSource& source, const ReadOptions& options) {
    std::vector<Expansion> expansions;
    std::vector<SourceSpan> spans = source.spans;
    uint32_t dropped_end = 0;  // rustc never sees the items inside a failed one
    for (const AttributedItem& item : find_attributed_items(source)) {
        if (item.pound < dropped_end) continue;
        expansions.push_back(expand_one(source, spans, item, options));
        if (!expansions.back().ok()) dropped_end = item.end;
    }
    return expansions;
}

}  // namespace corresponds::standalone
