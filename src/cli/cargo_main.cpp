// The entry point that the `cargo-corresponds` binary's Rust `main` calls
// with its arguments. Nothing thrown leaves it.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "messages.hpp"
#include "standalone/view.hpp"

namespace {

int internal_error(const char* what) {
    std::fprintf(stderr, "error: %.*s%s\n", static_cast<int>(corresponds::messages::cli::internal_error.size()),
                 corresponds::messages::cli::internal_error.data(), what);
    return 101;
}

}  // namespace

extern "C" int corresponds_cargo_main(int argc, const char* const* argv) {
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
