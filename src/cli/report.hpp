// What the crate walk writes, as `cargo corresponds` prints it: problems
// rendered as rustc renders them, or every object as a line of cargo's
// JSON messages, which names the package and target it comes from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/json.hpp"
#include "cli/metadata.hpp"

namespace corresponds::cli {

// The target a result comes from; `root` is its root file as printed.
struct TargetContext {
    const Package* package = nullptr;
    const Target* target = nullptr;
    std::string root;
};

// Turns the walk's problem objects (its JSON lines: failed expansions,
// errors and notes at a span) into rendered messages or cargo JSON lines.
class ProblemReport {
public:
    explicit ProblemReport(bool json) : json_(json) {}

    // Appends to `out` the rendering of every line of `lines`.
    void add(std::string_view lines, const TargetContext& context, std::string& out);

    // The rendering of one message without a span: `error: MESSAGE`, then
    // ` --> FILE` when a file is given (in JSON, the target's root when none is).
    void add_message(std::string_view level, std::string_view message, std::string_view file,
                     const TargetContext& context, std::string& out);

private:
    // The text of `file` as read again for its source lines, the last one kept.
    std::optional<std::string_view> source_of(const std::string& file);

    void add_object(std::string_view line, const JsonValue& object, const TargetContext& context, std::string& out);

    bool json_;
    std::string cached_file_;
    std::optional<std::string> cached_text_;
};

// Appends `{"reason": REASON, "package_id": ..., "target": {...}` (without
// the closing brace) to `out`.
void append_cargo_head(std::string& out, std::string_view reason, const TargetContext& context);

// A line the walk wrote as JSON (`{"line": N, ...}`), as a cargo JSON line:
// the head, the file when the walk left it out (the root's), the walk's
// members, and `"rendered"` when given.
void append_cargo_line(std::string& out, std::string_view reason, const TargetContext& context, std::string_view line,
                       const std::string* rendered = nullptr);

// One line of a listing, `FILE:LINE: RUST_PATH -> C_NAME`, with
// ` [cfg(PREDICATE)]` after it when `cfg_attr` holds the attribute and
// ` [in NAME!]` when a macro call's body holds it, taken apart.
struct ListedBinding {
    std::string file;
    std::string line;
    std::string rust_path;
    std::string c_name;
    std::string cfg;       // the predicate, or empty
    std::string in_macro;  // the macro calls, `NAME!`, or empty
};
std::optional<ListedBinding> parse_listing_line(std::string_view line);

}  // namespace corresponds::cli
