// A range right after prefix operators is their operand, and its end takes
// every operator that binds tighter than a range, as rustc reads it.
#[corresponds(x)] fn f(v: &[u8]) { let r = &..=5; let s = &v[*&..]; let t = &mut ..5; }
#[corresponds(x)] fn g() { let a = &..; let b = -..1; let c = !..=x; let d = &&..; let e = &raw const ..; }
#[corresponds(x)] fn h() { let a = &..5 + 1; let b = &..a == b; let c = &..x.len(); let d = *&..=a || b; }
#[corresponds(x)] fn i() { &..5; f(&.., &..=1); [&..]; x = &..y; let p = &..5..6; }
#[corresponds(x)] fn j() { if x == &.. {} for i in &..=5 {} match &..3 { _ => &.. } }
#[corresponds(x)] #[a = &..=5] fn k() {}
