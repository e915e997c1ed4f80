// The writers: the record's pieces back into tokens, never re-reading input.
#pragma once

#include "item/record.hpp"

namespace corresponds {

void emit_attribute(OutputStream& out, const Attribute& attribute);
void emit_visibility(OutputStream& out, const Visibility& visibility);
void emit_signature(OutputStream& out, const Signature& signature);
void emit_body(OutputStream& out, const Body& body);

}  // namespace corresponds
