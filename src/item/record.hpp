// The function item record: what the reader takes from the item stream and
// the writers put back. Every piece holds the input tokens it was read from.
#pragma once

#include <cstdint>

#include "tokens.hpp"
#include "item/rules.hpp"

namespace corresponds {

// An optional leading `::` and segments joined by `::`; no generic arguments.
struct Path {
    struct Segment {
        Opt<Punctuation> colons;  // the `::` before it, if any
        Ident name;                         // an identifier or super/self/Self/crate
    };
    Vec<Segment> segments;
};

struct AttributeValue {
    enum class Kind { Literal, NegativeLiteral, Keyword, Expression };
    Kind kind = Kind::Literal;
    TokenTree token;  // the literal, the number after `-`, or true/false
    Punct minus;      // NegativeLiteral: the `-`
};

struct Attribute {
    enum class Content { Path, Arguments, Value };
    Punct pound;
    Opt<Punct> bang;  // set for an inner attribute
    Group brackets;
    // `unsafe(…)` around the path and its arguments or value, if written.
    Opt<Ident> unsafe_keyword;
    Group unsafe_parentheses;
    Path path;
    Content content = Content::Path;
    Group arguments;  // Arguments: the delimited group, kept verbatim
    Punct equals;     // Value
    AttributeValue value;
    // The attribute as written back, on the reader's tape.
    TapeRange written;
};

struct Visibility {
    enum class Kind { Inherited, Pub, Restricted, In };
    Kind kind = Kind::Inherited;
    Ident pub;
    Group parentheses;   // Restricted and In
    Ident restriction;   // Restricted: crate, self or super; In: `in`
    Path path;           // In
};

struct Signature {
    Opt<Ident> const_keyword;
    Opt<Ident> async_keyword;
    Opt<Ident> unsafe_keyword;
    Opt<Ident> extern_keyword;
    Opt<Literal> abi;
    Ident fn_keyword;
    Ident name;
    // Generic parameters, the parameter list, the return type and the where
    // clause as written back, one run on the reader's tape.
    TapeRange rest;
};

struct Body {
    Group braces;
    // The braces with the inner attributes and statements, on the tape.
    TapeRange written;
};

// The record owns the tape its ranges point into.
struct FunctionItem {
    explicit FunctionItem(uint32_t span_count) : tape(span_count) {}
    OutputStream tape;
    Vec<Attribute> attributes;
    Visibility visibility;
    Signature signature;
    Body body;
};

}  // namespace corresponds
