// The core's texts as the stand-alone host's std::string_view: the core keeps
// to its own Str, which every unit parses far faster than <string_view>.
#pragma once

#include <string_view>

#include "containers.hpp"

namespace corresponds {

inline std::string_view view(Str text) { return std::string_view(text.data(), text.size()); }

}  // namespace corresponds
