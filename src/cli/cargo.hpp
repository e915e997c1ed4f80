// The workspace as cargo describes it, read by running `cargo metadata`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/metadata.hpp"

namespace corresponds::cli {

// Runs `cargo metadata --no-deps --format-version 1` (cargo as the CARGO
// variable names it, else `cargo`) with `extra` arguments such as
// `--manifest-path`. None, with the reason in `error`, when cargo cannot be
// run, fails or prints no workspace; the reason is empty when cargo failed
// with its own message on standard error.
// The command that load_workspace runs.
std::vector<std::string> metadata_command(const std::vector<std::string>& extra);

std::optional<Workspace> load_workspace(const std::vector<std::string>& extra, std::string& error);

}  // namespace corresponds::cli
