#include "cli/selection.hpp"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <system_error>

#include "cli/messages.hpp"
#include "standalone/paths.hpp"
#include "standalone/suggest.hpp"

namespace corresponds::cli {

namespace text = messages::cli;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_name_character(char c) {
    // Bytes beyond ASCII belong to letters that cargo's check of Unicode
    // identifiers takes; this check is cargo's on ASCII.
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

bool check_name(std::string_view name, std::string& error) {
    if (name.empty()) {
        error = text::empty_package_name;
        return false;
    }
    if (is_digit(name[0])) {
        error = text::name_starts_with_digit(name.substr(0, 1), name);
        return false;
    }
    if (!is_letter(name[0]) && name[0] != '_') {
        error = text::invalid_first_character(name.substr(0, 1), name);
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (!is_name_character(name[i])) {
            error = text::invalid_name_character(name.substr(i, 1), name);
            return false;
        }
    }
    return true;
}

// One number of a version: digits, without a leading zero.
bool is_version_number(std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), is_digit) && (part.size() == 1 || part[0] != '0');
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The numbers of a version, before its `-PRERELEASE` or `+BUILD`.
std::string_view version_core(std::string_view version) { return version.substr(0, version.find_first_of("-+")); }

// Whether cargo reads `version` as a version requirement (`^1`, `1.*`,
// `>=1`) rather than as something else that is no version.
bool looks_like_requirement(std::string_view version) {
    if (version.find_first_of("^~=<>*") != std::string_view::npos) return true;
    for (std::string_view part : split(version_core(version), '.')) {
        if (part == "x" || part == "X") return true;
    }
    return false;
}

bool check_version(std::string_view version, std::string& error) {
    const std::string_view core = version_core(version);
    const std::vector<std::string_view> numbers = split(core, '.');
    const bool numeric = numbers.size() <= 3 && std::all_of(numbers.begin(), numbers.end(), is_version_number);
    if (numeric && numbers.size() < 3 && core.size() < version.size()) {
        error = version[core.size()] == '-' ? text::partial_version_prerelease : text::partial_version_build;
        return false;
    }
    if (numeric) return true;
    error = looks_like_requirement(version) ? text::version_requirement : text::not_a_version;
    return false;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Where a package comes from: the URL of its source and the source's kind
// (`path`, `registry`, `git`).
struct Source {
    std::string_view kind, url;
};

// `KIND+URL#...` (or a URL without its kind), as a package id or a
// selector writes it.
Source source_of(std::string_view text) {
    Source source;
    const size_t plus = text.find('+');
    if (plus != std::string_view::npos && plus < text.find("://")) {
        source.kind = text.substr(0, plus);
        text.remove_prefix(plus + 1);
    }
    source.url = text.substr(0, text.find('#'));
    return source;
}

// The source of a package id: `path+file:///p#1.0.0`, or before cargo
// 1.77 `NAME VERSION (path+file:///p)`.
Source source_of_id(std::string_view id) {
    const size_t open = id.find(" (");
    if (open != std::string_view::npos && id.ends_with(')')) id = id.substr(open + 2, id.size() - open - 3);
    return source_of(id);
}

// A path as a file:// URL, bytes that a URL's path does not take as they
// are written as `%XX`.
std::string file_url(const std::filesystem::path& path) {
    static constexpr std::string_view kKept = "/-._~!$&'()*+,;=:@";
    std::string url = "file://";
    for (char c : standalone::utf8_of(path)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x80 && (is_digit(c) || is_letter(c))) || kKept.find(c) != std::string_view::npos) {
            url.push_back(c);
            continue;
        }
        constexpr char kHex[] = "0123456789ABCDEF";
        url.append({'%', kHex[byte >> 4], kHex[byte & 15]});
    }
    return url;
}

