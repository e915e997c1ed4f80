// Runs another program (cargo, nm) through the shell and reads what it
// prints on standard output; its standard error goes to ours.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corresponds::cli {

struct ProcessOutput {
    std::string out;
    int status = 0;   // the exit status; 127 when the shell found no such program
    bool ran = true;  // false when the shell could not be started
};

// `words` quoted for the platform's shell, so that no argument is split or
// read as shell syntax.
std::string shell_command(const std::vector<std::string>& words);

ProcessOutput run_process(const std::vector<std::string>& words);

// The program named by the environment variable `variable`, else `fallback`.
std::string program_from_environment(const char* variable, const char* fallback);

}  // namespace corresponds::cli
