// Items at every depth, also in the body of a macro call that reads as items;
// what is no item, or sits in a macro's template or in a body that reads as
// no items, or is another attribute, is not expanded (the lines left out below).
#[corresponds(outer)] fn outer() { #[corresponds(inner)] fn inner() {} }
impl<T> S<T> where T: Fn() -> u8 { #[corresponds(method)] pub(crate) fn m(&self) {} }
unsafe impl Send for S { #[corresponds(in_trait_impl)] fn f() {} }
trait T { #[corresponds(in_trait)] fn f() {} }
mod m { pub mod n { #[corresponds(in_module)] fn f() {} } }
fn body() { if !ready { #[corresponds(in_if)] unsafe fn f() {} } }
const C: u8 = { #[corresponds(in_constant)] const fn f() {} 0 };
fn statements() { #[corresponds(on_let)] let x = 1; #[corresponds(on_block)] unsafe {} }
fn expressions() { match x { #[corresponds(on_arm)] _ => {} } S { #[corresponds(on_field_value)] a: 1 }; }
struct Fields { #[corresponds(on_field)] pub a: u8, #[corresponds(on_union_field)] union: u8 }
enum Variants { #[corresponds(on_variant)] A }
fn parameters(#[corresponds(on_parameter)] x: u8) {}
m! { #[corresponds(in_macro)] fn f() {} }
m! { $x #[corresponds(in_macro_fragment)] fn f() {} }
m! { #[corresponds(in_quote)] fn #name() {} }
macro_rules! r { () => { #[corresponds(in_macro_rules)] fn f() {} } }
#[corresponds = value] fn value() {}  // as rustc: refused, and expanded as `corresponds(value)`
#[corresponds::other(x)] fn other() {}
#[::corresponds(x)] fn crate_root() {}
#[cfg_attr(all(), corresponds(x))] fn conditional() {}  // as rustc, where the predicate holds
#[corresponds[first]] #[corresponds{second}] fn twice() {}
// After a macro call that is an item, and in an impl for a type that is a braced macro call.
m! {} #[corresponds(after_macro_call)] fn after() {}
impl Tr for ret!{} { #[corresponds(in_impl_for_macro_type)] fn f() {} }
