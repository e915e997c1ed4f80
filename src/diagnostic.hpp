// The failure value of a reading step and its conversion to error tokens.
// Every reading rule returns one, so both types stay small and cheap to
// instantiate: a diagnostic is one pointer, a result no variant.
#pragma once

#include <new>

#include "tokens.hpp"

namespace corresponds {

struct DiagnosticMessage {
    Span start;
    Span end;
    Str text;  // owned by the diagnostic
};

// The messages of a diagnostic, as a range (there is one).
class DiagnosticMessages {
public:
    explicit DiagnosticMessages(const DiagnosticMessage& message) : message_(&message) {}
    size_t size() const { return 1; }
    const DiagnosticMessage& front() const { return *message_; }
    const DiagnosticMessage& operator[](size_t) const { return *message_; }
    const DiagnosticMessage* begin() const { return message_; }
    const DiagnosticMessage* end() const { return message_ + 1; }

private:
    const DiagnosticMessage* message_;
};

// Thrown where a result or a diagnostic is taken as what it is not: a fault of the core,
// which the entry point turns into a failed expansion, never a read of the
// wrong member.
[[noreturn]] void result_misread();

class Diagnostic {
public:
    static Diagnostic at_span(Span span, Str text);
    static Diagnostic at_range(Span start, Span end, Str text);
    // `next` is the token tree at the reading position as the host handed it
    // over (an invisible group is not opened), or nothing at the end.
    static Diagnostic at_position(Span scope, const Opt<TokenTree>& next,
                                  Str text);

    Diagnostic(const Diagnostic& other);
    Diagnostic(Diagnostic&& other) noexcept : message_(corresponds::exchange(other.message_, nullptr)) {}
    Diagnostic& operator=(Diagnostic other) noexcept {
        corresponds::swap(message_, other.message_);
        return *this;
    }
    ~Diagnostic() {
        if (message_) release(message_);
    }

    // A diagnostic moved from holds no message: reading it is a fault.
    DiagnosticMessages messages() const {
        if (!message_) result_misread();
        return DiagnosticMessages(*message_);
    }
    // Appends `::core::compile_error! { "text" }` for every message; its
    // `::core` resolves at the mixed site.
    void to_error_tokens(OutputStream& out) const;

private:
    explicit Diagnostic(DiagnosticMessage* message) : message_(message) {}
    static void release(DiagnosticMessage* message);
    // One allocation: the message, then its text.
    DiagnosticMessage* message_;
};

// A reading step's result: the value read, or the one diagnostic it failed with.
template <class T>
class Result {
public:
    Result(T value) : ok_(true) { new (&value_) T(corresponds::move(value)); }
    Result(Diagnostic diagnostic) : ok_(false) { new (&error_) Diagnostic(corresponds::move(diagnostic)); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result() {
        if (ok_) {
            value_.~T();
        } else {
            error_.~Diagnostic();
        }
    }

    explicit operator bool() const { return ok_; }
    T& operator*() {
        if (!ok_) result_misread();
        return value_;
    }
    T* operator->() { return &**this; }
    Diagnostic& error() {
        if (ok_) result_misread();
        return error_;
    }

private:
    union {
        T value_;
        Diagnostic error_;
    };
    bool ok_;
};

// A reading step that yields nothing but may fail.
using Failure = Opt<Diagnostic>;

}  // namespace corresponds
