// Runs another program (cargo, nm) and reads what it prints on standard
// output; its standard error goes to ours. On POSIX systems through sh, on
// Windows started directly with its command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corresponds::cli {

struct ProcessOutput {
    std::string out;
    int status = 0;   // the exit status; 127 when there is no such program
    bool ran = true;  // false when the shell or the program could not be started
};

// `words` as one command line, quoted so that no argument is split or read
// as syntax: for sh, or on Windows as the C runtime splits a command line.
std::string shell_command(const std::vector<std::string>& words);

ProcessOutput run_process(const std::vector<std::string>& words);

// The program named by the environment variable `variable`, else `fallback`.
std::string program_from_environment(const char* variable, const char* fallback);

}  // namespace corresponds::cli
