/*
 * Classifies code points by binary search in the included range tables, which hold the exceptions:
 * a character found in none of them is printable and needs no escape.
 */
#include "standalone/unicode.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace corresponds::standalone {
namespace {

struct CodePointRange {
    char32_t first, last;
};

#include "standalone/unicode_tables.inc"

// The ranges must be ascending and disjoint, or the search may miss one. A `c` lying in a gap
// finds the next range, whose `first` is above it.
template <size_t N>
bool in_table(const CodePointRange (&table)[N], char32_t c) {
    // The first range that ends at or after `c`.
    const CodePointRange* range = std::lower_bound(
        std::begin(table), std::end(table), c,
        [](const CodePointRange& entry, char32_t value) { return entry.last < value; });
    return range != std::end(table) && range->first <= c;
}

}  // namespace

bool is_printable(char32_t c) { return !in_table(kNotPrintable, c); }

bool is_debug_escaped(char32_t c) {
    return in_table(kNotPrintable, c) || in_table(kPrintableGraphemeExtend, c);
}

}  // namespace corresponds::standalone
