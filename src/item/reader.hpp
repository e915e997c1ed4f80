// The state of one read of an item: the leftover mark, the nesting depth, and
// the tape of normalised output tokens that the grammar rules append to as
// they consume input. A speculative read saves a `Mark` with its cursor and
// either keeps going or resets both.
#pragma once

#include <cstdint>

#include "diagnostic.hpp"
#include "tokens.hpp"
#include "item/cursor.hpp"

namespace corresponds {

struct Punctuation;

// Instructions [begin, end) of the reader's tape.
struct TapeRange {
    uint32_t begin = 0;
    uint32_t end = 0;
    bool empty() const { return begin == end; }
};

// Deepest nesting of groups, expressions, types, patterns and items that a
// read descends into. Every level costs a bounded amount of stack (under
// 1 KiB), so this bounds the stack of the whole read at about 2 MiB, a
// quarter of the thread rustc runs macros on, while reading deeper than
// rustc's own parser does (it gives up at about 780 nested blocks and 1190
// parentheses; a block counts two levels here).
inline constexpr uint32_t MAX_NESTING_DEPTH = 2048;

// Token indexes where a speculative read failed (sized on first use).
class TrialMemo {
public:
    bool contains(uint32_t index) const { return index < failed_.size() && failed_[index]; }
    void add(uint32_t index, size_t token_count) {
        if (failed_.empty()) failed_.resize(token_count);
        failed_[index] = true;
    }

private:
    Vec<bool> failed_;
};

class Reader {
public:
    explicit Reader(uint32_t span_count) : tape(span_count) {}

    // Normalised tokens of what has been read, in output order.
    OutputStream tape;
    // The first token left unread in a finished visible group.
    Opt<Span> leftover;
    uint32_t depth = 0;
    // Whether a whole expression fragment is written in parentheses (see
    // expression_take_invisible); not inside an attribute's value.
    bool parenthesize_fragments = true;
    // Set where a comparison follows a comparison: the expression ends
    // there at every level up to the group or statement that holds it, whose
    // rule then reports the operator, as rustc refuses chained comparisons.
    bool chain_ended = false;
    // Speculative reads that failed once, by the index of the token they
    // began at: not tried again, since reading on meets the same tokens
    // again and trying each anew would take exponential time. Invisible
    // groups found not to hold one whole expression, or not to be one
    // whole statement where they stand; an edition-2015 `async |` whose
    // `|…|` are no closure's parameters.
    TrialMemo not_whole_expressions;
    TrialMemo not_statements;
    TrialMemo not_async_closures;

    struct Mark {
        size_t tape_size;
        Opt<Span> leftover;
        bool chain_ended;
    };
    Mark mark() const { return Mark{tape.size(), leftover, chain_ended}; }
    // Drops what was written and marked since `mark`.
    void reset(const Mark& mark) {
        tape.truncate(mark.tape_size);
        leftover = mark.leftover;
        chain_ended = mark.chain_ended;
    }

    uint32_t position() const { return static_cast<uint32_t>(tape.size()); }
    TapeRange since(uint32_t begin) const { return TapeRange{begin, position()}; }

    // Writers of the common rules (reader.cpp: out of line, one copy for
    // all the units that call them).
    // A keyword: a new identifier with its text at its span.
    void keyword(const Ident& word);
    // An identifier or literal: the same input token.
    void copy(const TokenTree& token) { tape.copy(token); }
    // One Punct per character, joint on all but the last.
    void punctuation(const Punctuation& punctuation);
    // One punctuation character standing alone.
    void punct(const Punct& punct);
    // A token the reader adds itself (an inserted comma, an unnamed `_`).
    void inserted_punct(char ch, Span span);
    // `'` joint, then the lifetime's identifier.
    void lifetime(const Punct& quote, const Ident& name);
    // A group rebuilt with the whole span of the one read. The opening
    // remembers the input group, so that `end` can tell a group that came
    // out exactly as read.
    void begin(const Group& group);
    void end() { tape.end_group(); }
    // Ends the group that `begin` opened; when its contents hold no group
    // and came out token for token as read, they are written as the input
    // contents instead, which is the same stream at a fraction of the cost
    // for the host.
    void end_group_read(const TokenBuffer& buffer);
    // A group and its contents verbatim (macro and attribute arguments).
    void verbatim(const Group& group);
    // `-` and a number read as one literal.
    void negative_literal(const Punct& minus, const Literal& number);
};

// Counts one level of nesting for as long as it lives.
class DepthGuard {
public:
    explicit DepthGuard(Reader& reader) : reader_(reader) { ++reader_.depth; }
    ~DepthGuard() { --reader_.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

    bool too_deep() const { return reader_.depth > MAX_NESTING_DEPTH; }
    // The failure of a read that would nest deeper, at the cursor.
    static Diagnostic error(const Cursor& cursor);

private:
    Reader& reader_;
};

}  // namespace corresponds