// A selector with a `/` that names a path there is, which cargo takes
// for a mistake: the error that says so.
std::optional<std::string> path_like(std::string_view selector_text) {
    if (selector_text.find_first_of("/\\") == std::string_view::npos) return std::nullopt;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(standalone::path_from_utf8(selector_text), error);
    if (error || !std::filesystem::exists(path, error)) return std::nullopt;
    return text::selector_looks_like_path(selector_text, file_url(path.lexically_normal()));
}

// The last segment of a URL's path: its package's name unless the
// selector gives another.
std::string_view last_segment(std::string_view url) {
    const size_t path = url.find('/', url.find("://") + 3);
    return path == std::string_view::npos ? "" : url.substr(url.rfind('/') + 1);
}

std::optional<std::string> glob_error(std::string_view pattern);

// A version's prerelease (after the first `-` of what precedes `+`) and
// build (after `+`; none without one).
struct VersionTail {
    std::string_view prerelease;
    std::optional<std::string_view> build;
};

VersionTail tail_of(std::string_view version) {
    VersionTail tail;
    const size_t plus = version.find('+');
    if (plus != std::string_view::npos) tail.build = version.substr(plus + 1);
    const std::string_view before_build = version.substr(0, plus);
    const size_t dash = before_build.find('-');
    if (dash != std::string_view::npos) tail.prerelease = before_build.substr(dash + 1);
    return tail;
}

// As cargo matches: the numbers given; a full version's prerelease always
// and its build when it names one; a partial one matches no prerelease.
bool version_matches(std::string_view wanted, std::string_view version) {
    const std::vector<std::string_view> want = split(version_core(wanted), '.');
    const std::vector<std::string_view> have = split(version_core(version), '.');
    for (size_t i = 0; i < want.size(); ++i) {
        if (i >= have.size() || want[i] != have[i]) return false;
    }
    const VersionTail want_tail = tail_of(wanted), have_tail = tail_of(version);
    if (want.size() < 3) return have_tail.prerelease.empty();
    return want_tail.prerelease == have_tail.prerelease && (!want_tail.build || want_tail.build == have_tail.build);
}

std::string joined(const std::vector<std::string>& names, std::string_view separator) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out.append(separator);
        out.append(name);
    }
    return out;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> member_names(const std::vector<Package>& members) {
    std::vector<std::string> names;
    for (const Package& package : members) names.push_back(package.name);
    return names;
}

// `NAME@VERSION` of each member by this name (and of this version).
std::vector<std::string> selectors_like(const Workspace& workspace, const std::string& name,
                                    const std::optional<std::string>& version) {
    std::vector<std::string> selectors;
    for (const Package& package : workspace.members) {
        if (package.name == name && (!version || version_matches(*version, package.version))) {
            selectors.push_back(package.name + "@" + package.version);
        }
    }
    return selectors;
}

// cargo's error for a selector that matched no member, with its help:
// the members it names without its URL, else without a full version, else
// a near name.
std::string unmatched_selector(const PackageSelector& selector, const Workspace& workspace) {
    std::string error = text::selector_matches_nothing(selector.written());
    if (selector.form == PackageSelector::Form::Pattern) return error;
    std::vector<std::string> similar;
    if (selector.form == PackageSelector::Form::Id) similar = selectors_like(workspace, selector.name, selector.version);
    const bool full_version = selector.version && split(version_core(*selector.version), '.').size() == 3;
    if (similar.empty() && full_version) similar = selectors_like(workspace, selector.name, std::nullopt);
    if (!similar.empty()) {
        error.append("\nhelp: ").append(text::similar_selectors).append("\n");
        for (const std::string& one : similar) error.append("\n  ").append(one);
    } else if (std::optional<std::string> near = closest_name(selector.name, member_names(workspace.members))) {
        error.append("\n\nhelp: ").append(text::similar_package(*near));
    }
    return error;
}

