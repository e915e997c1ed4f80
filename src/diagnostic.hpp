// The failure value of a reading step and its conversion to error tokens.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/tokens.hpp"

namespace corresponds {

struct DiagnosticMessage {
    Span start;
    Span end;
    std::string text;
};

class Diagnostic {
public:
    static Diagnostic at_span(Span span, std::string text);
    static Diagnostic at_range(Span start, Span end, std::string text);
    // `next` is the token tree at the reading position as the host handed it
    // over (an invisible group is not opened), or nothing at the end.
    static Diagnostic at_position(Span scope, const std::optional<TokenTree>& next,
                                  std::string_view text);

    const std::vector<DiagnosticMessage>& messages() const { return messages_; }
    // Appends `::core::compile_error! { "text" }` for every message; its
    // `::core` resolves at the mixed site.
    void to_error_tokens(OutputStream& out) const;

private:
    explicit Diagnostic(DiagnosticMessage message) { messages_.push_back(std::move(message)); }
    std::vector<DiagnosticMessage> messages_;
};

// A reading step's result: the value read, or the one diagnostic it failed with.
template <class T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Diagnostic diagnostic) : state_(std::move(diagnostic)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    Diagnostic& error() { return std::get<1>(state_); }

private:
    std::variant<T, Diagnostic> state_;
};

// A reading step that yields nothing but may fail.
using Failure = std::optional<Diagnostic>;

}  // namespace corresponds
