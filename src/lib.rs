//! An attribute for crates that bind a C library: written above a binding,
//! [`#[corresponds(c_function)]`](macro@corresponds) adds to the function's
//! documentation a link to the manual page of the C function it wraps, and
//! makes the binding findable in the documentation's search by the C name.
//!
//! The manual pages' host is a placeholder, `man.example.org`: see
//! [the manual host](#the-manual-host) for where it is set.
//!
//! ```
//! use corresponds::corresponds;
//! use std::ffi::CStr;
//! use std::os::raw::c_char;
//!
//! extern "C" {
//!     fn strlen(s: *const c_char) -> usize;
//! }
//!
//! /// Returns the length of a string in bytes, without its NUL.
//! #[corresponds(strlen)]
//! pub fn length(s: &CStr) -> usize {
//!     // SAFETY: `s` ends with a NUL byte.
//!     unsafe { strlen(s.as_ptr()) }
//! }
//!
//! assert_eq!(length(CStr::from_bytes_with_nul(b"four\0").unwrap()), 4);
//! ```
//!
//! # What is added
//!
//! The function comes back unchanged but for three documentation attributes
//! after its own attributes, as if it had been written
//!
//! ```
//! # use std::ffi::CStr;
//! /// Returns the length of a string in bytes, without its NUL.
//! #[doc = ""]
//! #[doc = "This corresponds to [`strlen`](https://man.example.org/docs/manmaster/man3/strlen.html)."]
//! #[doc(alias = "strlen")]
//! pub fn length(s: &CStr) -> usize {
//!     s.to_bytes().len()
//! }
//! # assert_eq!(length(CStr::from_bytes_with_nul(b"four\0").unwrap()), 4);
//! ```
//!
//! so that `cargo doc` shows the function's own text and then, as a
//! paragraph of its own:
//!
//! > Returns the length of a string in bytes, without its NUL.
//! >
//! > This corresponds to [`strlen`](https://man.example.org/docs/manmaster/man3/strlen.html).
//!
//! and searching the documentation for `strlen` finds `length`. When the
//! binding has the C function's own name, the alias is left out, because
//! rustc refuses an alias equal to the item's name; the link is still added:
//!
//! ```
//! use corresponds::corresponds;
//! use std::ffi::CStr;
//!
//! /// Returns the length of a string in bytes, without its NUL.
//! #[corresponds(strlen)]
//! pub fn strlen(s: &CStr) -> usize {
//!     s.to_bytes().len()
//! }
//! # assert_eq!(strlen(CStr::from_bytes_with_nul(b"four\0").unwrap()), 4);
//! ```
//!
//! # The argument
//!
//! The argument is exactly one identifier, the C function's name, in
//! parentheses, brackets or braces. It may not be a keyword of any edition,
//! such as `type`, `async` or `yield`, nor `_`; a raw identifier such as
//! `r#type` is accepted and names the C function `type`. The attribute may
//! be written `corresponds`, `corresponds::corresponds` or
//! `::corresponds::corresponds`.
//!
//! # The item
//!
//! The item is a function with a body: a free function, a method in an
//! `impl` block or a trait's provided method, with any qualifiers
//! (`const`, `async`, `unsafe`, `extern "C"`), generics and attributes.
//!
//! Anything else is a compile error at the offending tokens, and the
//! function is not emitted: only the error takes its place, so whatever
//! uses the function fails to compile as well until the error is fixed.
//!
//! ```compile_fail
//! use corresponds::corresponds;
//!
//! #[corresponds(type)]
//! pub fn kind() -> u8 {
//!     0
//! }
//! ```
//!
//! ```text
//! error: expected identifier, found keyword `type`
//!  --> src/lib.rs:3:15
//!   |
//! 3 | #[corresponds(type)]
//!   |               ^^^^
//! ```
//!
//! # The manual host
//!
//! The link leads to `https://HOST/docs/manmaster/man3/NAME.html`. HOST is
//! a placeholder, `man.example.org`: the constant `MANUAL_HOST` in the
//! crate's `src/expand.hpp`. It is compiled into the macro, so links to a
//! real manual need the crate built with the manual's host set there.
//!
//! # Missing documentation
//!
//! The added attributes are documentation: a function that has no doc
//! comment of its own is documented by them, so `#![warn(missing_docs)]` no
//! longer reports it. Give a binding its own doc comment above the
//! attribute.
//!
//! # Editions
//!
//! The attribute serves callers on every edition, 2015 to 2024, and its
//! errors land at their place on each. On edition 2015 it comes into scope
//! with `#[macro_use] extern crate corresponds;`, or by its path
//! (`#[corresponds::corresponds(strlen)]`); from 2018 on `use
//! corresponds::corresponds;` is enough.
//!
//! A function is read as its own edition reads it: on edition 2015 `async`,
//! `await`, `dyn` and `try` may be identifiers, the `try!` macro may be
//! called, and a trait's provided method may leave a parameter's name out
//! (`fn f(&self, u8)`):
//!
//! ```edition2015
//! #![allow(deprecated)]
//! #[macro_use]
//! extern crate corresponds;
//!
//! use std::num::ParseIntError;
//!
//! /// Reads an unsigned number.
//! #[corresponds(strtoul)]
//! pub fn parse(text: &str) -> Result<u32, ParseIntError> {
//!     let value = try!(text.parse::<u32>());
//!     Ok(value)
//! }
//! # fn main() { assert_eq!(parse("12"), Ok(12)); }
//! ```
//!
//! The argument's rule is the same on every edition: `async` as a C name
//! is refused on 2015 too and is written `r#async`.
//!
//! # Building
//!
//! The attribute's core is C++: its build script compiles it with a C++20
//! compiler and an archiver, taken from the same variables as the
//! ecosystem's C build helper reads for code that runs on the build
//! machine: for the compiler `CXX_<target>`, then `HOST_CXX`, then `CXX`,
//! else `c++`; likewise `AR` (else `ar`) and `CXXFLAGS`.

