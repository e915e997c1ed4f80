//! Errors as rustc reports them: exactly those the fixtures' caret lines
//! note, each with its message and primary span, and no other.

mod support;

#[test]
fn argument_errors() {
    support::check_errors("diagnostics/arguments.rs");
}

#[test]
fn item_errors() {
    support::check_errors("diagnostics/items.rs");
}

#[test]
fn errors_after_parser_recovery() {
    support::check_errors("diagnostics/recovered.rs");
}

#[test]
fn type_errors() {
    support::check_errors("diagnostics/types.rs");
}

#[test]
fn errors_at_every_depth_and_in_every_form() {
    support::check_errors("diagnostics/nested.rs");
}

/// Functions and arguments made by `macro_rules!` from fragments.
#[test]
fn errors_in_fragments() {
    support::check_errors("diagnostics/fragments.rs");
}
