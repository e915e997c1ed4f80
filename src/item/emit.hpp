// The writers: the record's pieces back into tokens, never re-reading input.
// What the reader already wrote in normalised form is taken from the
// record's tape.
#pragma once

#include "item/record.hpp"

namespace corresponds {

void emit_attribute(OutputStream& out, const FunctionItem& item, const Attribute& attribute);
void emit_visibility(OutputStream& out, const Visibility& visibility);
void emit_signature(OutputStream& out, const FunctionItem& item);
void emit_body(OutputStream& out, const FunctionItem& item);

}  // namespace corresponds
