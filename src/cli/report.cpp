/*
 * Turns problems, failed expansions, plain errors and bindings into text appended to the caller's
 * `out`. A message is first rendered as rustc would show it. Plain output is that text alone,
 * while JSON output is one object per line that carries the same text under `rendered`. The
 * objects are built by hand in a fixed order: append_cargo_head opens one and leaves it open, each
 * later field brings its own leading comma, and append_rendered, or append_binding_line for a
 * binding, closes it. The source texts kept in `sources_` are shared between calls.
 */
#include "cli/report.hpp"

#include <algorithm>

#include "cli/snippet.hpp"
#include "standalone/messages.hpp"
#include "standalone/render.hpp"

namespace corresponds::cli {

namespace {

using standalone::append_json_span;
using standalone::append_json_string;
using standalone::Severity;
using standalone::SourceSpan;

std::string_view level_name(Severity severity) {
    switch (severity) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Note: return "note";
    }
    // Reached only by a value outside the enumerators, which then reads as an error.
    return "error";
}

void append_strings(std::string& out, const std::vector<std::string>& strings) {
    out.push_back('[');
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i) out.append(", ");
        append_json_string(out, strings[i]);
    }
    out.push_back(']');
}

// rustc's footer under a rendered message, `= help: …`, aligned with the
// gutter of the lines shown (as wide as the last line's number).
void append_help(std::string& rendered, std::string_view help, uint32_t last_line, bool source) {
    // A message that ends with a blank line loses it here, so that the help joins the message; the
    // last append puts the blank line back.
    if (rendered.ends_with("\n\n")) rendered.pop_back();
    // With source and a last line of 120, the pad is 3 + 1 = 4 spaces; without source it is one.
    const std::string pad(source ? std::to_string(last_line).size() + 1 : 1, ' ');
    if (source) rendered.append(pad).append("|\n");
    rendered.append(pad).append("= help: ").append(help).append("\n\n");
}

// `, "file": F, "line": N` and the predicate, after a cargo head.
void append_place(std::string& out, std::string_view file, uint32_t line, std::string_view cfg) {
    out.append(", \"file\": ");
    append_json_string(out, file);
    out.append(", \"line\": ").append(std::to_string(line));
    if (!cfg.empty()) {
        out.append(", \"cfg\": ");
        append_json_string(out, cfg);
    }
}

void append_rendered(std::string& out, const std::string& rendered) {
    out.append(", \"rendered\": ");
    append_json_string(out, rendered);
    out.append("}\n");
}

}  // namespace

// `context.package` and `context.target` are dereferenced unchecked, so both must be set, though
// they default to null.
void append_cargo_head(std::string& out, std::string_view reason, const TargetContext& context) {
    out.append("{\"reason\": ");
    append_json_string(out, reason);
    out.append(", \"package_id\": ");
    append_json_string(out, context.package->id);
    out.append(", \"target\": {\"kind\": ");
    append_strings(out, context.target->kinds);
    out.append(", \"name\": ");
    append_json_string(out, context.target->name);
    out.append(", \"src_path\": ");
    append_json_string(out, context.target->src_path);
    out.append(", \"edition\": ");
    append_json_string(out, context.target->edition);
    out.push_back('}');
}

void append_binding_line(std::string& out, std::string_view reason, const TargetContext& context,
                         std::string_view file, const standalone::Binding& binding, std::string_view rust_path) {
    append_cargo_head(out, reason, context);
    // The predicate is passed empty because a binding's `cfg` is written further down, after its C
    // name; passing it here too would give the object that key twice.
    append_place(out, file, binding.line, {});
    out.append(", \"rust_path\": ");
    append_json_string(out, rust_path);
    out.append(", \"c_name\": ");
    append_json_string(out, binding.c_name);
    if (!binding.cfg.empty()) {
        out.append(", \"cfg\": ");
        append_json_string(out, binding.cfg);
    }
    if (!binding.in_macro.empty()) {
        out.append(", \"in_macro\": ");
        append_json_string(out, binding.in_macro);
    }
    out.append("}\n");
}

// A linear search by address, not by content, over at most kKeptSources entries. The result points
// into a unique_ptr, so reordering the entries leaves it valid; it dies only when its entry is
// dropped, which takes lookups of four other texts.
const SourceText* ProblemReport::source_of(const std::shared_ptr<const std::string>& text) {
    if (!text) return nullptr;
    auto found = std::find_if(sources_.begin(), sources_.end(), [&](const auto& kept) { return kept.first == text; });
    if (found == sources_.end()) {
        // The last entry is the one unused for longest, since each lookup moves its entry to the
        // front.
        if (sources_.size() == kKeptSources) sources_.pop_back();
        sources_.emplace_back(text, std::make_unique<SourceText>(text));
        // emplace_back may reallocate, so the iterator is taken anew.
        found = sources_.end() - 1;
    }
    // With A, B, C kept and C found, the order becomes C, A, B.
    std::rotate(sources_.begin(), found, found + 1);  // the most recent first
    return sources_.front().second.get();
}

