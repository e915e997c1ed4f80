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
