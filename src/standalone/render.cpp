/*
 * Turns macro expansions and the messages around them into text, JSON or list lines. For an
 * expansion, ExpansionWriter::begin() writes what comes before the tokens and may hand back a
 * sink, the tokens go through that sink, and end() closes what begin() left open or writes the
 * errors. Pieces are appended to an Output, which passes them to its file in chunks or, without a
 * file, keeps them for the render functions to return. Several helpers write only part of a JSON
 * object, so their callers must run in order and supply the closing brackets.
 */
#include "standalone/render.hpp"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "standalone/utf8.hpp"

namespace corresponds::standalone {

namespace {

void append_number(std::string& out, uint32_t value) { out.append(std::to_string(value)); }

void append_span(std::string& out, const SourceSpan& span) {
    out.push_back('[');
    append_number(out, span.line);
    out.append(", ");
    append_number(out, span.column);
    out.append(", ");
    append_number(out, span.end_line);
    out.append(", ");
    append_number(out, span.end_column);
    out.push_back(']');
}

// An invisible group gets an empty string here, so JSON still shows it as a group, while the text
// form leaves its delimiters out.
std::string_view group_name(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return "()";
        case Delimiter::Brace: return "{}";
        case Delimiter::Bracket: return "[]";
        default: return "";
    }
}

// Writes a whole object for a leaf, but for a group stops after `"tokens": [`. The contents must
// follow, and JsonTokens::close() then adds the `]}`.
void append_json_token(std::string& out, const OutputToken& token) {
    switch (token.kind) {
        case TokenKind::Ident: out.append("{\"ident\": "); append_json_string(out, token.text); break;
        case TokenKind::Literal: out.append("{\"literal\": "); append_json_string(out, token.text); break;
        case TokenKind::Punct: {
            std::string ch;
            append_utf8(ch, token.ch);
            out.append("{\"punct\": ");
            append_json_string(out, ch);
            out.append(token.spacing == Spacing::Joint ? ", \"spacing\": \"joint\"" : ", \"spacing\": \"alone\"");
            break;
        }
        case TokenKind::Group:
            out.append("{\"group\": ");
            append_json_string(out, group_name(token.delimiter));
            break;
    }
    out.append(", \"span\": ");
    append_span(out, token.span);
    if (token.kind == TokenKind::Group) {
        out.append(", \"open\": ");
        append_span(out, token.open);
        out.append(", \"close\": ");
        append_span(out, token.close);
        out.append(", \"tokens\": [");
    } else {
        out.push_back('}');
    }
}

void append_position(std::string& out, std::string_view file, const SourceSpan& at) {
    out.append(file).push_back(':');
    append_number(out, at.line);
    out.push_back(':');
    append_number(out, at.column);
}

// Opens an object and leaves it open: whatever is appended next must start with a comma, and the
// caller writes the closing brace.
void append_json_head(std::string& out, uint32_t line, const Place& place) {
    out.append("{\"line\": ");
    append_number(out, line);
    if (!place.json_file.empty()) {
        out.append(", \"file\": ");
        append_json_string(out, place.json_file);
    }
}


// The predicate under which rustc gets the expansion, when `cfg_attr` held its attribute.
// Then the macro calls whose bodies hold it, when they do.
void append_json_cfg(std::string& out, const Expansion& expansion) {
    if (!expansion.cfg.empty()) {
        out.append(", \"cfg\": ");
        append_json_string(out, expansion.cfg);
    }
    if (!expansion.in_macro.empty()) {
        out.append(", \"in_macro\": ");
        append_json_string(out, expansion.in_macro);
    }
}

// Feeds kept tokens to a sink in their pre-order, with a stack of open
// groups, so that no depth of nesting recurses.
void replay(const std::vector<OutputToken>& tokens, TokenSink& sink) {
    std::vector<size_t> groups;
    // Runs one step past the last token, so that groups which end with the list are closed too.
    for (size_t at = 0; at <= tokens.size(); ++at) {
        // Several groups can end at the same index; the stack closes the innermost first. An empty
        // group closes here on the step after it was opened.
        while (!groups.empty() && tokens[groups.back()].end == at) {
            sink.close(tokens[groups.back()]);
            groups.pop_back();
        }
        if (at == tokens.size()) break;
        if (tokens[at].kind == TokenKind::Group) {
            sink.open(tokens[at]);
            groups.push_back(at);
        } else {
            sink.leaf(tokens[at]);
        }
    }
}

// Results and errors share one Output without a file, so the whole text stays in memory in the
// order written. A null sink from begin() means that no tokens are wanted, but end() must run all
// the same to finish the output.
std::string render(const Expansion& expansion, Format format, std::string_view file) {
    Output out;
    ExpansionWriter writer(format, out, Place{file, "", ""});
    if (TokenSink* sink = writer.begin(expansion)) replay(expansion.tokens, *sink);
    writer.end(expansion);
    return std::move(out.text());
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    for (size_t at = 0; at < text.size();) {
        // Printable ASCII but the quote and the backslash as it is, a run at a time.
        size_t plain = at;
        while (plain < text.size() && static_cast<unsigned char>(text[plain]) >= 0x20 &&
               static_cast<unsigned char>(text[plain]) < 0x80 && text[plain] != '"' && text[plain] != '\\') {
            ++plain;
        }
        out.append(text.substr(at, plain - at));
        at = plain;
        // The text ended with a plain run, so there is no byte left to read at `at`.
        if (at == text.size()) break;
        // Unsigned, since where char is signed a byte beyond ASCII would be negative and fail the
        // test against 0x80.
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            // Well-formed UTF-8 as it is; an ill-formed sequence as U+FFFD,
            // as Rust's lossy decoding reads it, so that the string stays UTF-8.
            const Utf8Char decoded = decode_utf8(text, at);
            if (decoded.valid) {
                out.append(text.substr(at, decoded.length));
            } else {
                append_utf8(out, kReplacementCharacter);
            }
            // An ill-formed sequence is skipped by its decoded length as well. That length must be
            // at least 1, or the loop would not move on.
            at += decoded.length;
            continue;
        }
        ++at;
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out.append(escaped);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

void append_json_span(std::string& out, const SourceSpan& span) { append_span(out, span); }

// Each field starts with a comma, so this must follow another field of an object that is still
// open. Label and note are independent of each other, and a note without a span gets neither
// "file" nor "at".
void append_json_detail(std::string& out, const ProblemDetail& detail) {
    if (!detail.label.empty()) {
        out.append(", \"label\": ");
        append_json_string(out, detail.label);
    }
    if (detail.note.empty()) return;
    out.append(", \"notes\": [{\"note\": ");
    append_json_string(out, detail.note);
    if (detail.note_at) {
        out.append(", \"file\": ");
        append_json_string(out, detail.note_file);
        out.append(", \"at\": ");
        append_span(out, *detail.note_at);
    }
    out.append("}]");
}

void append_json_errors(std::string& out, const std::vector<ErrorMessage>& errors) {
    out.push_back('[');
    for (size_t i = 0; i < errors.size(); ++i) {
        if (i) out.append(", ");
        out.append("{\"message\": ");
        append_json_string(out, errors[i].text);
        out.append(", \"start\": ");
        append_span(out, errors[i].start);
        out.append(", \"end\": ");
        append_span(out, errors[i].end);
        out.push_back('}');
    }
    out.push_back(']');
}

// The 0 for other delimiters serves as a test in TextTokens, which then writes nothing and leaves
// its spacing state alone.
char open_char(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return '(';
        case Delimiter::Brace: return '{';
        case Delimiter::Bracket: return '[';
        default: return 0;
    }
}

char close_char(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return ')';
        case Delimiter::Brace: return '}';
        case Delimiter::Bracket: return ']';
        default: return 0;
    }
}