std::optional<std::vector<PackageSelector>> parse_selectors(const std::vector<std::string>& texts, std::string& error) {
    std::vector<PackageSelector> selectors;
    for (const std::string& selector_text : texts) {
        std::optional<PackageSelector> selector = parse_package_selector(selector_text, error);
        if (!selector) return std::nullopt;
        selectors.push_back(std::move(*selector));
    }
    return selectors;
}

bool any_member_matches(const Workspace& workspace, const PackageSelector& selector) {
    return std::any_of(workspace.members.begin(), workspace.members.end(),
                       [&](const Package& package) { return selector.matches(package); });
}

// The selectors that match no member: the glob patterns among them,
// in the order given, or the others as cargo writes them, in its order.
std::vector<std::string> unmatched(const Workspace& workspace, const std::vector<PackageSelector>& selectors,
                                   bool patterns) {
    std::vector<std::string> texts;
    for (const PackageSelector& selector : selectors) {
        if ((selector.form == PackageSelector::Form::Pattern) == patterns && !any_member_matches(workspace, selector)) {
            texts.push_back(selector.written());
        }
    }
    if (!patterns) std::sort(texts.begin(), texts.end());
    return texts;
}

struct ChosenPackages {
    std::vector<const Package*> packages;  // in the workspace's order
    // For cargo's wording of a missing target: the `-p` selectors
    // that chose the packages, as written (none for the default members).
    std::vector<std::string> selectors;
};

// `--workspace -p PACKAGE`: every member, but cargo looks for what the
// selectors name, the names first.
bool selectors_found_in_workspace(const Workspace& workspace, const std::vector<std::string>& texts, std::string& error) {
    std::optional<std::vector<PackageSelector>> selectors = parse_selectors(texts, error);
    if (!selectors) return false;
    if (std::vector<std::string> names = unmatched(workspace, *selectors, false); !names.empty()) {
        error = text::packages_not_found(joined(names, ", "), workspace.root);
        return false;
    }
    if (std::vector<std::string> patterns = unmatched(workspace, *selectors, true); !patterns.empty()) {
        error = text::patterns_match_nothing(joined(patterns, ", "), workspace.root);
        return false;
    }
    return true;
}

std::optional<ChosenPackages> every_member_but_excluded(const Workspace& workspace, const PackageChoice& choice,
                                                        std::vector<std::string>& warnings, std::string& error) {
    // The -p given with --workspace, which --exclude sets aside.
    if (choice.excluded.empty() && !selectors_found_in_workspace(workspace, choice.selectors, error)) return std::nullopt;
    std::optional<std::vector<PackageSelector>> excluded = parse_selectors(choice.excluded, error);
    if (!excluded) return std::nullopt;
    if (std::vector<std::string> names = unmatched(workspace, *excluded, false); !names.empty())
        warnings.push_back(text::excluded_not_found(joined(names, ", "), workspace.root));
    if (std::vector<std::string> patterns = unmatched(workspace, *excluded, true); !patterns.empty())
        warnings.push_back(text::excluded_patterns_not_found(joined(patterns, ", "), workspace.root));
    ChosenPackages chosen;
    for (const Package& package : workspace.members) {
        const bool out = std::any_of(excluded->begin(), excluded->end(),
                                     [&](const PackageSelector& selector) { return selector.matches(package); });
        if (!out) chosen.packages.push_back(&package);
    }
    return chosen;
}

std::optional<ChosenPackages> named_packages(const Workspace& workspace, const PackageChoice& choice,
                                             std::string& error) {
    std::optional<std::vector<PackageSelector>> selectors = parse_selectors(choice.selectors, error);
    if (!selectors) return std::nullopt;
    // As cargo does, the patterns are reported first, all of them.
    if (std::vector<std::string> patterns = unmatched(workspace, *selectors, true); !patterns.empty()) {
        error = text::patterns_match_nothing(joined(patterns, ", "), workspace.root);
        return std::nullopt;
    }
    for (const PackageSelector& selector : *selectors) {
        if (!any_member_matches(workspace, selector)) {
            error = unmatched_selector(selector, workspace);
            return std::nullopt;
        }
    }
    ChosenPackages chosen{{}, choice.selectors};
    for (const Package& package : workspace.members) {
        const bool in = std::any_of(selectors->begin(), selectors->end(),
                                    [&](const PackageSelector& selector) { return selector.matches(package); });
        if (in) chosen.packages.push_back(&package);
    }
    return chosen;
}

