/*
 * Gathers names into one list, first from text files and then from what nm prints for shared
 * libraries. Both kinds pass through add_source, so they are parsed and counted alike. The first
 * failure ends the work with its reason in error and no list, while a source that adds nothing
 * only leaves a warning.
 */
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
    const ProcessOutput output = run_process({nm, "-D", "--defined-only", library});
    // 127 is the status a shell gives for a command it did not find, so it is reported like a
    // program that never ran, apart from nm's own failures below.
    if (!output.ran || output.status == 127 || output.status == -1) {
        error = text::cannot_run_nm(nm);
        return std::nullopt;
    }
    if (output.status != 0) {
        error = text::program_failed(nm + " -D --defined-only " + library, std::to_string(output.status));
        return std::nullopt;
    }
    return output.out;
}

// Adds one source's names; a bad line is named in its own file.
bool add_source(standalone::SymbolList& list, const std::string& name, std::string_view names, std::string& error,
                std::vector<std::string>& warnings) {
    size_t bad_line = 0;
    std::optional<size_t> added = list.add_text(names, bad_line);
    // No value means that add_text rejected a line; a count of zero is still a success.
    if (!added) {
        error = messages::standalone::not_a_symbol_line(name, std::to_string(bad_line));
        return false;
    }
    if (*added == 0) warnings.push_back(text::lists_no_functions(name));
    return true;
}

}  // namespace

std::optional<standalone::SymbolList> read_symbols(const SymbolSources& sources, std::string& error,
                                                   std::vector<std::string>& warnings) {
    standalone::SymbolList list;
    for (const std::string& file : sources.files) {
        std::string names;
        // A value here is the reason for a failure, not the text that was read.
        if (std::optional<std::string> why = standalone::read_text_file(standalone::path_from_utf8(file), names)) {
            error = messages::standalone::cannot_read(file, *why);
            return std::nullopt;
        }
        if (!add_source(list, file, names, error, warnings)) return std::nullopt;
    }
    for (const std::string& library : sources.libraries) {
        std::optional<std::string> names = library_names(library, error);
        // When there are no names, library_names has already set error, and the short circuit
        // keeps the empty optional from being dereferenced.
        if (!names || !add_source(list, library, *names, error, warnings)) return std::nullopt;
    }
    return list;
}

}  // namespace corresponds::cli
