// The expansion of `#[corresponds(NAME)]`.
#pragma once


#include "host/tokens.hpp"

namespace corresponds {

// The host of the C library's manual pages.
inline constexpr Str MANUAL_HOST = "man.example.org";

// "This corresponds to [`NAME`](https://HOST/docs/manmaster/man3/NAME.html)."
Text documentation_line(Str name);

// How the item's words are read. Inside rustc the caller's own parser has
// already refused what its edition does not allow, so the host reads every
// edition's words; the stand-alone host reads the edition it is told.
struct ReadOptions {
    // Edition 2015's reading: `async`, `await`, `dyn` and `try` may stand as
    // identifiers wherever their keyword cannot, and a trait method's
    // parameter may be a type without a name. Every rule it turns on gives
    // the same tokens as the later editions' reading where both accept.
    bool edition_2015_words = false;
};

// The function with its three added documentation attributes, or the error
// tokens of the first reading step that failed.
OutputStream corresponds(const TokenStream& argument, const TokenStream& item, const ReadOptions& options = {});

}  // namespace corresponds
