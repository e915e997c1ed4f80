/*
 * Builds one cargo command, runs it and passes the captured output through the JSON parser to the
 * metadata reader; the first step that fails leaves its reason in `error`.
 */
#include "cli/cargo.hpp"

#include "cli/process.hpp"
#include "messages.hpp"
#include "standalone/view.hpp"

namespace corresponds::cli {

namespace text = messages::cli;

std::optional<Workspace> load_workspace(const std::vector<std::string>& extra, std::string& error) {
    const std::string cargo = program_from_environment("CARGO", "cargo");
    std::vector<std::string> command{cargo, "metadata", "--no-deps", "--format-version", "1"};
    command.insert(command.end(), extra.begin(), extra.end());
    const ProcessOutput output = run_process(command);
    // 127 is what a POSIX shell returns for a command it cannot find, so it and -1 count as cargo
    // not having run. This test must precede the general one for a non-zero status.
    if (!output.ran || output.status == 127 || output.status == -1) {
        error = std::string(view(text::cannot_run)) + "`" + cargo + "`" + std::string(view(text::cargo_hint));
        return std::nullopt;
    }
    if (output.status != 0) {
        error = "`cargo metadata`" + std::string(view(text::program_failed)) + std::to_string(output.status);
        return std::nullopt;
    }
    JsonError json_error;
    std::optional<JsonValue> metadata = parse_json(output.out, json_error);
    if (!metadata) {
        error = std::string(view(text::metadata_not_json)) + json_error.message + " at byte " +
                std::to_string(json_error.offset);
        return std::nullopt;
    }
    return read_metadata(*metadata, error);
}

}  // namespace corresponds::cli
