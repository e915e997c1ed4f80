// The choice rule: alternatives are tested in a fixed order, each failed
// test naming what it wanted; when none applies the names make the message.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "compiler.hpp"
#include "diagnostic.hpp"
#include "item/cursor.hpp"

namespace corresponds {

class Expected {
public:
    // Records `name` unless the test passed; returns the test's outcome.
    bool test(bool passed, Str name) {
        if (!passed) add(name);
        return passed;
    }
    void add(Str name) {
        if (count_ < names_.size()) names_[count_++] = name;
    }

    // "expected A", "expected A or B", "expected one of: A, B, C" at the
    // position; with no name, "unexpected token" at the next tree's span or
    // "unexpected end of input" at the scope span.
    Diagnostic error(const Cursor& cursor) const;

    // The failure of a choice whose every named alternative failed. Kept
    // out of line, off the frames that each nesting level repeats.
    CORRESPONDS_NOINLINE static Diagnostic none_of(const Cursor& cursor,
                                                std::initializer_list<Str> names);

private:
    Array<Str, 24> names_{};
    uint32_t count_ = 0;
};

}  // namespace corresponds
