#include "standalone/expansion.hpp"
#include "standalone/view.hpp"

#include <algorithm>
#include <new>
#include <optional>

#include "diagnostic.hpp"
#include "expand.hpp"
#include "../messages.hpp"  // the core's, not this directory's
#include "standalone/messages.hpp"
#include "standalone/attributes.hpp"
#include "standalone/item_scan.hpp"
#include "standalone/literal_string.hpp"

namespace corresponds::standalone {

namespace {

// The spans one item's expansion sees: the file's table, the call site of the
// attribute being expanded at index 0, and the spans the expansion adds
// (joins) after the table's. The file's table is not copied.
class ExpansionSpans {
public:
    explicit ExpansionSpans(const SpanTable& table) : table_(table), base_(static_cast<uint32_t>(table.size())) {}

    SourceSpan operator[](uint32_t index) const { return table_.resolve(range(index)); }
    SpanRange range(uint32_t index) const {
        if (index == 0) return call_site_;
        return index < base_ ? table_.range(index) : added_[index - base_];
    }
    uint32_t size() const { return base_ + static_cast<uint32_t>(added_.size()); }
    uint32_t add(SpanRange range) {
        added_.push_back(range);
        return size() - 1;
    }
    void set_call_site(SpanRange range) { call_site_ = range; }

private:
    const SpanTable& table_;
    const uint32_t base_;
    SpanRange call_site_;
    std::vector<SpanRange> added_;
};

// Moves the records [middle, last) before [first, middle), moving the group
// ends with them.
void rotate_records(std::vector<cr_token>& records, uint32_t first, uint32_t middle, uint32_t last) {
    for (uint32_t index = first; index < middle; ++index) records[index].end += last - middle;
    for (uint32_t index = middle; index < last; ++index) records[index].end -= middle - first;
    std::rotate(records.begin() + first, records.begin() + middle, records.begin() + last);
}

// Sees the tokens of an expansion's result as records with their texts: a
// group, its contents, then close().
class RecordVisitor {
public:
    virtual void token(const cr_token& record, std::string_view text) = 0;
    virtual void close() = 0;

protected:
    ~RecordVisitor() = default;
};

// Walks an output stream in token order: new tokens made from the stream's
// instructions, copied ones read from the input's records. Adds the stream's
// joined spans to `spans` as it meets them.
class OutputWalker {
public:
    OutputWalker(const TokenBuffer& input, ExpansionSpans& spans) : input_(input), spans_(spans) {}

    void run(const OutputStream& stream, RecordVisitor& visit) {
        for (const cr_instruction& op : stream.instructions()) {
            step(op, view(stream.text()).substr(op.text_offset, op.text_len), visit);
        }
    }

private:
    void step(const cr_instruction& op, std::string_view text, RecordVisitor& visit) {
        cr_token record{};
        record.span = record.span_open = record.span_close = op.span;
        record.kind = CR_LITERAL;
        switch (op.op) {
            case CR_OP_PUNCT:
                record.kind = CR_PUNCT;
                record.ch = op.ch;
                record.spacing = op.spacing;
                return visit.token(record, {});
            case CR_OP_IDENT:
                record.kind = CR_IDENT;
                record.raw = op.raw;
                if (!op.raw) return visit.token(record, text);
                scratch_.assign("r#").append(text);
                return visit.token(record, scratch_);
            case CR_OP_LITERAL: return visit.token(record, text);
            case CR_OP_STRING: scratch_ = escape_string_literal(text); return visit.token(record, scratch_);
            case CR_OP_EMPTY_STRING: return visit.token(record, "\"\"");
            case CR_OP_COPY: return copy(op.other, TokenTree(input_, op.other).next_index(), visit);
            case CR_OP_CONTENTS: return copy(op.other + 1, TokenTree(input_, op.other).next_index(), visit);
            case CR_OP_GROUP_BEGIN:
                record.kind = CR_GROUP;
                record.delimiter = op.delimiter;
                return visit.token(record, {});
            case CR_OP_GROUP_END: return visit.close();
            case CR_OP_JOIN: spans_.add(spans_.range(op.span)); return;  // as on stable rustc: the first span
        }
    }

