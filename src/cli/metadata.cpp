/*
 * Turns the JSON of `cargo metadata` into a Workspace that holds the member packages and their
 * targets. read_metadata checks the top level and hands each package to read_package, which hands
 * its targets to read_target; a malformed part found at either depth sets error and ends the whole
 * read with no workspace. Build scripts drop out on the way, as target_kind finds no kind for
 * them. display_path shortens paths against the root kept in the Workspace.
 */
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
    // The first kind that is known decides: `["cdylib", "rlib"]` gives Lib at once, and
    // `["custom-build"]` runs through to none.
    for (const std::string& kind : kinds) {
        if (is_lib_kind(kind)) return TargetKind::Lib;
        if (kind == "bin") return TargetKind::Bin;
        if (kind == "example") return TargetKind::Example;
        if (kind == "test") return TargetKind::Test;
        if (kind == "bench") return TargetKind::Bench;
    }
    return std::nullopt;
}

// A missing key, a value that is no array and a single item that is no string all give none; an
// empty array gives an empty list, which is a different answer.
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
    // Comes before the edition is looked at, so a skipped target cannot fail on it.
    if (!kind) return true;
    // Without an `edition` string the target counts as 2015, cargo's own default. All its kinds
    // are kept beside the one chosen.
    Target target{*name, *kind, std::move(*kinds), *src_path, "2015", standalone::Edition::Rust2015};
    if (const std::string* edition = value.string_at("edition")) target.edition = *edition;
    std::optional<standalone::Edition> parsed = standalone::parse_edition(target.edition);
    if (!parsed) {
        error = text::unknown_edition(target.edition, target.name, package);
        return false;
    }
    target.parsed_edition = *parsed;
    // A missing or non-boolean `test` is no error and leaves the field as Target initialises it.
    if (const JsonValue* tested = value.find("test"); tested && tested->is(JsonValue::Kind::Bool)) {
        target.tested = tested->as_bool();
    }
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
    // A missing version is no error either and becomes an empty string.
    const std::string* version = value.string_at("version");
    Package package{*name, version ? *version : std::string(), *id, *manifest, {}};
    for (const JsonValue& target : targets->items()) {
        if (!read_target(target, package.name, package.targets, error)) return std::nullopt;
    }
    return package;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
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
    // The default members may be missing, so they are not among the checks above and simply stay
    // none.
    Workspace workspace{*root, {}, strings_at(metadata, "workspace_default_members")};
    for (const JsonValue& value : packages->items()) {
        // Packages outside the workspace are parsed too, before their id is looked up, so a
        // malformed dependency also fails the read. Members end up in the order of `packages`, not
        // of `workspace_members`.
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

std::string display_path(const Workspace& workspace, std::string_view path) {
    std::string_view root = workspace.root;
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.remove_suffix(1);
    // Root `/w/` has been cut to `/w`, so `/w/a/b.rs` becomes `a/b.rs`, while `/work/b.rs` stays
    // whole because an `o` follows the prefix and not a separator. The size test has to come
    // first, as it guards the read of path[root.size()]; it also leaves a path equal to the root
    // whole.
    if (!root.empty() && path.size() > root.size() && path.starts_with(root) &&
        (path[root.size()] == '/' || path[root.size()] == '\\')) {
        path.remove_prefix(root.size() + 1);
    }
    return standalone::utf8_of(standalone::path_from_utf8(path));
}

}  // namespace corresponds::cli
