/*
 * Finds the candidate nearest to a name that was not found. closest_name makes up to three passes:
 * an exact match ends the search without a suggestion, a match in all but case wins next, and edit
 * distances are measured last, against a bound that shrinks with each better find.
 */
#include "standalone/suggest.hpp"

#include <algorithm>
#include <cctype>

namespace corresponds::standalone {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many bytes of `b` as
    // `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

size_t edit_distance(std::string_view a, std::string_view b) {
    // One row of the table at a time.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value at j - 1, which row[j - 1] no longer holds once this row
        // has overwritten it.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<std::string> closest_name(std::string_view name, const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        if (candidate == name) return std::nullopt;
    }
    for (const std::string& candidate : candidates) {
        if (equal_ignoring_case(candidate, name)) return candidate;
    }
    // A name of 9 bytes allows 3 edits, one of 2 bytes still 1. Starting at limit + 1 lets the
    // strict comparisons below accept a distance equal to the limit.
    const size_t limit = std::max<size_t>(name.size() / 3, 1);
    const std::string* best = nullptr;
    size_t best_distance = limit + 1;
    for (const std::string& candidate : candidates) {
        // The distance is at least the difference in length: most names are passed over unmeasured.
        const size_t apart =
            candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
        if (apart >= best_distance) continue;
        const size_t distance = edit_distance(name, candidate);
        if (distance < best_distance) {
            best_distance = distance;
            best = &candidate;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace corresponds::standalone