Severity ProblemReport::severity_of(const standalone::Problem& problem) const {
    return problem.severity == Severity::Warning && deny_warnings_ ? Severity::Error : problem.severity;
}

void ProblemReport::add(const standalone::Place& place, const standalone::Problem& problem,
                        const TargetContext& context, std::string& out) {
    const std::string file(place.file);
    const Severity severity = severity_of(problem);
    const SourceSpan& at = problem.at;
    const SourceText* source = source_of(place.text);
    // rustc's label after the carets, or its note: at a span of its own
    // (perhaps in another file), or with none, and then no place shown.
    const standalone::ProblemDetail& detail = problem.detail;
    MessageParts parts;
    parts.label = detail.label;
    std::optional<SpanNote> note;
    if (!detail.note.empty()) {
        note = SpanNote{detail.note, detail.note_file, detail.note_at, nullptr};
        // This second lookup can't drop the text behind `source`, which the first one has just put
        // in front.
        if (detail.note_at) note->source = source_of(detail.note_text);
    }
    const std::optional<SourceSpan> shown_at = note && !note->at ? std::nullopt : std::optional(at);
    std::string rendered = render_message(level_name(severity), problem.message, file, shown_at, source,
                                          parts, note ? &*note : nullptr);
    std::string help;
    if (!problem.suggestion.empty()) {
        help = messages::standalone::did_you_mean(problem.suggestion);
        append_help(rendered, help, at.end_line, source != nullptr);
    }
    if (!json_) {
        out.append(rendered);
        return;
    }
    append_cargo_head(out, "corresponds-message", context);
    append_place(out, file, problem.at.line, {});
    out.append(", \"level\": \"").append(level_name(severity)).push_back('"');
    if (severity == Severity::Error) out.append(", \"ok\": false");
    const std::string_view key = standalone::problem_key(problem.kind);
    // The message's key follows the severity reported, while `kind` below follows the problem's
    // own. A plain warning thus gives `"warning": MESSAGE` and its kind; a denied one gives its
    // problem key with the message, `"ok": false`, and still its kind.
    out.append(", \"").append(severity == Severity::Warning ? "warning" : key).append("\": ");
    append_json_string(out, problem.message);
    if (problem.severity == Severity::Warning) out.append(", \"kind\": \"").append(key).push_back('"');
    out.append(", \"at\": ");
    append_json_span(out, problem.at);
    standalone::append_json_detail(out, detail);
    if (!help.empty()) {
        out.append(", \"help\": ");
        append_json_string(out, help);
    }
    append_rendered(out, rendered);
}

// The errors of one expansion are rendered one after another into a single string, so JSON gets
// one line for the expansion, not one for each error.
void ProblemReport::add_failed(const standalone::Place& place, const standalone::Expansion& expansion,
                               const TargetContext& context, std::string& out) {
    const std::string file(place.file);
    const SourceText* source = source_of(place.text);
    std::string rendered;
    for (const standalone::ErrorMessage& error : expansion.errors) {
        // An error over several tokens gets rustc's label at the attribute.
        MessageParts parts;
        // find_attribute takes the source by reference, so a place without a text skips it.
        if (source && !(error.start == error.end)) parts.attribute = find_attribute(*source, expansion.line);
        // From the start of the first token to the end of the last, as rustc joins them.
        SourceSpan joined = error.start;
        joined.end_line = error.end.end_line;
        joined.end_column = error.end.end_column;
        rendered += render_message("error", error.text, file, joined, source, parts);
    }
    if (!json_) {
        out.append(rendered);
        return;
    }
    append_cargo_head(out, "corresponds-message", context);
    append_place(out, file, expansion.line, expansion.cfg);
    out.append(", \"level\": \"error\", \"ok\": false, \"errors\": ");
    standalone::append_json_errors(out, expansion.errors);
    append_rendered(out, rendered);
}

void ProblemReport::add_message(std::string_view message, std::string_view file, const TargetContext& context,
                                std::string& out) {
    std::string rendered = "error: ";
    rendered.append(message).push_back('\n');
    if (!file.empty()) rendered.append(" --> ").append(file).push_back('\n');
    rendered.push_back('\n');
    if (!json_) {
        out.append(rendered);
        return;
    }
    append_cargo_head(out, "corresponds-message", context);
    // Written directly, since append_place would add a line number, which this error lacks.
    out.append(", \"file\": ");
    append_json_string(out, file.empty() ? std::string_view(context.root) : file);
    out.append(", \"level\": \"error\", \"ok\": false, \"error\": ");
    append_json_string(out, message);
    append_rendered(out, rendered);
}

}  // namespace corresponds::cli
