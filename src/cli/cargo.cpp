#include "cli/cargo.hpp"

#include "cli/process.hpp"
#include "cli/messages.hpp"

namespace corresponds::cli {

namespace text = messages::cli;

std::optional<Workspace> load_workspace(const std::vector<std::string>& extra, std::string& error) {
    const std::string cargo = program_from_environment("CARGO", "cargo");
    std::vector<std::string> command{cargo, "metadata", "--no-deps", "--format-version", "1"};
    command.insert(command.end(), extra.begin(), extra.end());
    const ProcessOutput output = run_process(command);
    if (!output.ran || output.status == 127 || output.status == -1) {
        error = text::cannot_run_cargo(cargo);
        return std::nullopt;
    }
    if (output.status != 0) {
        error = text::program_failed("cargo metadata", std::to_string(output.status));
        return std::nullopt;
    }
    JsonError json_error;
    std::optional<JsonValue> metadata = parse_json(output.out, json_error);
    if (!metadata) {
        error = text::metadata_not_json(json_error.message, std::to_string(json_error.offset));
        return std::nullopt;
    }
    return read_metadata(*metadata, error);
}

}  // namespace corresponds::cli
