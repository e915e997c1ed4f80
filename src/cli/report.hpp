// The crate walk's findings as `cargo corresponds` prints them: problems
// rendered as rustc renders them, or as lines of cargo's JSON messages,
// which name the package and target they come from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/metadata.hpp"
#include "standalone/crate_check.hpp"

namespace corresponds::cli {

// The target a result comes from; `root` is its root file as printed.
struct TargetContext {
    const Package* package = nullptr;
    const Target* target = nullptr;
    std::string root;
};

// Renders problems and failed expansions, the source lines read again from
// their file (the last file kept).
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
    std::optional<std::string_view> source_of(const std::string& file);

    bool json_, deny_warnings_;
    std::string cached_file_;
    std::optional<std::string> cached_text_;
};

// Appends `{"reason": REASON, "package_id": ..., "target": {...}` (without
// the closing brace) to `out`.
void append_cargo_head(std::string& out, std::string_view reason, const TargetContext& context);

// A binding as a cargo JSON line: the head, then its file, line, Rust path,
// C name and, when `cfg_attr` holds the attribute, its predicate.
void append_binding_line(std::string& out, std::string_view reason, const TargetContext& context,
                         std::string_view file, const standalone::Binding& binding, std::string_view rust_path);

}  // namespace corresponds::cli
