// Arguments that are not exactly one identifier, spans as the lexer gives them.
#[corresponds] fn a() {}
#[corresponds()] fn b() {}
#[corresponds(a b)] fn c() {}
#[corresponds(a::b)] fn d() {}
#[corresponds(a,)] fn e() {}
#[corresponds('a)] fn f() {}
#[corresponds(1)] fn g() {}
#[corresponds([x])] fn h() {}
#[corresponds(x [])] fn i() {}
#[corresponds(Self)] fn j() {}
#[corresponds(type)] struct K;