void Output::flush() {
    if (!file_ || text_.empty()) return;
    // Cleared first, so that an older error is not reported as the cause of a failure here.
    errno = 0;
    bool failed = std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size();
    // fflush stands before `failed` so that it runs even after a short write; the other way round,
    // || would skip it.
    failed = std::fflush(file_) != 0 || failed;  // so that what another stream writes next comes after it
    const int error = errno;
    // Emptied before the callback runs, so that a later flush, such as the destructor's, does not
    // write the same text again.
    text_.clear();
    if (failed && on_failure_) on_failure_(error);
}

// Writes the space that is due before a token and uses up the joint state; a caller that wants the
// next token to follow directly must set joint_ again afterwards. The path call `a::b(c)` comes
// out as `a :: b (c)`: the first colon is joint, so the second follows it without a space.
void TextTokens::space() {
    if (!joint_) out_.text().push_back(' ');
    joint_ = false;
}

// The first token inside follows the delimiter directly. An invisible group changes nothing, so
// its first token is spaced as if the group were not there.
void TextTokens::open(const OutputToken& group) {
    if (char c = open_char(group.delimiter)) {
        space();
        out_.text().push_back(c);
        joint_ = true;
    }
}

void TextTokens::leaf(const OutputToken& token) {
    space();
    if (token.kind == TokenKind::Punct) {
        append_utf8(out_.text(), token.ch);
        joint_ = token.spacing == Spacing::Joint;
    } else {
        out_.text().append(token.text);
    }
    out_.flush_if_large();
}

