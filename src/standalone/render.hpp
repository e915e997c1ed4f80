// How `corresponds-expand` prints expansions: as Rust source text with
// rustc-style errors, as one JSON object per expansion, or as one line per
// binding. Tokens are written as they come, so that no expansion is held
// whole.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "standalone/expansion.hpp"

namespace corresponds::standalone {

enum class Format { Text, Json, List };

// Text written as it grows: to a file in chunks, or kept whole (no file).
// A write that fails is told to `on_failure`, with errno's value, which may
// end the process; without it the text is dropped and writing goes on.
class Output {
public:
    using WriteFailure = void (*)(int error);
    explicit Output(std::FILE* file = nullptr, WriteFailure on_failure = nullptr)
        : file_(file), on_failure_(on_failure) {}
    ~Output() { flush(); }
    std::string& text() { return text_; }
    void flush_if_large() {
        if (file_ && text_.size() >= (1u << 16)) flush();
    }
    void flush();

private:
    std::FILE* file_;
    WriteFailure on_failure_;
    std::string text_;
};

// Where results come from: the file name printed in text and list lines, the
// one JSON objects carry (none for the file named on the command line) and
// the module path that Rust paths in a listing start with; and the text of
// the file as it was read, when the walk hands it over (for source lines).
struct Place {
    std::string_view file;
    std::string_view json_file;
    std::string_view module_path;
    std::shared_ptr<const std::string> text = nullptr;
};

// Tokens as source text: a space between tokens but after joint punctuation;
// invisible groups print their contents only.
class TextTokens final : public TokenSink {
public:
    explicit TextTokens(Output& out) : out_(out) {}
    void open(const OutputToken& group) override;
    void leaf(const OutputToken& token) override;
    void close(const OutputToken& group) override;
    void restart() { joint_ = true; }

private:
    void space();
    Output& out_;
    bool joint_ = true;  // no space before the next token
};

// Tokens as JSON objects, a group's contents in its "tokens" array.
class JsonTokens final : public TokenSink {
public:
    explicit JsonTokens(Output& out) : out_(out) {}
    void open(const OutputToken& group) override;
    void leaf(const OutputToken& token) override;
    void close(const OutputToken& group) override;
    void restart() { first_ = true; }

private:
    Output& out_;
    bool first_ = true;  // the first token of its group
};

// Writes each expansion as it is made, in `format`:
// - text: the tokens, or `error: MESSAGE` and ` --> FILE:LINE:COLUMN` per message;
// - JSON: {"line": N, "ok": true, "tokens": [...]} or {"line": N, "ok": false, "errors": [...]};
// - list: `FILE:LINE: RUST_PATH -> C_NAME` per binding (with ` [cfg(PREDICATE)]`
//   after it when `cfg_attr` holds the attribute, and ` [in NAME!]` when the
//   body of a macro call holds the item), then
//   `FILE:LINE:COLUMN: error: MESSAGE` per message.
// The JSON objects carry "cfg": PREDICATE after the line and file when
// `cfg_attr` holds the attribute, and "in_macro": "NAME!" after that when a
// macro call's body holds the item.
// Results go to `out`, a failed expansion's messages (in JSON, its whole
// object) to `problems`.
class ExpansionWriter : public ExpansionSink {
public:
    ExpansionWriter(Format format, Output& out, Output& problems, const Place& place)
        : format_(format), out_(out), problems_(problems), place_(place), text_(out), json_(out) {}
    ExpansionWriter(Format format, Output& out, const Place& place) : ExpansionWriter(format, out, out, place) {}
    TokenSink* begin(const Expansion& expansion) override;
    void end(const Expansion& expansion) override;

private:
    void write_errors(const Expansion& expansion);
    Format format_;
    Output& out_;
    Output& problems_;
    Place place_;
    TextTokens text_;
    JsonTokens json_;
};

// What rustc adds to some messages: a label after the carets of the
// message's span, or a note, at a span in a file of its own or without one
// (where rustc shows the message without a place too).
struct ProblemDetail {
    std::string label;
    std::string note;
    std::string note_file;
    std::optional<SourceSpan> note_at;
    std::shared_ptr<const std::string> note_text;  // note_file's text, as Place's
    bool empty() const { return label.empty() && note.empty(); }
};

// A problem outside the expansions (text that does not lex, a module file
// that is not found, a C name the library lacks), in `format`: as an error
// message, or as {"line": N, "ok": false, KIND: MESSAGE, "at": SPAN}. With
// a `detail` that is not empty, the JSON object adds "label": TEXT, or "notes": [{"note": TEXT,
// "file": FILE, "at": SPAN}] ("file" and "at" only for a note with a span);
// text adds `note: TEXT` with ` --> FILE:LINE:COLUMN` for a label or note
// with a span, and a list line `FILE:LINE:COLUMN: note: TEXT`.
void write_problem(Output& out, Format format, const Place& place, std::string_view kind, std::string_view message,
                   const SourceSpan& at, const ProblemDetail* detail = nullptr);
// A note, which fails nothing: `note: MESSAGE` with ` --> FILE:LINE:COLUMN`,
// `FILE:LINE:COLUMN: note: MESSAGE`, or {"line": N, "note": MESSAGE, "at": SPAN}.
void write_note(Output& out, Format format, const Place& place, std::string_view message, const SourceSpan& at);
// A warning: `warning: MESSAGE` with ` --> FILE:LINE:COLUMN`, its list line, or
// {"line": N, "kind": KIND, "warning": MESSAGE, "at": SPAN}.
void write_warning(Output& out, Format format, const Place& place, std::string_view kind, std::string_view message,
                   const SourceSpan& at);

// `text` as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);
// A span as `[line, column, end line, end column]`.
void append_json_span(std::string& out, const SourceSpan& span);
// A problem's label or note, when it has one: `, "label": TEXT` or
// `, "notes": [{"note": TEXT, "file": FILE, "at": SPAN}]`.
void append_json_detail(std::string& out, const ProblemDetail& detail);
// A failed expansion's messages: `[{"message": …, "start": SPAN, "end": SPAN}, …]`.
void append_json_errors(std::string& out, const std::vector<ErrorMessage>& errors);

// A delimiter's characters; none for an invisible group.
char open_char(Delimiter delimiter);
char close_char(Delimiter delimiter);

// The forms above, for one expansion kept whole.
std::string render_tokens(const std::vector<OutputToken>& tokens);

std::string render_text(const Expansion& expansion, std::string_view file);
std::string render_list(const Expansion& expansion, std::string_view file);
std::string render_json(const Expansion& expansion);

// {"line": N, "ok": false, "lex_error": "...", "at": SPAN}.
std::string render_json_lex_error(std::string_view message, const SourceSpan& at);

}  // namespace corresponds::standalone