    // The input records [begin, end), closing each group after its contents.
    void copy(uint32_t begin, uint32_t end, RecordVisitor& visit) {
        ends_.clear();
        for (uint32_t index = begin; index < end; ++index) {
            for (; !ends_.empty() && ends_.back() == index; ends_.pop_back()) visit.close();
            const cr_token& record = input_.at(index);
            visit.token(record, view(input_.text(record)));
            if (record.kind == CR_GROUP) ends_.push_back(record.end);
        }
        for (; !ends_.empty(); ends_.pop_back()) visit.close();
    }

    const TokenBuffer& input_;
    ExpansionSpans& spans_;
    std::string scratch_;
    std::vector<uint32_t> ends_;
};

// Hands the tokens to a TokenSink with their spans resolved.
class SinkVisitor final : public RecordVisitor {
public:
    SinkVisitor(const ExpansionSpans& spans, TokenSink& sink) : spans_(spans), sink_(sink) {}

    void token(const cr_token& record, std::string_view text) override {
        token_.kind = TokenKind(record.kind);
        token_.delimiter = record.kind == CR_GROUP ? Delimiter(record.delimiter) : Delimiter::None;
        token_.spacing = Spacing(record.spacing);
        token_.ch = record.kind == CR_PUNCT ? record.ch : 0;
        token_.text.assign(text);
        token_.span = spans_[record.span];
        if (record.kind != CR_GROUP) return sink_.leaf(token_);
        token_.open = spans_[record.span_open];
        token_.close = spans_[record.span_close];
        groups_.push_back(token_);
        sink_.open(token_);
        token_.open = token_.close = SourceSpan{};
    }

    void close() override {
        sink_.close(groups_.back());
        groups_.pop_back();
    }

private:
    const ExpansionSpans& spans_;
    TokenSink& sink_;
    OutputToken token_;
    std::vector<OutputToken> groups_;
};

// Writes the tokens to a tape, as the input of the next attribute. The call
// site of the attribute that made them gets a span of its own, since index 0
// will be the next attribute's.
class TapeVisitor final : public RecordVisitor {
public:
    TapeVisitor(Tape& tape, uint32_t call_site) : tape_(tape), call_site_(call_site) {}

    void token(const cr_token& source, std::string_view text) override {
        cr_token& record = tape_.records.emplace_back(source);
        for (uint32_t* span : {&record.span, &record.span_open, &record.span_close}) {
            if (*span == 0) *span = call_site_;
        }
        record.text_offset = static_cast<uint32_t>(tape_.text.size());
        record.text_len = static_cast<uint32_t>(text.size());
        tape_.text.append(text);
        record.end = static_cast<uint32_t>(tape_.records.size());
        if (record.kind == CR_GROUP) open_.push_back(record.end - 1);
    }

