#include "diagnostic.hpp"

#include "messages.hpp"

namespace corresponds {

Diagnostic Diagnostic::at_span(Span span, std::string text) {
    return at_range(span, span, std::move(text));
}

Diagnostic Diagnostic::at_range(Span start, Span end, std::string text) {
    return Diagnostic(DiagnosticMessage{start, end, std::move(text)});
}

Diagnostic Diagnostic::at_position(Span scope, const std::optional<TokenTree>& next,
                                   std::string_view text) {
    if (!next) {
        std::string prefixed(messages::unexpected_end_prefix);
        prefixed.append(text);
        return at_span(scope, std::move(prefixed));
    }
    Span span = next->is_group() ? next->as_group().span_open() : next->span();
    return at_span(span, std::string(text));
}

// The leading `::core` resolves at the mixed site, in this crate's edition:
// at a caller's span on edition 2015 it would name the caller's crate root.
void Diagnostic::to_error_tokens(OutputStream& out) const {
    constexpr Resolution own_edition = Resolution::MixedSite;
    for (const DiagnosticMessage& message : messages_) {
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
