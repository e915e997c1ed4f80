#include "cli/process.hpp"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "standalone/paths.hpp"
#else
#include <sys/wait.h>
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
// sh: in single quotes every character stands for itself but the quote,
// which is closed, escaped and reopened.
void append_quoted(std::string& out, const std::string& word) {
    out.push_back('\'');
    for (char c : word) {
        if (c == '\'') out.append("'\\''");
        else out.push_back(c);
    }
    out.push_back('\'');
}
#endif

#ifdef _WIN32
// The program started directly, without cmd.exe, whose own reading of `%`,
// `^` and quotes no escaping meets alike in every version: its standard
// output a pipe that we read, its standard input and error ours.
ProcessOutput run_command(const std::string& command) {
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
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // The UTF-16 line: the standard library's conversion, as for a path.
    std::wstring line = standalone::path_from_utf8(command).native();
    const BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    const DWORD start_error = started ? 0 : GetLastError();
    CloseHandle(write_end);  // so that the read ends when the child ends
    if (!started) {
        CloseHandle(read_end);
        // No such program: the status sh gives it; else it could not start.
        if (start_error == ERROR_FILE_NOT_FOUND || start_error == ERROR_PATH_NOT_FOUND) result.status = 127;
        else result.ran = false;
        return result;
    }
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) && got > 0) result.out.append(chunk, got);
    CloseHandle(read_end);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    result.status = GetExitCodeProcess(process.hProcess, &status) ? static_cast<int>(status) : -1;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return result;
}
#else
ProcessOutput run_command(const std::string& command) {
    ProcessOutput result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        result.ran = false;
        return result;
    }
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, got);
    const int raw = pclose(pipe);
    if (raw == -1) result.status = -1;
    else result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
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

ProcessOutput run_process(const std::vector<std::string>& words) {
    std::fflush(nullptr);  // what we printed comes before what the program prints
    return run_command(shell_command(words));
}

std::string program_from_environment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

}  // namespace corresponds::cli