// The members cargo builds from where it runs. Without cargo's own word on
// it (before cargo 1.71), the member whose manifest it was pointed at, else
// every member: a virtual root's `default-members` are then not known.
ChosenPackages default_members(const Workspace& workspace, const PackageChoice& choice) {
    ChosenPackages chosen;
    for (const Package& package : workspace.members) {
        const bool is_default = workspace.default_member_ids ? contains(*workspace.default_member_ids, package.id)
                                                             : package.manifest_path == choice.manifest;
        if (is_default) chosen.packages.push_back(&package);
    }
    if (!workspace.default_member_ids && chosen.packages.empty()) {
        for (const Package& package : workspace.members) chosen.packages.push_back(&package);
    }
    return chosen;
}

// Whether the workspace's root manifest, ROOT/Cargo.toml, is no package's.
bool is_virtual(const Workspace& workspace) {
    std::string root = workspace.root;
    while (!root.empty() && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    return std::none_of(workspace.members.begin(), workspace.members.end(), [&](const Package& package) {
        const std::string_view manifest = package.manifest_path;
        return manifest.size() == root.size() + 11 && manifest.starts_with(root) &&
               manifest.substr(root.size() + 1) == "Cargo.toml";
    });
}

bool kept(const Target& target, const TargetFilter& filter) {
    if (!filter.narrows_targets() || filter.all_targets) return true;
    switch (target.kind) {
        case TargetKind::Lib: return filter.lib;
        case TargetKind::Bin: return filter.bins || contains(filter.bin_names, target.name);
        case TargetKind::Example: return filter.examples || contains(filter.example_names, target.name);
        case TargetKind::Test: return filter.tests || contains(filter.test_names, target.name);
        case TargetKind::Bench: return filter.benches || contains(filter.bench_names, target.name);
    }
    return false;
}

// `--lib` where no chosen package has a library.
std::optional<std::string> missing_library(const ChosenPackages& chosen, const TargetFilter& filter) {
    if (!filter.lib || filter.all_targets) return std::nullopt;
    std::vector<std::string> names;
    for (const Package* package : chosen.packages) {
        for (const Target& target : package->targets) {
            if (target.kind == TargetKind::Lib) return std::nullopt;
        }
        names.push_back(package->name);
    }
    return names.size() == 1 ? text::no_library(names[0]) : text::no_libraries(joined(names, ", "));
}

// cargo's error for `--bin NAME` (or an example, test or bench) that no
// chosen package has: with a near name of the chosen packages' targets and
// the other members that have the very target; else with the names there are.
std::string unmatched_target(TargetKind kind, const std::string& name, const ChosenPackages& chosen,
                             const Workspace& workspace) {
    const std::string_view kind_text = kind_name(kind);
    std::string error;
    if (chosen.selectors.empty()) error = text::no_target_by_default(kind_text, name);
    else if (chosen.selectors.size() == 1) error = text::no_target_in_package(kind_text, name, chosen.selectors[0]);
    else error = text::no_target_in_packages(kind_text, name, chosen.selectors[0]);
    std::vector<std::string> names;
    for (const Package* package : chosen.packages) {
        for (const Target& target : package->targets) {
            if (target.kind == kind) names.push_back(target.name);
        }
    }
    const std::optional<std::string> similar = closest_name(name, names);
    if (similar) error.append("\n\nhelp: ").append(text::similar_target(*similar));
    bool elsewhere = false;
    for (const Package& package : workspace.members) {
        const bool is_chosen = std::find(chosen.packages.begin(), chosen.packages.end(), &package) != chosen.packages.end();
        const bool has_it = std::any_of(package.targets.begin(), package.targets.end(),
                                        [&](const Target& t) { return t.kind == kind && t.name == name; });
        if (is_chosen || !has_it) continue;
        error.append("\nhelp: ").append(text::target_in_other_package(kind_text, package.name)).append("\n    ");
        error.append(name);
        elsewhere = true;
    }
    if (similar || elsewhere || names.empty()) return error;
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    error.append("\nhelp: ").append(text::available_targets(kind_text));
    for (const std::string& available : names) error.append("\n    ").append(available);
    return error;
}

// The names of a kind that cargo looks for: none of a kind taken whole
// (`--bins`, or `--all-targets`), whose names it passes over.
std::optional<std::string> missing_target(const ChosenPackages& chosen, const TargetFilter& filter,
                                          const Workspace& workspace) {
    const std::tuple<TargetKind, const std::vector<std::string>*, bool> named[] = {
        {TargetKind::Bin, &filter.bin_names, filter.bins},
        {TargetKind::Example, &filter.example_names, filter.examples},
        {TargetKind::Test, &filter.test_names, filter.tests},
        {TargetKind::Bench, &filter.bench_names, filter.benches}};
    for (const auto& [named_kind, names, whole] : named) {
        if (whole || filter.all_targets) continue;
        const TargetKind kind = named_kind;  // a structured binding no lambda captures before C++20's clang 16
        for (const std::string& name : *names) {
            const bool found = std::any_of(chosen.packages.begin(), chosen.packages.end(), [&](const Package* p) {
                return std::any_of(p->targets.begin(), p->targets.end(),
                                   [&](const Target& t) { return t.kind == kind && t.name == name; });
            });
            if (!found) return unmatched_target(kind, name, chosen, workspace);
        }
    }
    return std::nullopt;
}

// Whether cargo's --tests or --benches keeps a library's or a binary's own
// tests or benchmarks, which the library or binary itself holds (a target's
// `bench` is not in the metadata: cargo's default, true, is taken).
bool keeps_unit_tests(const ChosenPackages& chosen, const TargetFilter& filter) {
    for (const Package* package : chosen.packages) {
        for (const Target& target : package->targets) {
            if (target.kind != TargetKind::Lib && target.kind != TargetKind::Bin) continue;
            if ((filter.tests && target.tested) || filter.benches) return true;
        }
    }
    return false;
}

// cargo's warning for kind filters that kept no target.
std::optional<std::string> idle_filters(const TargetFilter& filter) {
    std::vector<std::string> given;
    const std::pair<bool, const char*> kinds[] = {
        {filter.bins, "bins"}, {filter.examples, "examples"}, {filter.tests, "tests"}, {filter.benches, "benches"}};
    for (const auto& [set, name] : kinds) {
        if (set) given.push_back(std::string("`") + name + "`");
    }
    if (given.empty()) return std::nullopt;
    if (given.size() == 1) return text::filter_matched_nothing(given[0].substr(1, given[0].size() - 2));
    return text::filters_matched_nothing(joined(given, ", "));
}

}  // namespace

