#include "cli/report.hpp"

#include "cli/snippet.hpp"
#include "standalone/messages.hpp"
#include "standalone/paths.hpp"
#include "standalone/render.hpp"

namespace corresponds::cli {

namespace {

using standalone::append_json_span;
using standalone::append_json_string;
using standalone::Severity;
using standalone::SourceSpan;

SourceRegion region_of(const SourceSpan& span) {
    return SourceRegion{span.line, span.column, span.end_line, span.end_column};
}

std::string_view level_name(Severity severity) {
    switch (severity) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Note: return "note";
    }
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
    if (rendered.ends_with("\n\n")) rendered.pop_back();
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
    append_place(out, file, binding.line, {});
    out.append(", \"rust_path\": ");
    append_json_string(out, rust_path);
    out.append(", \"c_name\": ");
    append_json_string(out, binding.c_name);
    if (!binding.cfg.empty()) {
        out.append(", \"cfg\": ");
        append_json_string(out, binding.cfg);
    }
    out.append("}\n");
}

std::optional<std::string_view> ProblemReport::source_of(const std::string& file) {
    if (file != cached_file_) {
        cached_file_ = file;
        std::string text;
        cached_text_.reset();
        if (!standalone::read_text_file(standalone::path_from_utf8(file), text)) cached_text_ = std::move(text);
    }
    if (!cached_text_) return std::nullopt;
    return std::string_view(*cached_text_);
}

Severity ProblemReport::severity_of(const standalone::Problem& problem) const {
    return problem.severity == Severity::Warning && deny_warnings_ ? Severity::Error : problem.severity;
}

void ProblemReport::add(const standalone::Place& place, const standalone::Problem& problem,
                        const TargetContext& context, std::string& out) {
    const std::string file(place.file);
    const Severity severity = severity_of(problem);
    const SourceRegion at = region_of(problem.at);
    const std::optional<std::string_view> source = source_of(file);
    std::string rendered = render_message(level_name(severity), problem.message, file, at, source);
    std::string help;
    if (!problem.suggestion.empty()) {
        help = messages::standalone::did_you_mean(problem.suggestion);
        append_help(rendered, help, at.end_line, source.has_value());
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
    out.append(", \"").append(severity == Severity::Warning ? "warning" : key).append("\": ");
    append_json_string(out, problem.message);
    if (problem.severity == Severity::Warning) out.append(", \"kind\": \"").append(key).push_back('"');
    out.append(", \"at\": ");
    append_json_span(out, problem.at);
    if (!help.empty()) {
        out.append(", \"help\": ");
        append_json_string(out, help);
    }
    append_rendered(out, rendered);
}

void ProblemReport::add_failed(const standalone::Place& place, const standalone::Expansion& expansion,
                               const TargetContext& context, std::string& out) {
    const std::string file(place.file);
    const std::optional<std::string_view> source = source_of(file);
    std::string rendered;
    for (const standalone::ErrorMessage& error : expansion.errors) {
        const SourceRegion start = region_of(error.start), end = region_of(error.end);
        // An error over several tokens gets rustc's label at the attribute.
        std::optional<SourceRegion> label;
        if (source && !(start == end)) label = find_attribute(*source, expansion.line);
        const SourceRegion joined{start.line, start.column, end.end_line, end.end_column};
        rendered += render_message("error", error.text, file, joined, source, label);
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
    out.append(", \"file\": ");
    append_json_string(out, file.empty() ? std::string_view(context.root) : file);
    out.append(", \"level\": \"error\", \"ok\": false, \"error\": ");
    append_json_string(out, message);
    append_rendered(out, rendered);
}

}  // namespace corresponds::cli