// No space goes before the closing character, but the next token gets one, even after an empty
// group, whose open() had set joint_.
void TextTokens::close(const OutputToken& group) {
    if (char c = close_char(group.delimiter)) {
        out_.text().push_back(c);
        joint_ = false;
    }
}

// The group is itself an element of the list around it, so leaf() writes its comma and head first.
// Only then does first_ start afresh for the array inside.
void JsonTokens::open(const OutputToken& group) {
    leaf(group);
    first_ = true;
}

void JsonTokens::leaf(const OutputToken& token) {
    if (!first_) out_.text().append(", ");
    first_ = false;
    append_json_token(out_.text(), token);
    out_.flush_if_large();
}

// Whatever the group held, even nothing, the group itself now precedes the next token, which
// therefore needs a comma.
void JsonTokens::close(const OutputToken&) {
    out_.text().append("]}");
    first_ = false;
}

// Returns the sink for the tokens, or null when none are to be written. In JSON, ok() must give
// the same answer here and in end(), since it decides whether the object is begun in out_ or in
// problems_ and how it is finished.
TokenSink* ExpansionWriter::begin(const Expansion& expansion) {
    std::string& out = out_.text();
    switch (format_) {
        case Format::Text:
            text_.restart();
            return &text_;
        case Format::Json:
            if (!expansion.ok()) {
                // The object stays open until write_errors() completes it, so nothing else may be
                // written to problems_ in between.
                append_json_head(problems_.text(), expansion.line, place_);
                append_json_cfg(problems_.text(), expansion);
                return nullptr;
            }
            append_json_head(out, expansion.line, place_);
            append_json_cfg(out, expansion);
            out.append(", \"ok\": true, \"tokens\": [");
            json_.restart();
            return &json_;
        case Format::List:
            for (const Binding& binding : expansion.bindings) {
                out.append(place_.file).push_back(':');
                append_number(out, binding.line);
                out.append(": ").append(place_.module_path);
                if (!place_.module_path.empty() && !expansion.rust_path.empty()) out.append("::");
                out.append(expansion.rust_path).append(" -> ").append(binding.c_name);
                if (!binding.cfg.empty()) out.append(" [cfg(").append(binding.cfg).append(")]");
                if (!binding.in_macro.empty()) out.append(" [in ").append(binding.in_macro).append("]");
                out.push_back('\n');
            }
            return nullptr;
    }
    return nullptr;
}

// Finishes what begin() started: the line end after the text tokens, or the token array and object
// in JSON. List lines already have their line ends. The large-buffer check catches output that
// passed through no sink.
void ExpansionWriter::end(const Expansion& expansion) {
    std::string& out = out_.text();
    if (expansion.ok()) {
        if (format_ == Format::Text) out.push_back('\n');
        if (format_ == Format::Json) out.append("]}\n");
        out_.flush_if_large();
    } else {
        write_errors(expansion);
        problems_.flush_if_large();
    }
}

void ExpansionWriter::write_errors(const Expansion& expansion) {
    std::string& out = problems_.text();
    if (format_ == Format::Json) {
        out.append(", \"ok\": false, \"errors\": ");
        append_json_errors(out, expansion.errors);
        out.append("}\n");
        return;
    }
    for (const ErrorMessage& message : expansion.errors) {
        if (format_ == Format::Text) {
            out.append("error: ").append(message.text).append("\n --> ");
            append_position(out, place_.file, message.start);
        } else {
            append_position(out, place_.file, message.start);
            out.append(": error: ").append(message.text);
        }
        out.push_back('\n');
    }
}