namespace {

// The name and the version (if any) of a selector, each checked as
// cargo checks them, the version first.
bool set_name_and_version(PackageSelector& selector, std::string_view name, std::optional<std::string_view> version,
                          std::string& error) {
    if (version) {
        const std::string_view trimmed_version = trimmed(*version);
        if (!check_version(trimmed_version, error)) return false;
        selector.version = std::string(trimmed_version);
    }
    if (!check_name(name, error)) return false;
    selector.name = std::string(name);
    return true;
}

// `[KIND+]URL[#NAME][@VERSION]`, or `URL#VERSION`: the name is the URL's
// last segment unless the fragment gives one.
std::optional<PackageSelector> parse_package_id(PackageSelector selector, std::string& error) {
    selector.form = PackageSelector::Form::Id;
    const Source source = source_of(selector.text);
    if (!source.kind.empty()) selector.source_kind = std::string(source.kind);
    selector.url = std::string(source.url);
    std::string_view name = last_segment(source.url);
    std::optional<std::string_view> version;
    const size_t hash = selector.text.find('#');
    const std::string_view fragment = hash == std::string::npos ? "" : std::string_view(selector.text).substr(hash + 1);
    if (const size_t split = fragment.find_first_of("@:"); split != std::string_view::npos) {
        name = fragment.substr(0, split);
        version = fragment.substr(split + 1);
    } else if (!fragment.empty() && is_letter(fragment[0])) {
        name = fragment;
    } else if (!fragment.empty()) {
        version = fragment;
    }
    if (!set_name_and_version(selector, name, version, error)) return std::nullopt;
    return selector;
}

}  // namespace

