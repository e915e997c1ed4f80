// "did you mean …?": the name closest to one that was not found, as rustc
// chooses its suggestions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corresponds::standalone {

// The edit distance between two names: insertions, deletions and
// substitutions of bytes, each costing one.
size_t edit_distance(std::string_view a, std::string_view b);

// Among `candidates`, the one that differs from `name` only in case, else the
// nearest within a third of the name's length (at least one edit); the
// first of equals. None when nothing is that close, or `name` is itself one.
std::optional<std::string> closest_name(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace corresponds::standalone
