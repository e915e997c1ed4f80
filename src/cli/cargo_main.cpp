// The entry point that the `cargo-corresponds` binary's Rust `main` calls
// with its arguments. Nothing thrown leaves it.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/messages.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

int internal_error(const char* what) {
    std::fputs("error: ", stderr);
    std::fprintf(stderr, corresponds::messages::cli::internal_error_format, what);
    std::fputc('\n', stderr);
    return 101;
}

}  // namespace

extern "C" int corresponds_cargo_main(int argc, const char* const* argv) {
#ifdef _WIN32
    // Lines end in `\n` on every host, as cargo's and rustc's do on Windows.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    try {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        return corresponds::cli::run_cargo_corresponds(args);
    } catch (const std::bad_alloc&) {
        return internal_error("out of memory");
    } catch (const std::exception& e) {
        return internal_error(e.what());
    } catch (...) {
        return internal_error("an unknown exception");
    }
}