    void close() override {
        tape_.records[open_.back()].end = static_cast<uint32_t>(tape_.records.size());
        open_.pop_back();
    }

private:
    Tape& tape_;
    const uint32_t call_site_;
    std::vector<uint32_t> open_;
};

// The messages of error tokens, `::core::compile_error! { "text" }` each:
// ten instructions whose path carries the start span and whose braces the end.
std::vector<ErrorMessage> error_messages(const OutputStream& out, const ExpansionSpans& spans) {
    constexpr size_t per_message = 10;
    const Instructions& ops = out.instructions();
    std::vector<ErrorMessage> messages;
    if (ops.empty() || ops.size() % per_message != 0) return messages;
    for (size_t at = 0; at < ops.size(); at += per_message) {
        const cr_instruction& name = ops[at + 5];
        const cr_instruction& literal = ops[at + 8];
        std::string_view name_text = view(out.text()).substr(name.text_offset, name.text_len);
        if (ops[at].op != CR_OP_PUNCT || name.op != CR_OP_IDENT || name_text != "compile_error" ||
            literal.op != CR_OP_STRING) {
            return {};
        }
        std::string text(view(out.text()).substr(literal.text_offset, literal.text_len));
        messages.push_back(ErrorMessage{std::move(text), spans[ops[at].span], spans[ops[at + 7].span]});
    }
    return messages;
}

// One attribute to expand: in `records`, the attribute's `#` first, the item
// after it, and the argument inside its brackets.
struct Call {
    uint32_t argument_begin, argument_end, item_begin, item_end;
    bool key_value;  // `#[corresponds = VALUE]`, which rustc refuses and expands all the same
};

// Moves the attribute at `pound` before the item's other attributes, which
// start at `first`, so that the item is one run of records.
Call place_first(std::vector<cr_token>& records, std::string_view text, uint32_t first, uint32_t pound,
                 uint32_t item_end, const AttributeNames* names) {
    const uint32_t brackets = pound + 1, attribute_end = records[brackets].end;
    const TokenBuffer view(records.data(), static_cast<uint32_t>(records.size()), text, 0);
    const auto argument = corresponds_argument(view, brackets, names);
    const uint32_t shift = pound - first;
    rotate_records(records, first, pound, attribute_end);
    return Call{argument->begin - shift, argument->end - shift, first + (attribute_end - pound), item_end,
                argument->key_value};
}

// The binding of an accepted argument: its one identifier without `r#`.
Binding binding_of(const TokenBuffer& buffer, const Call& call, const ExpansionSpans& spans) {
    Binding binding;
    binding.line = spans[0].line;
    binding.attribute = spans[0];
    if (call.argument_end != call.argument_begin + 1) return binding;
    TokenTree name(buffer, call.argument_begin);
    if (!name.is_ident()) return binding;
    std::string_view text = view(name.as_ident().text());
    if (text.starts_with("r#")) text.remove_prefix(2);
    binding.c_name = std::string(text);
    binding.argument = spans[name.span().index];
    return binding;
}

// Whether the meta items [begin, end) start with `doc = …`, or are a
// `cfg_attr(…)` that holds one: a doc comment, or one under a condition.
bool is_doc_meta(const TokenBuffer& buffer, uint32_t begin, uint32_t end) {
    if (begin + 1 >= end) return false;
    const TokenTree name(buffer, begin), next(buffer, begin + 1);
    if (name.is_ident("doc")) return next.is_punct('=');
    if (!name.is_ident("cfg_attr") || !next.is_group()) return false;
    for (uint32_t at = begin + 2; at < next.next_index(); at = buffer.at(at).end) {
        if (TokenTree(buffer, at).is_ident("doc") && is_doc_meta(buffer, at, next.next_index())) return true;
    }
    return false;
}

// Whether one of the outer attributes that the item's records [begin, end)
// start with is a doc comment (`#[doc = …]`, as the lexer makes one).
bool has_doc_attribute(const LexedSource& source, uint32_t begin, uint32_t end) {
    const TokenBuffer buffer = source.buffer();
    for (uint32_t at = begin; at + 1 < end; at = buffer.at(at + 1).end) {
        const TokenTree pound(buffer, at), brackets(buffer, at + 1);
        if (!pound.is_punct('#') || !brackets.is_group()) return false;
        if (is_doc_meta(buffer, at + 2, brackets.next_index())) return true;
    }
    return false;
}

// Whether the body that ends the item's records [begin, end) starts with an
// inner doc comment (`//!`, `#![doc = …]`), which documents the function as
// an outer one does.
bool has_inner_doc_attribute(const LexedSource& source, uint32_t begin, uint32_t end) {
    const TokenBuffer buffer = source.buffer();
    uint32_t last = begin;
    for (uint32_t at = begin; at < end; at = buffer.at(at).end) last = at;
    const TokenTree body(buffer, last);
    if (last >= end || !body.is_group(Delimiter::Brace)) return false;
    for (uint32_t at = last + 1; at + 2 < body.next_index(); at = buffer.at(at + 2).end) {
        const TokenTree pound(buffer, at), bang(buffer, at + 1), brackets(buffer, at + 2);
        if (!pound.is_punct('#') || !bang.is_punct('!') || !brackets.is_group()) return false;
        if (is_doc_meta(buffer, at + 3, brackets.next_index())) return true;
    }
    return false;
}

class ItemExpander {
public:
    ItemExpander(LexedSource& source, const ReadOptions& options) : source_(source), options_(options) {}

