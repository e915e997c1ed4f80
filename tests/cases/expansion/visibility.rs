// Every visibility form comes back as written; qualifiers in their order.
#[corresponds(a)] pub fn f1() {}
#[corresponds(a)] pub(crate) fn f2() {}
#[corresponds(a)] pub(self) fn f3() {}
#[corresponds(a)] pub(super) fn f4() {}
#[corresponds(a)] pub(in crate::m) fn f5() {}
#[corresponds(a)] pub(in ::m::n) fn f6() {}
#[corresponds(a)] const async unsafe extern "C" fn f7() {}
#[corresponds(a)] extern fn f8() {}
#[corresponds(a)] unsafe extern r#"system"# fn f9() {}
#[corresponds(a)] const fn f10() {}
