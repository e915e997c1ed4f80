/*
 * Writes the output tape. Each instruction is added by push, and its text goes into one shared
 * buffer that it refers to by offset and length. join also hands out the number of the span it
 * makes, so numbers follow the order in which joins are written; append therefore numbers the
 * joined literals of a reading tape when they reach their final stream.
 */
#include "tokens.hpp"

namespace corresponds {

// Fill in the returned instruction before the next push, which may move the instructions as they
// grow.
cr_instruction& OutputStream::push(uint8_t op, Span span) {
    cr_instruction& instruction = instructions_.emplace_back();
    instruction.op = op;
    instruction.span = span.index;
    return instruction;
}

void OutputStream::set_text(cr_instruction& instruction, Str text) {
    // The offset has to be taken before the text is appended.
    instruction.text_offset = static_cast<uint32_t>(text_.size());
    instruction.text_len = static_cast<uint32_t>(text.size());
    text_.append(text);
}

void OutputStream::punct(char32_t ch, Spacing spacing, Span span, Resolution resolution) {
    cr_instruction& instruction = push(CR_OP_PUNCT, span);
    instruction.ch = ch;
    instruction.spacing = static_cast<uint8_t>(spacing);
    instruction.resolution = static_cast<uint8_t>(resolution);
}

void OutputStream::ident(Str text, bool raw, Span span, Resolution resolution) {
    cr_instruction& instruction = push(CR_OP_IDENT, span);
    instruction.raw = raw ? 1 : 0;
    instruction.resolution = static_cast<uint8_t>(resolution);
    set_text(instruction, text);
}

void OutputStream::copy(const TokenTree& tree) {
    push(CR_OP_COPY, tree.span()).other = tree.index();
}

void OutputStream::literal(Str text, Span span) {
    set_text(push(CR_OP_LITERAL, span), text);
}

void OutputStream::string_literal(Str value, Span span) {
    set_text(push(CR_OP_STRING, span), value);
}

void OutputStream::parsed_empty_string() { push(CR_OP_EMPTY_STRING, Span::call_site()); }

void OutputStream::begin_group(Delimiter delimiter, Span span, Resolution resolution) {
    cr_instruction& instruction = push(CR_OP_GROUP_BEGIN, span);
    instruction.delimiter = static_cast<uint8_t>(delimiter);
    instruction.resolution = static_cast<uint8_t>(resolution);
}

void OutputStream::end_group() { push(CR_OP_GROUP_END, Span::call_site()); }

void OutputStream::contents(const Group& group) {
    push(CR_OP_CONTENTS, group.span()).other = group.index();
}

Span OutputStream::join(Span first, Span second) {
    push(CR_OP_JOIN, first).other = second.index;
    // With a span_count of 10, the first join yields span 10 and the next 11.
    return Span{next_span_++};
}

// Internal to reading tapes: never reaches the host (see joined_literal).
constexpr uint8_t OP_JOINED_LITERAL = 0xF0;

void OutputStream::joined_literal(Str text, Span first, Span second) {
    cr_instruction& instruction = push(OP_JOINED_LITERAL, first);
    instruction.other = second.index;
    set_text(instruction, text);
}

void OutputStream::truncate(size_t size) {
    // The dropped instructions' text stays in the buffer, so the offsets of those kept still hold.
    if (size < instructions_.size()) instructions_.resize(size);
}

void OutputStream::append(const OutputStream& tape, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        const cr_instruction& source = tape.instructions_[i];
        // The source's offset refers to the other tape's buffer, so the text is copied and the
        // offset set anew.
        Str text(tape.text_.data() + source.text_offset, source.text_len);
        if (source.op == OP_JOINED_LITERAL) {
            // One instruction becomes two here: the join, then a literal at the span it made.
            literal(text, join(Span{source.span}, Span{source.other}));
            continue;
        }
        cr_instruction& copy = instructions_.emplace_back(source);
        if (source.text_len > 0) set_text(copy, text);
    }
}

}  // namespace corresponds