    // Expands the item and its stacked attributes; the last result goes to `sink`.
    Expansion run(const AttributedItem& item, ExpansionSink& sink) {
        Expansion expansion;
        const std::string name = function_name(source_, item.trees);
        expansion.rust_path = item.scope.empty() ? name : item.scope + "::" + name;
        expansion.in_macro = item.in_macro;
        names_ = item.names.empty() ? nullptr : &item.names;
        expansion.documented = has_doc_attribute(source_, item.begin, item.end) ||
                               has_inner_doc_attribute(source_, item.begin, item.end);
        ExpansionSpans spans(source_.spans);
        Tape tapes[2];
        const Tape* input = nullptr;  // the file's records, until an attribute is stacked or cfg_attr expanded
        Call call;
        const uint32_t attribute_end = source_.tokens[item.brackets].end;
        uint32_t moved_end = 0;
        if (item.under_cfg_attr) {
            std::vector<std::string> all_predicates;  // every one the expansion stands under
            expand_cfg_attrs(
                buffer_of_source(spans.size()), RecordRange{item.begin, item.end}, tapes[1],
                [&](uint32_t span, const std::vector<std::string>& predicates) {
                    predicates_.emplace_back(span, predicates);
                },
                all_predicates, names_);
            expansion.cfg = conjunction(all_predicates);
            call = start_on_tape(tapes[1], spans);
            input = &tapes[1];
        } else {
            spans.set_call_site(SpanRange{source_.spans.range(source_.tokens[item.pound].span).begin,
                                          source_.spans.range(source_.tokens[item.brackets].span).end});
            call = place_first(source_.tokens, source_.text, item.begin, item.pound, item.end, names_);
            moved_end = call.item_begin;
            current_predicates_ = nullptr;
        }
        expansion.line = spans[0].line;

        std::optional<OutputStream> out;
        for (int turn = 0;; ++turn) {
            if (call.key_value) {
                expansion.attribute_errors.push_back(
                    ErrorMessage{std::string(messages::standalone::key_value_attribute), spans[0], spans[0]});
            }
            // The call site once more, for the tokens it gives once the next attribute's is at 0.
            const uint32_t call_site = spans.add(spans.range(0));
            const TokenBuffer buffer = input ? input->buffer(spans.size()) : buffer_of_source(spans.size());
            out = expand_guarded(TokenStream(buffer, call.argument_begin, call.argument_end),
                                 TokenStream(buffer, call.item_begin, call.item_end), spans.size());
            expansion.errors = error_messages(*out, spans);
            if (!expansion.ok()) break;
            Binding& binding = expansion.bindings.emplace_back(binding_of(buffer, call, spans));
            if (current_predicates_) binding.cfg = conjunction(*current_predicates_);
            binding.in_macro = expansion.in_macro;
            if (!first_corresponds_attribute(buffer, call.item_begin, call.item_end, names_)) break;
            Tape& next = tapes[turn % 2];
            next = Tape{};
            TapeVisitor to_tape(next, call_site);
            OutputWalker(buffer, spans).run(*out, to_tape);
            call = start_on_tape(next, spans);
            input = &next;
        }
        if (TokenSink* tokens = sink.begin(expansion); tokens && expansion.ok()) {
            const TokenBuffer buffer = input ? input->buffer(spans.size()) : buffer_of_source(spans.size());
            SinkVisitor to_sink(spans, *tokens);
            OutputWalker(buffer, spans).run(*out, to_sink);
        }
        sink.end(expansion);
        if (!item.under_cfg_attr) rotate_records(source_.tokens, item.begin, moved_end, attribute_end);  // back as they were
        predicates_.clear();
        return expansion;
    }

private:
    // The call of the first attribute on a tape, its call site at index 0:
    // the attribute from `#` to `]`, or, when cfg_attr made it, its own text,
    // as rustc locates them; the predicates it stands under noted.
    Call start_on_tape(Tape& tape, ExpansionSpans& spans) {
        const uint32_t size = static_cast<uint32_t>(tape.records.size());
        const uint32_t pound = *first_corresponds_attribute(tape.buffer(spans.size()), 0, size, names_);
        const uint32_t brackets = pound + 1, first = brackets + 1, end = tape.records[brackets].end;
        current_predicates_ = nullptr;
        for (const auto& [span, predicates] : predicates_) {
            if (first < end && span == tape.records[first].span) current_predicates_ = &predicates;
        }
        if (current_predicates_) {
            uint32_t last = first;
            while (tape.records[last].end < end) last = tape.records[last].end;
            spans.set_call_site(
                SpanRange{spans.range(tape.records[first].span).begin, spans.range(tape.records[last].span).end});
        } else {
            spans.set_call_site(
                SpanRange{spans.range(tape.records[pound].span).begin, spans.range(tape.records[brackets].span).end});
        }
        return place_first(tape.records, tape.text, 0, pound, size, names_);
    }