std::optional<PackageSelector> parse_package_selector(std::string_view selector_text, std::string& error) {
    PackageSelector selector;
    selector.text = std::string(selector_text);
    if (selector_text.find("://") != std::string_view::npos) return parse_package_id(std::move(selector), error);
    if (std::optional<std::string> path = path_like(selector_text)) {
        error = std::move(*path);
        return std::nullopt;
    }
    if (selector_text.find_first_of("*?[") != std::string_view::npos) {
        if (std::optional<std::string> why = glob_error(selector_text)) {
            error = std::move(*why);
            return std::nullopt;
        }
        selector.form = PackageSelector::Form::Pattern;
        selector.name = selector.text;
        return selector;
    }
    // `NAME@VERSION`, or cargo's older `NAME:VERSION`.
    size_t separator = selector_text.rfind('@');
    if (separator == std::string_view::npos) separator = selector_text.rfind(':');
    std::optional<std::string_view> version;
    if (separator != std::string_view::npos) version = selector_text.substr(separator + 1);
    if (!set_name_and_version(selector, selector_text.substr(0, separator), version, error)) return std::nullopt;
    return selector;
}

bool PackageSelector::matches(const Package& package) const {
    switch (form) {
        case Form::Pattern: return glob_matches(name, package.name);
        case Form::Id: {
            const Source source = source_of_id(package.id);
            if (source.url != url || (source_kind && source.kind != *source_kind)) return false;
            [[fallthrough]];
        }
        case Form::Name: return package.name == name && (!version || version_matches(*version, package.version));
    }
    return false;
}

std::string PackageSelector::written() const {
    if (form == Form::Pattern) return text;
    std::string out;
    bool name_written = true;
    if (form == Form::Id) {
        if (source_kind) out.append(*source_kind).push_back('+');
        out.append(url);
        name_written = last_segment(url) != name;
        if (name_written) out.append("#").append(name);
    } else {
        out = name;
    }
    if (version) out.append(name_written ? "@" : "#").append(*version);
    return out;
}

bool TargetFilter::narrows_targets() const {
    return lib || bins || examples || tests || benches || all_targets || !bin_names.empty() ||
           !example_names.empty() || !test_names.empty() || !bench_names.empty();
}

