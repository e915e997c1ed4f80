#include "diagnostic.hpp"

#include <cstring>

#include "messages.hpp"

namespace corresponds {

namespace {

struct ResultMisread {};

// The message and its text in one block, the text right after the message.
DiagnosticMessage* new_message(Span start, Span end, Str first, Str second = {}) {
    size_t length = first.size() + second.size();
    void* block = ::operator new(sizeof(DiagnosticMessage) + length);
    char* text = static_cast<char*>(block) + sizeof(DiagnosticMessage);
    if (!first.empty()) std::memcpy(text, first.data(), first.size());
    if (!second.empty()) std::memcpy(text + first.size(), second.data(), second.size());
    return new (block) DiagnosticMessage{start, end, Str(text, length)};
}

}  // namespace

void result_misread() { throw ResultMisread{}; }

Diagnostic Diagnostic::at_span(Span span, Str text) {
    return at_range(span, span, text);
}

Diagnostic Diagnostic::at_range(Span start, Span end, Str text) {
    return Diagnostic(new_message(start, end, text));
}

Diagnostic Diagnostic::at_position(Span scope, const Opt<TokenTree>& next,
                                   Str text) {
    if (!next) return Diagnostic(new_message(scope, scope, messages::unexpected_end_prefix, text));
    Span span = next->is_group() ? next->as_group().span_open() : next->span();
    return at_span(span, text);
}

Diagnostic::Diagnostic(const Diagnostic& other)
    : message_(other.message_ ? new_message(other.message_->start, other.message_->end, other.message_->text)
                              : nullptr) {}

void Diagnostic::release(DiagnosticMessage* message) {
    ::operator delete(message);
}

// The leading `::core` resolves at the mixed site, in this crate's edition:
// at a caller's span on edition 2015 it would name the caller's crate root.
void Diagnostic::to_error_tokens(OutputStream& out) const {
    constexpr Resolution own_edition = Resolution::MixedSite;
    for (const DiagnosticMessage& message : messages()) {
        out.punct(':', Spacing::Joint, message.start, own_edition);
        out.punct(':', Spacing::Alone, message.start, own_edition);
        out.ident("core", false, message.start, own_edition);
        out.punct(':', Spacing::Joint, message.start);
        out.punct(':', Spacing::Alone, message.start);
        out.ident("compile_error", false, message.start);
        out.punct('!', Spacing::Alone, message.start);
        // The same resolution at both ends, or rustc cannot join them into
        // the range from `message.start` to `message.end`.
        out.begin_group(Delimiter::Brace, message.end, own_edition);
        out.string_literal(message.text, message.end);
        out.end_group();
    }
}

}  // namespace corresponds
