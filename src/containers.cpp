#include "containers.hpp"

namespace corresponds {

// Out of line: one copy of the loop for every unit.
void Text::append(Str text) { chars_.append(text.data(), text.data() + text.size()); }

}  // namespace corresponds
