// The crate walk's findings as `cargo corresponds` prints them: problems
// rendered as rustc renders them, or as lines of cargo's JSON messages,
// which name the package and target they come from.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/metadata.hpp"
#include "cli/snippet.hpp"
#include "standalone/crate_check.hpp"

namespace corresponds::cli {

// The target a result comes from; `root` is its root file as printed.
struct TargetContext {
    const Package* package = nullptr;
    const Target* target = nullptr;
    std::string root;
};

// Renders problems and failed expansions, their source lines from the text
// that the walk read (a place without it gets none).
class ProblemReport {
public:
    // `deny_warnings`: warnings are errors, as under rustc's `-D warnings`.
    ProblemReport(bool json, bool deny_warnings) : json_(json), deny_warnings_(deny_warnings) {}

    // The severity a problem is reported with.
    standalone::Severity severity_of(const standalone::Problem& problem) const;

    // Appends to `out` the rendering of the problem, or its JSON line.
    void add(const standalone::Place& place, const standalone::Problem& problem, const TargetContext& context,
             std::string& out);
    // The same for a failed expansion: each of its messages.
    void add_failed(const standalone::Place& place, const standalone::Expansion& expansion,
                    const TargetContext& context, std::string& out);

    // The rendering of one error without a span: `error: MESSAGE`, then
    // ` --> FILE` when a file is given (in JSON, the target's root when none is).
    void add_message(std::string_view message, std::string_view file, const TargetContext& context,
                     std::string& out);

private:
    // The walk's text of a file, its lines found; none without a text. The
    // texts last used are kept with their lines, so that the messages of one
    // file (or at a module's parent, between its module's) find them once.
    const SourceText* source_of(const std::shared_ptr<const std::string>& text);

    bool json_, deny_warnings_;
    // At least two: a message and its note may stand in two files.
    static constexpr size_t kKeptSources = 4;
    // Kept by the text itself: no other text can take its address while it is here.
    std::vector<std::pair<std::shared_ptr<const std::string>, std::unique_ptr<SourceText>>> sources_;
};

// Appends `{"reason": REASON, "package_id": ..., "target": {...}` (without
// the closing brace) to `out`.
void append_cargo_head(std::string& out, std::string_view reason, const TargetContext& context);

// A binding as a cargo JSON line: the head, then its file, line, Rust path,
// C name and, when `cfg_attr` holds the attribute, its predicate, and when
// a macro call's body holds it, the calls (`"in_macro": "cfg_fs!"`).
void append_binding_line(std::string& out, std::string_view reason, const TargetContext& context,
                         std::string_view file, const standalone::Binding& binding, std::string_view rust_path);

}  // namespace corresponds::cli
