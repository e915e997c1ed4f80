// libFuzzer target: `cargo metadata` output of any shape through the
// subcommand's metadata reader, and its choice of packages and targets as
// cargo makes it: a package ID specification of any text, and filters the
// input picks; then the paths it prints.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/json.hpp"
#include "cli/metadata.hpp"
#include "cli/selection.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corresponds::cli;
    corresponds::fuzz::FuzzInput input(data, size);
    const uint32_t flags = input.number(1);
    const uint32_t selector_size = input.number(1) % 32;
    const std::string selector_text(input.rest().substr(0, selector_size));
    const std::string_view json = input.rest().substr(std::min<size_t>(selector_size, input.rest().size()));

    std::string error;
    if (const std::optional<PackageSelector> selector = parse_package_selector(selector_text, error)) {
        glob_matches(selector->name, selector_text);
    }
    JsonError json_error;
    const std::optional<JsonValue> value = parse_json(json, json_error);
    if (!value) return 0;
    const std::optional<Workspace> workspace = read_metadata(*value, error);
    if (!workspace) return 0;
    PackageChoice packages;
    if (flags & 8) packages.selectors.push_back(selector_text);
    packages.workspace = flags & 32;
    if ((flags & 64) && !workspace->members.empty()) packages.excluded.push_back(workspace->members.front().name);
    if (!workspace->members.empty()) packages.manifest = workspace->members.back().manifest_path;
    TargetFilter filter;
    filter.lib = flags & 1;
    filter.bins = flags & 2;
    filter.tests = flags & 4;
    filter.all_targets = flags & 128;
    if (flags & 16) filter.bin_names.push_back("main");
    if (const std::optional<Selection> selected = select_targets(*workspace, packages, filter, error)) {
        for (const SelectedTarget& target : selected->targets) display_path(*workspace, target.target->src_path);
    }
    return 0;
}