std::optional<Selection> select_targets(const Workspace& workspace, const PackageChoice& choice,
                                        const TargetFilter& filter, std::string& error) {
    Selection selection;
    if (!choice.excluded.empty() && !choice.workspace) {
        error = text::exclude_needs_workspace;
        return std::nullopt;
    }
    std::optional<ChosenPackages> chosen = choice.workspace ? every_member_but_excluded(workspace, choice,
                                                                                         selection.warnings, error)
                                           : !choice.selectors.empty() ? named_packages(workspace, choice, error)
                                                                   : default_members(workspace, choice);
    if (!chosen) return std::nullopt;
    if (chosen->packages.empty()) {
        error = is_virtual(workspace) ? text::virtual_manifest_without_members(workspace.root) : text::no_packages;
        return std::nullopt;
    }
    if (std::optional<std::string> missing = missing_library(*chosen, filter)) {
        error = std::move(*missing);
        return std::nullopt;
    }
    if (std::optional<std::string> missing = missing_target(*chosen, filter, workspace)) {
        error = std::move(*missing);
        return std::nullopt;
    }
    for (const Package* package : chosen->packages) {
        for (const Target& target : package->targets) {
            if (kept(target, filter)) selection.targets.push_back({package, &target});
        }
    }
    if (selection.targets.empty() && !keeps_unit_tests(*chosen, filter)) {
        if (std::optional<std::string> warning = idle_filters(filter)) selection.warnings.push_back(*warning);
    }
    return selection;
}

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The index past a bracket expression `[...]` that opens at `open`, and
// whether `c` is in it; none when it does not close.
std::optional<size_t> bracket_match(std::string_view pattern, size_t open, char c, bool& in) {
    size_t at = open + 1;
    const bool negated = at < pattern.size() && pattern[at] == '!';
    if (negated) ++at;
    bool found = false;
    for (bool first = true; at < pattern.size() && (first || pattern[at] != ']'); first = false) {
        if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
            found = found || (pattern[at] <= c && c <= pattern[at + 2]);
            at += 3;
        } else {
            found = found || pattern[at] == c;
            ++at;
        }
    }
    if (at >= pattern.size()) return std::nullopt;
    in = found != negated;
    return at + 1;
}

// Why cargo's glob patterns refuse `pattern`, in its words, with the
// position in characters: more than two `*`, a `**` that is not a whole
// path component, a `[` that does not close.
std::optional<std::string> glob_error(std::string_view pattern) {
    const auto refused = [&](size_t at, std::string_view why) {
        size_t position = 0;
        for (size_t i = 0; i < at; ++i) position += (static_cast<unsigned char>(pattern[i]) & 0xC0) != 0x80;
        return text::bad_glob(pattern, std::to_string(position), why);
    };
    const auto separator = [&](size_t at) { return pattern[at] == '/'; };
    for (size_t at = 0; at < pattern.size();) {
        if (pattern[at] == '*') {
            const size_t first = at;
            while (at < pattern.size() && pattern[at] == '*') ++at;
            if (at - first > 2) return refused(first + 2, text::glob_stars);
            if (at - first < 2) continue;
            if (first != 0 && !separator(first - 1)) return refused(first - 1, text::glob_recursive);
            if (at < pattern.size() && !separator(at)) return refused(at, text::glob_recursive);
        } else if (pattern[at] == '[') {
            // The members start after `[` (or `[!`) and take a `]` first.
            const size_t members = at + (at + 1 < pattern.size() && pattern[at + 1] == '!' ? 3 : 2);
            const size_t close = members <= pattern.size() ? pattern.find(']', members) : std::string_view::npos;
            if (close == std::string_view::npos) return refused(at, text::glob_range);
            at = close + 1;
        } else {
            ++at;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> closest_name(std::string_view name, const std::vector<std::string>& candidates) {
    constexpr size_t kMostEdits = 3;  // cargo's limit, whatever the length
    std::optional<std::string> best;
    size_t best_distance = kMostEdits + 1;
    const std::string wanted = lowered(name);
    for (const std::string& candidate : candidates) {
        const size_t distance = standalone::edit_distance(wanted, lowered(candidate));
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

bool glob_matches(std::string_view pattern, std::string_view text) {
    // Backtracking to the last `*`, which matches in linear passes.
    size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        bool in = false;
        std::optional<size_t> past;
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '[' && (past = bracket_match(pattern, p, text[t], in)) && in) {
            p = *past;
            ++t;
        } else if (p < pattern.size() && !past && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace corresponds::cli
