// The failure value of a reading step and its conversion to error tokens.
// Every reading rule returns one, so both types stay small and cost their
// callers nothing to pass on: a diagnostic is one pointer, trivially copied
// and never destroyed (no move, no destructor call and no cleanup pad in
// every rule that returns one), a failure that pointer or null, a result no
// variant.
//
// Its message is owned by the thread's open DiagnosticScope: every message
// is one block, linked to the block made before it on the same thread, and
// a scope frees the blocks made since it began when it ends. Making a
// diagnostic with no scope open is a fault of the core (it throws), so no
// block is ever left to the thread. This is safe because no diagnostic
// outlives the read it was made in: scopes are opened only around a whole
// read (corresponds(), which writes the error tokens into its output stream
// before it returns, to_error_tokens copying the text; the stand-alone
// host's fault path; the tests that read directly), no record, member or
// static holds a Diagnostic, Failure or Result, and scopes nest as the stack
// does (a scope cannot be copied or moved). The state is per thread, as
// rustc may run macros on several threads at once; a thread that runs one
// expansion after another starts each with nothing left from the last.
#pragma once

#include <new>

#include "tokens.hpp"

namespace corresponds {

struct DiagnosticMessage {
    Span start;
    Span end;
    Str text;  // in the same block, owned by the scope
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

// Thrown where a result is taken as what it is not: a fault of the core,
// which the entry point turns into a failed expansion, never a read of the
// wrong member.
[[noreturn]] void result_misread();

struct MessageBlock;

// Frees, when it ends, every diagnostic message made on this thread since
// it began. Open one around a whole read, before anything that may make a
// diagnostic, and let no diagnostic leave it.
class DiagnosticScope {
public:
    DiagnosticScope();
    ~DiagnosticScope();
    DiagnosticScope(const DiagnosticScope&) = delete;
    DiagnosticScope& operator=(const DiagnosticScope&) = delete;

private:
    MessageBlock* mark_;  // the newest block when the scope began
};

class Diagnostic {
public:
    // Each makes the message in the thread's open scope: with none open,
    // a fault of the core.
    static Diagnostic at_span(Span span, Str text);
    static Diagnostic at_range(Span start, Span end, Str text);
    // `next` is the token tree at the reading position as the host handed it
    // over (an invisible group is not opened), or nothing at the end.
    static Diagnostic at_position(Span scope, const Opt<TokenTree>& next,
                                  Str text);

    DiagnosticMessages messages() const { return DiagnosticMessages(*message_); }
    // Appends `::core::compile_error! { "text" }` for every message; its
    // `::core` resolves at the mixed site.
    void to_error_tokens(OutputStream& out) const;

private:
    friend class Failure;
    explicit Diagnostic(const DiagnosticMessage* message) : message_(message) {}
    const DiagnosticMessage* message_;
};

// Trivially copyable, hence trivially destroyed: so is a Failure, which
// passes in registers.
static_assert(__is_trivially_copyable(Diagnostic), "a diagnostic must cost nothing to pass on");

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

// A reading step that yields nothing but may fail: the diagnostic it failed
// with, or none. Read as an Opt<Diagnostic>, but one pointer (none is null),
// so that every rule returns it in one register and tests it with one
// instruction.
class Failure {
public:
    Failure() = default;
    Failure(None) {}
    Failure(Diagnostic diagnostic) : diagnostic_(diagnostic) {}

    explicit operator bool() const { return diagnostic_.message_ != nullptr; }
    bool has_value() const { return diagnostic_.message_ != nullptr; }
    Diagnostic& operator*() { return diagnostic_; }
    const Diagnostic& operator*() const { return diagnostic_; }
    Diagnostic* operator->() { return &diagnostic_; }
    const Diagnostic* operator->() const { return &diagnostic_; }

private:
    Diagnostic diagnostic_{nullptr};
};

}  // namespace corresponds
