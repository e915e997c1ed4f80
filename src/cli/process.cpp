#include "cli/process.hpp"

#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace corresponds::cli {

namespace {

#ifdef _WIN32
// cmd.exe: in double quotes, a quote doubled; the whole line quoted once
// more, as cmd /c strips the outer pair.
void append_quoted(std::string& out, const std::string& word) {
    out.push_back('"');
    for (char c : word) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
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

int exit_status(int raw) {
#ifdef _WIN32
    return raw;
#else
    if (raw == -1) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
#endif
}

}  // namespace

std::string shell_command(const std::vector<std::string>& words) {
    std::string command;
    for (const std::string& word : words) {
        if (!command.empty()) command.push_back(' ');
        append_quoted(command, word);
    }
#ifdef _WIN32
    command = "\"" + command + "\"";
#endif
    return command;
}

ProcessOutput run_process(const std::vector<std::string>& words) {
    ProcessOutput result;
    const std::string command = shell_command(words);
    std::fflush(nullptr);  // what we printed comes before what the program prints
#ifdef _WIN32
    std::FILE* pipe = _popen(command.c_str(), "rb");
#else
    std::FILE* pipe = popen(command.c_str(), "r");
#endif
    if (!pipe) {
        result.ran = false;
        return result;
    }
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, got);
#ifdef _WIN32
    result.status = exit_status(_pclose(pipe));
#else
    result.status = exit_status(pclose(pipe));
#endif
    return result;
}

std::string program_from_environment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

}  // namespace corresponds::cli
