// A program for the tests of src/cli/process.cpp: prints each argument it
// was given, in UTF-8, followed by `|`, and exits with the status that
// `--status N`, its first arguments, asks for. Its arguments come as the
// host parses a command line: on Windows the wide command line, split by
// the C runtime's rules, which the quoting must meet. With PRINT_FILE set,
// it prints that file instead, as a stand-in for `cargo metadata`. Given
// `--hang` alone, it never ends, as a program that waits on something.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

[[noreturn]] static void hang() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// Copies the file that PRINT_FILE names to standard output; false when
// the variable is not set.
static bool print_file() {
    const char* name = std::getenv("PRINT_FILE");
    if (!name || !*name) return false;
    std::FILE* file = std::fopen(name, "rb");
    if (!file) std::exit(2);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) std::fwrite(chunk, 1, got, stdout);
    std::fclose(file);
    return true;
}

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <filesystem>

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (print_file()) return 0;
    if (argc == 2 && std::wstring(argv[1]) == L"--hang") hang();
    int first = 1;
    int status = 0;
    if (argc > 2 && std::wstring(argv[1]) == L"--status") {
        status = std::wcstol(argv[2], nullptr, 10);
        first = 3;
    }
    for (int i = first; i < argc; ++i) {
        const std::u8string text = std::filesystem::path(argv[i]).u8string();
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('|', stdout);
    }
    return status;
}
#else
int main(int argc, char** argv) {
    if (print_file()) return 0;
    if (argc == 2 && std::string(argv[1]) == "--hang") hang();
    int first = 1;
    int status = 0;
    if (argc > 2 && std::string(argv[1]) == "--status") {
        status = std::atoi(argv[2]);
        first = 3;
    }
    for (int i = first; i < argc; ++i) std::printf("%s|", argv[i]);
    return status;
}
#endif
