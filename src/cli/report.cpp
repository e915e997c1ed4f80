#include "cli/report.hpp"

#include "cli/snippet.hpp"
#include "standalone/crate_check.hpp"
#include "standalone/paths.hpp"
#include "standalone/render.hpp"

namespace corresponds::cli {

namespace {

using standalone::append_json_string;

// A span `[line, column, end line, end column]` of the walk's JSON.
std::optional<SourceRegion> region_of(const JsonValue* span) {
    if (!span || !span->is(JsonValue::Kind::Array) || span->items().size() != 4) return std::nullopt;
    uint32_t numbers[4];
    for (size_t i = 0; i < 4; ++i) {
        const JsonValue& item = span->items()[i];
        if (!item.is(JsonValue::Kind::Number)) return std::nullopt;
        numbers[i] = static_cast<uint32_t>(std::stoul(item.text()));
    }
    return SourceRegion{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// From the start of `start` to the end of `end`, as rustc joins the spans
// of an error's first and last token.
std::optional<SourceRegion> joined(const JsonValue* start, const JsonValue* end) {
    std::optional<SourceRegion> first = region_of(start), last = region_of(end);
    if (!first || !last) return first ? first : last;
    return SourceRegion{first->line, first->column, last->end_line, last->end_column};
}

// The level of a problem kind: `module_error` is an error, `macro_note` a note.
std::string_view level_of(std::string_view kind) {
    if (kind == "note" || kind.ends_with("_note")) return "note";
    if (kind == "warning" || kind.ends_with("_warning")) return "warning";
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

// Whether the walk's object names its file: `{"line": N, "file": ...`.
bool names_file(std::string_view line) {
    const size_t comma = line.find(',');
    return comma != std::string_view::npos && line.substr(comma).starts_with(", \"file\": ");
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

void append_cargo_line(std::string& out, std::string_view reason, const TargetContext& context, std::string_view line,
                       const std::string* rendered) {
    append_cargo_head(out, reason, context);
    if (!names_file(line)) {
        out.append(", \"file\": ");
        append_json_string(out, context.root);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // The walk's members, between its braces.
    if (line.size() > 2 && line.front() == '{' && line.back() == '}') {
        out.append(", ").append(line.substr(1, line.size() - 2));
    }
    if (rendered) {
        out.append(", \"rendered\": ");
        append_json_string(out, *rendered);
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

void ProblemReport::add(std::string_view lines, const TargetContext& context, std::string& out) {
    while (!lines.empty()) {
        const size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(std::min(end + 1, lines.size()));
        if (line.empty()) continue;
        JsonError error;
        std::optional<JsonValue> object = parse_json(line, error);
        if (object && object->is(JsonValue::Kind::Object)) {
            add_object(line, *object, context, out);
        } else {
            out.append(line).push_back('\n');  // not the walk's JSON: shown as it is
        }
    }
}

void ProblemReport::add_object(std::string_view line, const JsonValue& object, const TargetContext& context,
                               std::string& out) {
    const std::string* named = object.string_at("file");
    const std::string file = named ? *named : context.root;
    std::string rendered;
    if (const JsonValue* errors = object.find("errors"); errors && errors->is(JsonValue::Kind::Array)) {
        for (const JsonValue& error : errors->items()) {
            const std::string* message = error.string_at("message");
            if (!message) continue;
            const JsonValue* start = error.find("start");
            const JsonValue* end = error.find("end");
            const std::optional<std::string_view> source = source_of(file);
            // An error over several tokens gets rustc's label at the attribute.
            std::optional<SourceRegion> label;
            if (source && region_of(start) && region_of(end) && !(*region_of(start) == *region_of(end))) {
                if (const JsonValue* line = object.find("line"); line && line->is(JsonValue::Kind::Number)) {
                    label = find_attribute(*source, static_cast<uint32_t>(std::stoul(line->text())));
                }
            }
            rendered += render_message("error", *message, file, joined(start, end), source, label);
        }
    } else {
        for (size_t i = 0; i < object.keys().size(); ++i) {
            const std::string& key = object.keys()[i];
            const JsonValue& value = object.items()[i];
            if (key == "line" || key == "file" || key == "ok" || key == "at" || !value.is(JsonValue::Kind::String)) {
                continue;
            }
            rendered +=
                render_message(level_of(key), value.text(), file, region_of(object.find("at")), source_of(file));
        }
    }
    if (json_) {
        append_cargo_line(out, "corresponds-message", context, line, &rendered);
    } else {
        out.append(rendered);
    }
}

void ProblemReport::add_message(std::string_view level, std::string_view message, std::string_view file,
                                const TargetContext& context, std::string& out) {
    std::string rendered(level);
    rendered.append(": ").append(message).push_back('\n');
    if (!file.empty()) rendered.append(" --> ").append(file).push_back('\n');
    rendered.push_back('\n');
    if (!json_) {
        out.append(rendered);
        return;
    }
    append_cargo_head(out, "corresponds-message", context);
    out.append(", \"file\": ");
    append_json_string(out, file.empty() ? std::string_view(context.root) : file);
    out.append(", \"ok\": false, \"");
    out.append(level).append("\": ");
    append_json_string(out, message);
    out.append(", \"rendered\": ");
    append_json_string(out, rendered);
    out.append("}\n");
}

std::optional<ListedBinding> parse_listing_line(std::string_view line) {
    // FILE:LINE: — the first colon followed by digits and ": ".
    for (size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
        size_t digits = colon + 1;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        if (digits == colon + 1 || line.substr(digits, 2) != ": ") continue;
        const std::string_view rest = line.substr(digits + 2);
        // The C name is an identifier: the last arrow is the one before it.
        std::string_view tail = rest;
        std::string cfg, in_macro;
        if (const size_t open = tail.rfind(" [in "); open != std::string_view::npos && tail.ends_with("!]")) {
            in_macro = std::string(tail.substr(open + 5, tail.size() - open - 6));
            tail = tail.substr(0, open);
        }
        if (tail.ends_with(")]")) {
            const size_t open = tail.rfind(" [cfg(");
            if (open != std::string_view::npos) {
                cfg = std::string(tail.substr(open + 6, tail.size() - open - 8));
                tail = tail.substr(0, open);
            }
        }
        const size_t arrow = tail.rfind(" -> ");
        if (arrow == std::string_view::npos) return std::nullopt;
        return ListedBinding{std::string(line.substr(0, colon)),
                             std::string(line.substr(colon + 1, digits - colon - 1)),
                             std::string(tail.substr(0, arrow)), std::string(tail.substr(arrow + 4)), std::move(cfg),
                             std::move(in_macro)};
    }
    return std::nullopt;
}

}  // namespace corresponds::cli
