// How the item reader reads the words of an edition.
#pragma once

namespace corresponds {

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

}  // namespace corresponds
