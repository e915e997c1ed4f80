// Runs another program (cargo, nm) and reads what it prints on standard
// output; its standard error goes to ours. Started directly, without a
// shell: by posix_spawn on POSIX systems (the program looked for on PATH as
// execvp looks for it), by CreateProcessW on Windows.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corresponds::cli {

// The most of a program's output that is read, as of a file (1 GiB): a
// program that prints more, such as one that never ends, is stopped there.
inline constexpr size_t kMaxProgramOutput = size_t{1} << 30;

struct ProcessOutput {
    std::string out;
    int status = 0;         // the exit status, 128 + N for a signal N
    bool found = true;      // false when there is no such program
    bool ran = true;        // false when it could not be started (or was not found)
    std::string why;        // the system's reason when it could not be started
    bool too_long = false;  // it printed more than `limit`, and was stopped
    size_t limit = kMaxProgramOutput;
    bool timed_out = false;  // it had not ended in its time, and was stopped
};

// `words` as one command line, quoted so that no argument is split or read
// as syntax: on Windows as the C runtime splits a command line, which is
// how the program is started; elsewhere for sh, as a user would type it.
std::string shell_command(const std::vector<std::string>& words);

// Where the program's standard error goes: to ours, or nowhere (for a
// program whose failure is handled without its words).
enum class Errors { Shown, Dropped };

ProcessOutput run_process(const std::vector<std::string>& words, Errors errors = Errors::Shown,
                          size_t limit = kMaxProgramOutput);

// Runs a program for what it does to files (rustfmt rewrites one): its
// standard input, output and error the null device, so that nothing it
// prints is held. When it has not ended within `timeout`, it is killed with
// every process it started (its process group; on Windows its job), and
// `timed_out` is set.
ProcessOutput run_bounded(const std::vector<std::string>& words, std::chrono::milliseconds timeout);

// Why `output` is not what the program `words` printed, or none when it
// ran and exited with status 0: `not_found` when there is no such program,
// the system's reason when it could not start, that it printed too much,
// else the status it exited with (127 among them: a program that ran).
std::optional<std::string> failure_of(const ProcessOutput& output, const std::vector<std::string>& words,
                                      const std::string& not_found);

// The program named by the environment variable `variable`, else `fallback`.
std::string program_from_environment(const char* variable, const char* fallback);

}  // namespace corresponds::cli
