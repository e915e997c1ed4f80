#include "cli/library_symbols.hpp"

#include "cli/process.hpp"
#include "cli/messages.hpp"
#include "standalone/crate_check.hpp"
#include "standalone/paths.hpp"

namespace corresponds::cli {

namespace text = messages::cli;

namespace {

// `nm -D --defined-only LIBRARY`'s output, or why there is none.
std::optional<std::string> library_names(const std::string& library, std::string& error) {
    const std::string nm = program_from_environment("NM", "nm");
    const std::vector<std::string> command{nm, "-D", "--defined-only", library};
    const ProcessOutput output = run_process(command);
    if (std::optional<std::string> failure = failure_of(output, command, text::nm_not_found(nm))) {
        error = std::move(*failure);
        return std::nullopt;
    }
    return output.out;
}

// Adds one source's names; a bad line is named in its own file, and a
// source without one is refused.
bool add_source(standalone::SymbolList& list, const std::string& name, std::string_view names, std::string& error) {
    size_t bad_line = 0;
    std::optional<size_t> added = list.add_text(names, bad_line);
    if (!added) {
        error = messages::standalone::not_a_symbol_line(name, std::to_string(bad_line));
        return false;
    }
    if (*added == 0) {
        error = text::lists_no_functions(name);
        return false;
    }
    return true;
}

}  // namespace

std::optional<standalone::SymbolList> read_symbols(const SymbolSources& sources, std::string& error) {
    standalone::SymbolList list;
    for (const std::string& file : sources.files) {
        std::string names;
        if (std::optional<std::string> why = standalone::read_text_file(standalone::path_from_utf8(file), names)) {
            error = messages::standalone::cannot_read(file, *why);
            return std::nullopt;
        }
        if (!add_source(list, file, names, error)) return std::nullopt;
    }
    for (const std::string& library : sources.libraries) {
        std::optional<std::string> names = library_names(library, error);
        if (!names || !add_source(list, library, *names, error)) return std::nullopt;
    }
    return list;
}

}  // namespace corresponds::cli
