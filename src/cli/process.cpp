#include "cli/process.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "cli/messages.hpp"

#ifdef _WIN32
#include "cli/windows_api.hpp"
#include "standalone/paths.hpp"
#else
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;
#endif

namespace corresponds::cli {

namespace {

#ifdef _WIN32
// The C runtime's split of a command line, which Rust's and mingw's
// programs follow too: the word in double quotes, a quote as \", the
// backslashes before a quote, or before the closing one, doubled.
void append_quoted(std::string& out, const std::string& word) {
    out.push_back('"');
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(2 * backslashes, '\\');
    out.push_back('"');
}
#else
// sh: a word of plain characters as it is; else in single quotes, where
// every character stands for itself but the quote, which is closed,
// escaped and reopened.
void append_quoted(std::string& out, const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789_@%+=:,./-") == std::string::npos;
    if (plain) {
        out.append(word);
        return;
    }
    out.push_back('\'');
    for (char c : word) {
        if (c == '\'') out.append("'\\''");
        else out.push_back(c);
    }
    out.push_back('\'');
}
#endif

// Appends `got` bytes of the program's output, or marks it too long when
// they would take it past `limit`.
bool take(ProcessOutput& result, const char* chunk, size_t got, size_t limit) {
    if (got > limit - result.out.size()) {
        result.too_long = true;
        result.limit = limit;
        return false;
    }
    result.out.append(chunk, got);
    return true;
}

#ifdef _WIN32
// Starts `command` directly, without cmd.exe, whose own reading of `%`, `^`
// and quotes no escaping meets alike in every version, with the handles of
// `startup`; false, with `result` saying why, when it does not start.
bool start_command(const std::string& command, STARTUPINFOW& startup, DWORD flags, PROCESS_INFORMATION& process,
                   ProcessOutput& result) {
    // The UTF-16 line: the standard library's conversion, as for a path.
    std::wstring line = standalone::path_from_utf8(command).native();
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup, &process)) {
        return true;
    }
    const DWORD start_error = GetLastError();
    result.ran = false;
    result.found = start_error != ERROR_FILE_NOT_FOUND && start_error != ERROR_PATH_NOT_FOUND;
    result.why = std::system_category().message(static_cast<int>(start_error));
    return false;
}

// Waits for the process to end; its exit status, and its handles closed.
int end_of(PROCESS_INFORMATION& process) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    const int result = GetExitCodeProcess(process.hProcess, &status) ? static_cast<int>(status) : -1;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return result;
}

// The program started directly: its standard output a pipe that we read,
// its standard input ours, its standard error ours or, for
// `Errors::Dropped`, the null device.
ProcessOutput run_command(const std::string& command, Errors errors, size_t limit) {
    ProcessOutput result;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0)) {
        result.ran = false;
        return result;
    }
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);  // the child holds only the write end
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write_end;
    HANDLE null_device = INVALID_HANDLE_VALUE;
    if (errors == Errors::Dropped) {
        null_device = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                                  0, nullptr);
    }
    startup.hStdError = null_device != INVALID_HANDLE_VALUE ? null_device : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const bool started = start_command(command, startup, 0, process, result);
    CloseHandle(write_end);  // so that the read ends when the child ends
    if (null_device != INVALID_HANDLE_VALUE) CloseHandle(null_device);
    if (!started) {
        CloseHandle(read_end);
        return result;
    }
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        if (!take(result, chunk, got, limit)) {
            TerminateProcess(process.hProcess, 1);
            break;
        }
    }
    CloseHandle(read_end);
    result.status = end_of(process);
    return result;
}

// The program started with the null device for its standard handles, in a
// job of its own, which it joins before it runs (suspended until then), so
// that the processes it starts are stopped with it.
ProcessOutput run_bounded_command(const std::string& command, std::chrono::milliseconds timeout) {
    ProcessOutput result;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE null_device = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null_device;
    PROCESS_INFORMATION process{};
    const bool started = start_command(command, startup, CREATE_SUSPENDED, process, result);
    if (null_device != INVALID_HANDLE_VALUE) CloseHandle(null_device);
    if (!started) return result;
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job && !AssignProcessToJobObject(job, process.hProcess)) {
        CloseHandle(job);  // a job it cannot leave: the process alone is stopped
        job = nullptr;
    }
    ResumeThread(process.hThread);
    const auto milliseconds = std::clamp<long long>(timeout.count(), 0, INFINITE - 1);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(milliseconds)) == WAIT_TIMEOUT) {
        if (!job || !TerminateJobObject(job, 1)) TerminateProcess(process.hProcess, 1);
        result.timed_out = true;
    }
    if (job) CloseHandle(job);
    result.status = end_of(process);
    return result;
}
#else
// The file that `program` names, found as execvp finds it: on PATH when the
// name has no `/`, the first executable file there. Looked for before the
// start, so that a missing program is told apart from a failed exec on
// every system (under an emulator or an old C library, posix_spawn reports
// a failed exec as exit status 127). None, with errno's reason, when there
// is none: ENOENT when there is no such file at all.
std::optional<std::string> find_program(const std::string& program, int& reason) {
    if (program.find('/') != std::string::npos) {
        if (access(program.c_str(), X_OK) == 0) return program;
        reason = errno;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/bin:/usr/bin";
    reason = ENOENT;
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
            reason = EACCES;  // as execvp: there, but not to be run
        }
        start = end + 1;
    }
    return std::nullopt;
}

