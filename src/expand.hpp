// The expansion of `#[corresponds(NAME)]`.
#pragma once

#include "item/read_options.hpp"
#include "tokens.hpp"

namespace corresponds {

// The host of the C library's manual pages.
inline constexpr Str MANUAL_HOST = "man.example.org";

// "This corresponds to [`NAME`](https://HOST/docs/manmaster/man3/NAME.html)."
Text documentation_line(Str name);

// The function with its three added documentation attributes, or the error
// tokens of the first reading step that failed.
OutputStream corresponds(const TokenStream& argument, const TokenStream& item, const ReadOptions& options = {});

}  // namespace corresponds
