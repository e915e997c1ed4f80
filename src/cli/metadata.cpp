#include "cli/metadata.hpp"

#include <algorithm>

#include "cli/messages.hpp"
#include "standalone/paths.hpp"

namespace corresponds::cli {

namespace text = messages::cli;

namespace {

bool is_lib_kind(std::string_view kind) {
    return kind == "lib" || kind == "rlib" || kind == "dylib" || kind == "cdylib" || kind == "staticlib" ||
           kind == "proc-macro";
}

// The kind cargo's filters know it by; none for a build script.
std::optional<TargetKind> target_kind(const std::vector<std::string>& kinds) {
    for (const std::string& kind : kinds) {
        if (is_lib_kind(kind)) return TargetKind::Lib;
        if (kind == "bin") return TargetKind::Bin;
        if (kind == "example") return TargetKind::Example;
        if (kind == "test") return TargetKind::Test;
        if (kind == "bench") return TargetKind::Bench;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> strings_at(const JsonValue& object, std::string_view key) {
    const JsonValue* array = object.find(key);
    if (!array || !array->is(JsonValue::Kind::Array)) return std::nullopt;
    std::vector<std::string> strings;
    for (const JsonValue& item : array->items()) {
        if (!item.is(JsonValue::Kind::String)) return std::nullopt;
        strings.push_back(item.text());
    }
    return strings;
}

// Returns false, with the reason, when the target is malformed; a build
// script is skipped.
bool read_target(const JsonValue& value, const std::string& package, std::vector<Target>& out, std::string& error) {
    const std::string* name = value.string_at("name");
    const std::string* src_path = value.string_at("src_path");
    std::optional<std::vector<std::string>> kinds = strings_at(value, "kind");
    if (!name || !src_path || !kinds) {
        error = text::malformed_target(package);
        return false;
    }
    std::optional<TargetKind> kind = target_kind(*kinds);
    if (!kind) return true;
    Target target{*name, *kind, std::move(*kinds), *src_path, "2015", standalone::Edition::Rust2015};
    if (const std::string* edition = value.string_at("edition")) target.edition = *edition;
    std::optional<standalone::Edition> parsed = standalone::parse_edition(target.edition);
    if (!parsed) {
        error = text::unknown_edition(target.edition, target.name, package);
        return false;
    }
    target.parsed_edition = *parsed;
    out.push_back(std::move(target));
    return true;
}

std::optional<Package> read_package(const JsonValue& value, std::string& error) {
    const std::string* name = value.string_at("name");
    const std::string* id = value.string_at("id");
    const std::string* manifest = value.string_at("manifest_path");
    const JsonValue* targets = value.find("targets");
    if (!name || !id || !manifest || !targets || !targets->is(JsonValue::Kind::Array)) {
        error = text::malformed_package;
        return std::nullopt;
    }
    Package package{*name, *id, *manifest, {}};
    for (const JsonValue& target : targets->items()) {
        if (!read_target(target, package.name, package.targets, error)) return std::nullopt;
    }
    return package;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool kept(const Target& target, const TargetFilter& filter) {
    if (!filter.narrows_targets()) return true;
    switch (target.kind) {
        case TargetKind::Lib: return filter.lib;
        case TargetKind::Bin: return filter.bins || contains(filter.bin_names, target.name);
        case TargetKind::Example: return filter.examples || contains(filter.example_names, target.name);
        case TargetKind::Test: return filter.tests || contains(filter.test_names, target.name);
        case TargetKind::Bench: return filter.benches || contains(filter.bench_names, target.name);
    }
    return false;
}

// A target named on the command line (`--bin NAME`) that no kept package has.
std::optional<std::string> missing_target(const std::vector<SelectedTarget>& selected, const TargetFilter& filter) {
    const std::pair<TargetKind, const std::vector<std::string>*> named[] = {
        {TargetKind::Bin, &filter.bin_names},
        {TargetKind::Example, &filter.example_names},
        {TargetKind::Test, &filter.test_names},
        {TargetKind::Bench, &filter.bench_names}};
    for (const auto& [named_kind, names] : named) {
        const TargetKind kind = named_kind;  // a structured binding no lambda captures before C++20's clang 16
        for (const std::string& name : *names) {
            const bool found = std::any_of(selected.begin(), selected.end(), [&](const SelectedTarget& s) {
                return s.target->kind == kind && s.target->name == name;
            });
            if (!found) return text::no_target(kind_name(kind), name);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Workspace> read_metadata(const JsonValue& metadata, std::string& error) {
    const std::string* root = metadata.string_at("workspace_root");
    const JsonValue* packages = metadata.find("packages");
    std::optional<std::vector<std::string>> members = strings_at(metadata, "workspace_members");
    if (!root || !packages || !packages->is(JsonValue::Kind::Array) || !members) {
        error = text::malformed_metadata;
        return std::nullopt;
    }
    Workspace workspace{*root, {}};
    for (const JsonValue& value : packages->items()) {
        std::optional<Package> package = read_package(value, error);
        if (!package) return std::nullopt;
        if (contains(*members, package->id)) workspace.members.push_back(std::move(*package));
    }
    return workspace;
}

std::string_view kind_name(TargetKind kind) {
    switch (kind) {
        case TargetKind::Lib: return "lib";
        case TargetKind::Bin: return "bin";
        case TargetKind::Example: return "example";
        case TargetKind::Test: return "test";
        case TargetKind::Bench: return "bench";
    }
    return "";
}

bool TargetFilter::narrows_targets() const {
    return lib || bins || examples || tests || benches || !bin_names.empty() || !example_names.empty() ||
           !test_names.empty() || !bench_names.empty();
}

std::optional<std::vector<SelectedTarget>> select_targets(const Workspace& workspace, const TargetFilter& filter,
                                                          std::string& error) {
    for (const std::string& name : filter.packages) {
        const bool member = std::any_of(workspace.members.begin(), workspace.members.end(),
                                        [&](const Package& package) { return package.name == name; });
        if (!member) {
            error = text::no_package(name);
            return std::nullopt;
        }
    }
    std::vector<SelectedTarget> selected;
    for (const Package& package : workspace.members) {
        if (!filter.packages.empty() && !contains(filter.packages, package.name)) continue;
        for (const Target& target : package.targets) {
            if (kept(target, filter)) selected.push_back({&package, &target});
        }
    }
    if (std::optional<std::string> missing = missing_target(selected, filter)) {
        error = std::move(*missing);
        return std::nullopt;
    }
    return selected;
}

std::string display_path(const Workspace& workspace, std::string_view path) {
    std::string_view root = workspace.root;
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.remove_suffix(1);
    if (!root.empty() && path.size() > root.size() && path.starts_with(root) &&
        (path[root.size()] == '/' || path[root.size()] == '\\')) {
        path.remove_prefix(root.size() + 1);
    }
    return standalone::utf8_of(standalone::path_from_utf8(path));
}

}  // namespace corresponds::cli