    // As the entry point does inside rustc: a fault of the core fails this
    // expansion with its text at the call site, and the run goes on.
    OutputStream expand_guarded(const TokenStream& argument, const TokenStream& item, uint32_t span_count) const {
        try {
            return corresponds::corresponds(argument, item, options_);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            OutputStream failed(span_count);
            DiagnosticScope diagnostics;
            Diagnostic::at_span(Span::call_site(), messages::internal_error).to_error_tokens(failed);
            return failed;
        }
    }

    TokenBuffer buffer_of_source(uint32_t span_count) const {
        return TokenBuffer(source_.tokens.data(), static_cast<uint32_t>(source_.tokens.size()), source_.text,
                           span_count);
    }

    LexedSource& source_;
    const ReadOptions& options_;
    // The predicates of the attributes that cfg_attr made for the item, by
    // the span of their `#`, and those of the call being made.
    std::vector<std::pair<uint32_t, std::vector<std::string>>> predicates_;
    const std::vector<std::string>* current_predicates_ = nullptr;
    const AttributeNames* names_ = nullptr;  // the other names of the attribute in the item's scope
};

}  // namespace

void expand_each(LexedSource& source, const std::vector<AttributedItem>& items, const ReadOptions& options,
                 ExpansionSink& sink) {
    uint32_t dropped_end = 0;  // rustc never sees the items inside a failed one
    ItemExpander expander(source, options);
    for (const AttributedItem& item : items) {
        if (item.pound < dropped_end) continue;
        if (!expander.run(item, sink).ok()) dropped_end = item.end;
    }
}

namespace {

// Keeps every expansion with its tokens.
class Collector final : public ExpansionSink, public TokenSink {
public:
    TokenSink* begin(const Expansion& expansion) override {
        expansions.push_back(expansion);
        return this;
    }
    void end(const Expansion&) override {}

    void open(const OutputToken& group) override {
        open_.push_back(tokens().size());
        leaf(group);
    }
    void leaf(const OutputToken& token) override {
        tokens().push_back(token);
        tokens().back().end = static_cast<uint32_t>(tokens().size());
    }
    void close(const OutputToken&) override {
        tokens()[open_.back()].end = static_cast<uint32_t>(tokens().size());
        open_.pop_back();
    }

    std::vector<Expansion> expansions;

private:
    std::vector<OutputToken>& tokens() { return expansions.back().tokens; }
    std::vector<size_t> open_;
};

}  // namespace

std::vector<Expansion> expand_items(const LexedSource& source, const ReadOptions& options) {
    LexedSource scratch = source;  // expand_each reorders records while it works
    Collector collector;
    expand_each(scratch, find_attributed_items(scratch), options, collector);
    return std::move(collector.expansions);
}

}  // namespace corresponds::standalone
