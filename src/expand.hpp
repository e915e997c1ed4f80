// The expansion of `#[corresponds(NAME)]`.
#pragma once

#include <string>
#include <string_view>

#include "host/tokens.hpp"

namespace corresponds {

// The host of the C library's manual pages.
inline constexpr std::string_view MANUAL_HOST = "man.example.org";

// "This corresponds to [`NAME`](https://HOST/docs/manmaster/man3/NAME.html)."
std::string documentation_line(std::string_view name);

// The function with its three added documentation attributes, or the error
// tokens of the first reading step that failed.
OutputStream corresponds(const TokenStream& argument, const TokenStream& item);

}  // namespace corresponds
