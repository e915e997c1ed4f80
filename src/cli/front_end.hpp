// What comes before any target is read: the command line, `help` and
// `--version`, the C library's names, the workspace from `cargo metadata`
// and the packages and targets chosen as cargo chooses them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/console.hpp"
#include "cli/metadata.hpp"
#include "cli/options.hpp"
#include "cli/selection.hpp"
#include "standalone/symbols.hpp"

namespace corresponds::cli {

struct PreparedRun {
    Options options;
    Console console;
    std::optional<standalone::SymbolList> symbols;
    Workspace workspace;
    Selection selection;  // points into `workspace`
};

// The run to make, the current directory its workspace's root; none when
// there is nothing more to do, with the exit status in `status`: 0 after
// help or the version, 2 after a usage error, a file that cannot be read, a
// workspace that cannot be read or a selection that matches nothing, each
// printed as cargo prints its errors.
std::unique_ptr<PreparedRun> prepare_run(const std::vector<std::string>& args, int& status);

}  // namespace corresponds::cli
