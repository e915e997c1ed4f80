// libFuzzer target: `cargo metadata` output of any shape through the
// subcommand's metadata reader, its choice of targets under a filter the
// input picks, and the paths it prints.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/json.hpp"
#include "cli/metadata.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corresponds::cli;
    corresponds::fuzz::FuzzInput input(data, size);
    const uint32_t flags = input.number(1);
    JsonError json_error;
    const std::optional<JsonValue> value = parse_json(input.rest(), json_error);
    if (!value) return 0;
    std::string error;
    const std::optional<Workspace> workspace = read_metadata(*value, error);
    if (!workspace) return 0;
    TargetFilter filter;
    filter.lib = flags & 1;
    filter.bins = flags & 2;
    filter.tests = flags & 4;
    if ((flags & 8) && !workspace->members.empty()) filter.packages.push_back(workspace->members.front().name);
    if (flags & 16) filter.bin_names.push_back("main");
    if (const auto selected = select_targets(*workspace, filter, error)) {
        for (const SelectedTarget& target : *selected) display_path(*workspace, target.target->src_path);
    }
    return 0;
}
