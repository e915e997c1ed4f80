// edition: 2015
// The other reserved words stay refused as identifiers on edition 2015, the
// function's own name included, and the argument keeps its rules.
#[corresponds(x)] fn yield() {}
#[corresponds(x)] fn abstract() {}
#[corresponds(x)] fn match() {}
#[corresponds(try)] fn f() {}
#[corresponds(async)] fn f() {}
#[corresponds(x)] fn f() { let become = 1; }
#[corresponds(x)] fn f() { async move x }
#[corresponds(x)] fn f() { let x = async { x: }; }
// A `dyn` that begins an object type cannot name the trait of a bound.
#[corresponds(x)] fn f(value: &dyn dyn Debug) {}
#[corresponds(x)] fn g<T: dyn Integer>() {}
#[corresponds(x)] fn h<T: ?dyn Sized>() {}
#[corresponds(x)] fn i(x: Box<dyn for<'a> dyn Fn(&'a u8)>) {}
