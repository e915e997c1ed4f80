// A comparison after a parenthesised comparison is no chain, and a range
// after a closure whose body is a range applies to the closure, as rustc
// reads them (tests/cases/expression/fail_chained_comparisons.rs).
#[corresponds(x)] fn f() { let _ = (a == b) == c; let _ = (|| a == b) == c; let _ = a == (b == c); }
#[corresponds(x)] fn g() { let _ = || a..b..c; let _ = f(a == b, c < d) == (x > y); }