extern crate proc_macro;

#[path = "host/bridge.rs"]
mod bridge;

use proc_macro::TokenStream;

/// Documents the function as corresponding to the named C function:
/// `#[corresponds(c_function)]`.
///
/// After the function's own attributes it adds an empty documentation
/// line, the line
/// `` This corresponds to [`c_function`](https://HOST/docs/manmaster/man3/c_function.html). ``
/// and `#[doc(alias = "c_function")]`. The alias is left out when the
/// function has the C function's own name, as rustc refuses an alias equal
/// to the item's name. HOST is a placeholder, `MANUAL_HOST` in the crate's
/// `src/expand.hpp`. The [crate's page](crate) shows the added lines as
/// rendered and has the notes on editions.
///
/// ```
/// use corresponds::corresponds;
/// use std::ffi::CStr;
/// use std::os::raw::c_char;
///
/// extern "C" {
///     fn strlen(s: *const c_char) -> usize;
/// }
///
/// pub struct Text(pub Box<CStr>);
///
/// impl Text {
///     /// Returns the length of the text in bytes.
///     #[corresponds(strlen)]
///     pub fn len(&self) -> usize {
///         // SAFETY: the text ends with a NUL byte.
///         unsafe { strlen(self.0.as_ptr()) }
///     }
/// }
///
/// assert_eq!(Text(CStr::from_bytes_with_nul(b"four\0").unwrap().into()).len(), 4);
/// ```
///
/// # The argument
///
/// Exactly one identifier that is no keyword of any edition and not `_`;
/// a raw identifier (`r#type`) names the C function without its `r#`.
/// Anything else is a compile error at the argument:
///
/// ```compile_fail
/// use corresponds::corresponds;
///
/// #[corresponds(strlen, strnlen)]
/// pub fn length(s: &str) -> usize {
///     s.len()
/// }
/// ```
///
/// ```text
/// error: unexpected token
///  --> src/lib.rs:3:21
///   |
/// 3 | #[corresponds(strlen, strnlen)]
///   |                     ^
/// ```
///
/// # The item
///
/// A function with a body, in any place rustc expands an attribute on it.
/// Anything else is a compile error at the offending tokens, and the
/// function is not emitted, so its uses fail too:
///
/// ```compile_fail
/// use corresponds::corresponds;
///
/// pub trait Text {
///     #[corresponds(strlen)]
///     fn len(&self) -> usize;
/// }
/// ```
///
/// ```text
/// error: expected curly braces
///  --> src/lib.rs:5:27
///   |
/// 4 |     #[corresponds(strlen)]
///   |     ---------------------- in this attribute macro expansion
/// 5 |     fn len(&self) -> usize;
///   |                           ^
/// ```
#[proc_macro_attribute]
pub fn corresponds(argument: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(argument, item)
}
