#include "expand.hpp"

#include "argument.hpp"
#include "item/emit.hpp"
#include "item/item.hpp"

namespace corresponds {

namespace {

const Span call_site = Span::call_site();

// Leaves the bracket group open: the caller writes what follows `doc` and must close the group
// with `end_group`.
void begin_doc_attribute(OutputStream& out) {
    out.punct('#', Spacing::Alone, call_site);
    out.begin_group(Delimiter::Bracket, call_site);
    out.ident("doc", false, call_site);
}

// The C function's name: `r#` only lets Rust write it as an identifier.
Str c_name(const Ident& ident) {
    Str text = ident.text();
    if (text.starts_with("r#")) text.remove_prefix(2);
    return text;
}

// #[doc = ""] #[doc = "LINE"] and, unless the function has that very name
// (which rustc refuses as an alias), #[doc(alias = "NAME")].
void emit_added_attributes(OutputStream& out, Str name, const Ident& function_name) {
    begin_doc_attribute(out);
    out.punct('=', Spacing::Alone, call_site);
    out.parsed_empty_string();
    out.end_group();

    begin_doc_attribute(out);
    out.punct('=', Spacing::Alone, call_site);
    out.string_literal(documentation_line(name), call_site);
    out.end_group();

    // Both names are compared without `r#`, so the argument `r#type` on a function `r#type`
    // compares `type` with `type` and adds no alias.
    if (name == c_name(function_name)) return;
    begin_doc_attribute(out);
    out.begin_group(Delimiter::Parenthesis, call_site);
    out.ident("alias", false, call_site);
    out.punct('=', Spacing::Alone, call_site);
    out.string_literal(name, call_site);
    out.end_group();
    out.end_group();
}

}  // namespace

Text documentation_line(Str name) {
    Text line("This corresponds to [`");
    line.append(name);
    line.append("`](https://");
    line.append(MANUAL_HOST);
    line.append("/docs/manmaster/man3/");
    line.append(name);
    line.append(".html).");
    return line;
}

OutputStream corresponds(const TokenStream& argument, const TokenStream& item, const ReadOptions& options) {
    // Every diagnostic of the read is made and written out within it.
    DiagnosticScope diagnostics;
    OutputStream out(argument.buffer().span_count());
    Result<Ident> name = read_argument(argument);
    if (!name) {
        name.error().to_error_tokens(out);
        return out;
    }
    Result<FunctionItem> function = read_function_item(item, options);
    if (!function) {
        function.error().to_error_tokens(out);
        return out;
    }
    // The record's tape and the three added attributes, in one step.
    out.reserve(function->tape.size() + 32, function->tape.text().size() + 256);
    for (const Attribute& attribute : function->attributes) emit_attribute(out, *function, attribute);
    emit_added_attributes(out, c_name(*name), function->signature.name);
    emit_visibility(out, function->visibility);
    emit_signature(out, *function);
    emit_body(out, *function);
    return out;
}

}  // namespace corresponds
