// Which packages and targets a run reads, chosen as cargo chooses them from
// its command line: package ID selectors (`NAME`, `NAME@VERSION`, a
// glob such as `net-*`, a package id), `--workspace` with `--exclude`, the
// default members, and the target filters. A choice that matches nothing
// is an error, and a filter that leaves nothing a warning, in cargo's words.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/metadata.hpp"

namespace corresponds::cli {

// A package ID selector as `-p` and `--exclude` take it.
struct PackageSelector {
    enum class Form { Name, Pattern, Id };
    Form form = Form::Name;
    std::string text;  // as written
    std::string name;  // the name or the glob pattern
    // The version after `@` (or `:`), in one to three numbers; a full one
    // may carry `-PRERELEASE` and `+BUILD`, which must then be the same.
    std::optional<std::string> version;
    // An id's source, `[KIND+]URL[#...]`: the URL, and its kind when given.
    std::string url;
    std::optional<std::string> source_kind;

    bool matches(const Package& package) const;
    // As cargo writes it back: `NAME@VERSION`, `URL#NAME@VERSION` (the name
    // left out when the URL ends with it, then `URL#VERSION`), a pattern as given.
    std::string written() const;
};

// The selector, or why cargo would refuse it (in cargo's words).
std::optional<PackageSelector> parse_package_selector(std::string_view text, std::string& error);

struct PackageChoice {
    std::vector<std::string> selectors; // -p, in order
    bool workspace = false;             // --workspace, --all
    std::vector<std::string> excluded;  // --exclude
    // The manifest cargo was pointed at (--manifest-path, else the nearest
    // Cargo.toml); it picks the default member when cargo reports none.
    std::string manifest;
};

// What the target filters keep of the chosen packages: every target when
// none is given.
struct TargetFilter {
    bool lib = false, bins = false, examples = false, tests = false, benches = false;
    bool all_targets = false;
    std::vector<std::string> bin_names, example_names, test_names, bench_names;
    bool narrows_targets() const;
};

struct SelectedTarget {
    const Package* package;
    const Target* target;
};

struct Selection {
    std::vector<SelectedTarget> targets;  // in cargo's order
    std::vector<std::string> warnings;    // in cargo's words, without `warning: `
};

// The targets kept, or the error in cargo's words, without `error: ` (its
// `help:` lines after it).
std::optional<Selection> select_targets(const Workspace& workspace, const PackageChoice& packages,
                                        const TargetFilter& filter, std::string& error);

// Of `candidates`, the one nearest `name` within three edits (letters
// compared without case), as cargo suggests a name, the first of equals;
// none when none is that near.
std::optional<std::string> closest_name(std::string_view name, const std::vector<std::string>& candidates);

// A shell glob's match: `*`, `?`, `[abc]`, `[a-z]` and `[!a]`.
bool glob_matches(std::string_view pattern, std::string_view text);

}  // namespace corresponds::cli
