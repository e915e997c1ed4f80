// `cargo corresponds` itself: the command line, the workspace, and each
// selected target checked, listed, expanded or measured against the library.
#pragma once

#include <string>
#include <vector>

namespace corresponds::cli {

// The exit status: 0 when all is well, 1 on a finding, 2 on a usage error
// or a workspace that cannot be read.
int run_cargo_corresponds(const std::vector<std::string>& args);

}  // namespace corresponds::cli
