// Comparisons need parentheses to chain, at the top of an expression and
// under `&&`, `||`, an assignment, a `let` or a jump alike: the expression
// ends at the second comparison, which the rule around it then reports.
#[corresponds(x)] fn f() { let _ = a == b == c; }
#[corresponds(x)] fn f() { let _ = a && b == c == d; }
#[corresponds(x)] fn f() { let _ = a || b < c > d; }
#[corresponds(x)] fn f() { let _ = a || b && c != d == e; }
#[corresponds(x)] fn f() { x = a == b == c; }
#[corresponds(x)] fn f() { if let x = a == b == c {} }
#[corresponds(x)] fn f() { if x && a == b == c {} }
#[corresponds(x)] fn f() { let _ = || a == b == c; }
#[corresponds(x)] fn f() { return a == b == c; }
#[corresponds(x)] fn f() { g(a && b == c == d); }
#[corresponds(x)] fn f() { (a && b == c == d); }
#[corresponds(x)] fn f() { (a == b == c); }
#[corresponds(x)] fn f() { let _ = (a && b == c == d) + 1; }
#[corresponds(x)] fn f() { let _ = x && a..b..c; }
#[corresponds(x)] #[a = a && b == c == d] fn f() {}
#[corresponds(x)] #[a = a == b == c] fn f() {}
