// The C library's function names for coverage and checks, from symbol files
// and from shared libraries, whose defined dynamic symbols nm reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "standalone/symbols.hpp"

namespace corresponds::cli {

struct SymbolSources {
    std::vector<std::string> files;      // one name a line, or nm's output
    std::vector<std::string> libraries;  // shared libraries
};

// All the sources' names in one list, in the order given. None, with the
// reason in `error`, when a source cannot be read, holds a line of another
// shape or names no function (a list that checks nothing is a mistake).
std::optional<standalone::SymbolList> read_symbols(const SymbolSources& sources, std::string& error);

}  // namespace corresponds::cli
