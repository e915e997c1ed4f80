#include "diagnostic.hpp"

#include <cstring>

#include "messages.hpp"

namespace corresponds {

// A message and its text in one block, the text right after it, linked to
// the block made before it on the same thread.
struct MessageBlock {
    MessageBlock* older;
    DiagnosticMessage message;
};

namespace {

struct ResultMisread {};
struct NoDiagnosticScope {};

// The thread's blocks, newest first, and how many scopes are open on it.
// Both are plain values, so a thread starts with them zero and needs no
// destructor: every block is freed by the scope it was made in.
struct DiagnosticArena {
    MessageBlock* newest;
    uint32_t open_scopes;
};
thread_local constinit DiagnosticArena arena{};

DiagnosticMessage* new_message(Span start, Span end, Str first, Str second = {}) {
    DiagnosticArena& here = arena;
    if (here.open_scopes == 0) throw NoDiagnosticScope{};
    size_t length = first.size() + second.size();
    void* memory = ::operator new(sizeof(MessageBlock) + length);
    char* text = static_cast<char*>(memory) + sizeof(MessageBlock);
    if (!first.empty()) std::memcpy(text, first.data(), first.size());
    if (!second.empty()) std::memcpy(text + first.size(), second.data(), second.size());
    MessageBlock* block = new (memory) MessageBlock{here.newest, DiagnosticMessage{start, end, Str(text, length)}};
    here.newest = block;
    return &block->message;
}

}  // namespace

void result_misread() { throw ResultMisread{}; }

DiagnosticScope::DiagnosticScope() : mark_(arena.newest) { ++arena.open_scopes; }

DiagnosticScope::~DiagnosticScope() {
    DiagnosticArena& here = arena;
    while (here.newest != mark_) {
        MessageBlock* block = here.newest;
        here.newest = block->older;
        ::operator delete(block);
    }
    --here.open_scopes;
}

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