void not_started(ProcessOutput& result, int error) {
    result.ran = false;
    result.found = error != ENOENT && error != ENOTDIR;
    result.why = std::generic_category().message(error);
}

// Starts `words` by posix_spawn with `actions` and `attributes`; none, with
// `result` saying why, when it does not start.
std::optional<pid_t> spawn(const std::vector<std::string>& words, const posix_spawn_file_actions_t& actions,
                           const posix_spawnattr_t* attributes, ProcessOutput& result) {
    int find_error = 0;
    const std::optional<std::string> file = find_program(words[0], find_error);
    if (!file) {
        not_started(result, find_error);
        return std::nullopt;
    }
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (const int start_error = posix_spawn(&child, file->c_str(), &actions, attributes, argv.data(), environ)) {
        not_started(result, start_error);
        return std::nullopt;
    }
    return child;
}

// The exit status of a process that ended, 128 + N for a signal N.
int status_of(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0); }

// The program started by posix_spawn: its standard output a pipe that we
// read, its standard input ours, its standard error ours or, for
// `Errors::Dropped`, /dev/null.
ProcessOutput run_words(const std::vector<std::string>& words, Errors errors, size_t limit) {
    ProcessOutput result;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        not_started(result, errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    if (errors == Errors::Dropped) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const std::optional<pid_t> started = spawn(words, actions, nullptr, result);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);  // so that the read ends when the child ends
    if (!started) {
        close(pipe_ends[0]);
        return result;
    }
    const pid_t child = *started;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(pipe_ends[0], chunk, sizeof chunk);
        if (got > 0) {
            if (take(result, chunk, static_cast<size_t>(got), limit)) continue;
            kill(child, SIGKILL);  // it may ignore the closed pipe
            break;
        }
        if (got == 0 || errno != EINTR) break;
    }
    close(pipe_ends[0]);
    int raw = 0;
    while (waitpid(child, &raw, 0) == -1) {
        if (errno != EINTR) {
            result.status = -1;
            return result;
        }
    }
    result.status = status_of(raw);
    return result;
}

// The program started by posix_spawn with /dev/null for its standard input,
// output and error, in a process group of its own, so that the processes
// it starts (a wrapper's) are stopped with it.
ProcessOutput run_bounded_words(const std::vector<std::string>& words, std::chrono::milliseconds timeout) {
    ProcessOutput result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);  // the group is the child's own pid
    const std::optional<pid_t> child = spawn(words, actions, &attributes, result);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (!child) return result;
    // No wait for a child takes a time limit: looked at in pauses that grow
    // to a twentieth of a second, so that a quick program is seen to end quickly.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    int raw = 0;
    for (;;) {
        const pid_t ended = waitpid(*child, &raw, WNOHANG);
        if (ended == *child) break;
        if (ended == -1 && errno != EINTR) {
            result.status = -1;
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-*child, SIGKILL);  // the group: not yet reaped, its id is still the child's
            result.timed_out = true;
            while (waitpid(*child, &raw, 0) == -1 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    result.status = status_of(raw);
    return result;
}
#endif

}  // namespace

std::string shell_command(const std::vector<std::string>& words) {
    std::string command;
    for (const std::string& word : words) {
        if (!command.empty()) command.push_back(' ');
        append_quoted(command, word);
    }
    return command;
}

ProcessOutput run_process(const std::vector<std::string>& words, Errors errors, size_t limit) {
    std::fflush(nullptr);  // what we printed comes before what the program prints
    if (words.empty()) return ProcessOutput{{}, 0, false, false, "no program given"};
#ifdef _WIN32
    return run_command(shell_command(words), errors, limit);
#else
    return run_words(words, errors, limit);
#endif
}

ProcessOutput run_bounded(const std::vector<std::string>& words, std::chrono::milliseconds timeout) {
    if (words.empty()) return ProcessOutput{{}, 0, false, false, "no program given"};
#ifdef _WIN32
    return run_bounded_command(shell_command(words), timeout);
#else
    return run_bounded_words(words, timeout);
#endif
}

namespace {

std::string size_text(size_t bytes) {
    constexpr size_t kGiB = size_t{1} << 30;
    return bytes % kGiB == 0 ? std::to_string(bytes / kGiB) + " GiB" : std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> failure_of(const ProcessOutput& output, const std::vector<std::string>& words,
                                      const std::string& not_found) {
    if (!output.found) return not_found;
    if (!output.ran || output.status == -1) return messages::cli::cannot_start(words.at(0), output.why);
    if (!output.too_long && output.status == 0) return std::nullopt;
    // The command as the user would type it, the program by the name given.
    std::string command = words.at(0);
    for (size_t i = 1; i < words.size(); ++i) command.append(" ").append(words[i]);
    if (output.too_long) return messages::cli::program_printed_too_much(command, size_text(output.limit));
    return messages::cli::program_failed(command, std::to_string(output.status));
}

std::string program_from_environment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

}  // namespace corresponds::cli
