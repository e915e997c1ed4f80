/*
 * Builds the `cargo metadata` command line, runs it and hands the parsed JSON to read_metadata.
 * Each way it can fail returns none, with the reason left in `error`.
 */
#include "cli/cargo.hpp"

#include "cli/process.hpp"
#include "cli/messages.hpp"

namespace corresponds::cli {

namespace text = messages::cli;

std::vector<std::string> metadata_command(const std::vector<std::string>& extra) {
    std::vector<std::string> command{program_from_environment("CARGO", "cargo"), "metadata", "--no-deps",
                                     "--format-version", "1"};
    // The caller's arguments go last, after the fixed ones; the program name stays at index 0,
    // where load_workspace takes it for its not-found message.
    command.insert(command.end(), extra.begin(), extra.end());
    return command;
}

std::optional<Workspace> load_workspace(const std::vector<std::string>& extra, std::string& error) {
    const std::vector<std::string> command = metadata_command(extra);
    const ProcessOutput output = run_process(command);
    // 101 is cargo's status for an error of its own, which it has told on
    // standard error: nothing is added, as after `cargo build`.
    constexpr int kCargoError = 101;
    // Tested before failure_of, which would otherwise judge this status too. Clearing `error`
    // matters: an empty reason is how the caller knows that cargo has already spoken.
    if (output.ran && output.status == kCargoError) {
        error.clear();
        return std::nullopt;
    }
    if (std::optional<std::string> failure = failure_of(output, command, text::cargo_not_found(command[0]))) {
        error = std::move(*failure);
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