namespace {

// One message outside the expansions: `LEVEL: MESSAGE` with ` --> FILE:LINE:COLUMN`,
// `FILE:LINE:COLUMN: LEVEL: MESSAGE`, or a JSON object whose fields after
// the line and file are `json_fields` (which end with the message's key).
void write_message(Output& out, Format format, const Place& place, std::string_view level, std::string_view json_fields,
                   std::string_view message, const SourceSpan& at, const ProblemDetail* detail = nullptr) {
    // An empty detail counts as none, so the tests below need only look at the pointer.
    if (detail && detail->empty()) detail = nullptr;
    std::string& text = out.text();
    // JSON does not use `level`; what sets errors, notes and warnings apart there is in
    // `json_fields`.
    if (format == Format::Json) {
        append_json_head(text, at.line, place);
        text.append(json_fields);
        append_json_string(text, message);
        text.append(", \"at\": ");
        append_span(text, at);
        if (detail) append_json_detail(text, *detail);
        text.append("}\n");
    } else if (format == Format::Text) {
        text.append(level).append(": ").append(message).append("\n --> ");
        append_position(text, place.file, at);
        text.push_back('\n');
    } else {
        append_position(text, place.file, at);
        text.append(": ").append(level).append(": ").append(message).push_back('\n');
    }
    // JSON already holds the detail within the object. These calls pass no detail on, so they go
    // one level deep at most.
    if (detail && format != Format::Json) {
        // The label or note as a note of its own, at its place when it has one.
        if (!detail->label.empty()) write_message(out, format, place, "note", "", detail->label, at);
        if (!detail->note.empty()) {
            const Place note_place{detail->note_file, "", ""};
            // A note with a span of its own is placed in its own file; one without is shown at the
            // place of the message it belongs to.
            write_message(out, format, detail->note_at ? note_place : place, "note", "", detail->note,
                          detail->note_at.value_or(at));
        }
    }
    out.flush_if_large();
}

}  // namespace

void write_problem(Output& out, Format format, const Place& place, std::string_view kind, std::string_view message,
                   const SourceSpan& at, const ProblemDetail* detail) {
    // `kind` becomes a JSON key without escaping, so it must hold no quote, backslash or control
    // character. The joined string is a temporary that lives until the call returns, long enough
    // for the view made of it.
    write_message(out, format, place, "error", ", \"ok\": false, \"" + std::string(kind) + "\": ", message, at, detail);
}

void write_note(Output& out, Format format, const Place& place, std::string_view message, const SourceSpan& at) {
    write_message(out, format, place, "note", ", \"note\": ", message, at);
}

void write_warning(Output& out, Format format, const Place& place, std::string_view kind, std::string_view message,
                   const SourceSpan& at) {
    // Unlike in write_problem(), `kind` is a value here and the message's key is fixed. It is not
    // escaped either.
    write_message(out, format, place, "warning", ", \"kind\": \"" + std::string(kind) + "\", \"warning\": ", message,
                  at);
}

// Uses the text sink without an ExpansionWriter, so the result has no line end.
std::string render_tokens(const std::vector<OutputToken>& tokens) {
    Output out;
    TextTokens sink(out);
    replay(tokens, sink);
    return std::move(out.text());
}

std::string render_text(const Expansion& expansion, std::string_view file) {
    return render(expansion, Format::Text, file);
}

std::string render_list(const Expansion& expansion, std::string_view file) {
    return render(expansion, Format::List, file);
}

std::string render_json(const Expansion& expansion) {
    std::string out = render(expansion, Format::Json, "");
    // There is always one to remove: end() finishes both a successful and a failed JSON object
    // with a line end.
    out.pop_back();  // the line end
    return out;
}

std::string render_json_lex_error(std::string_view message, const SourceSpan& at) {
    Output out;
    write_problem(out, Format::Json, Place{}, "lex_error", message, at);
    // Drops the line end that write_message() puts after a JSON object, as render_json() does.
    out.text().pop_back();
    return std::move(out.text());
}

}  // namespace corresponds::standalone
