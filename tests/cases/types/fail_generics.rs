// Generic parameters and where clauses that fail.
#[corresponds(x)] fn a<1>() {}
#[corresponds(x)] fn b<T U>() {}
#[corresponds(x)] fn c<T #[a] U>() {}
#[corresponds(x)] fn d<_: Copy>() {}
#[corresponds(x)] fn e<const N>() {}
#[corresponds(x)] fn f<const N: usize = x::y>() {}
#[corresponds(x)] fn g<const N: usize = +>() {}
#[corresponds(x)] fn h<'a: T>() {}
#[corresponds(x)] fn i<#[a]>() {}
#[corresponds(x)] fn j<,>() {}
#[corresponds(x)] fn k<T: for<'a>>() {}
#[corresponds(x)] fn l<T = >() {}
#[corresponds(x)] fn m<const fn>() {}
#[corresponds(x)] fn n() where T {}
#[corresponds(x)] fn o() where 'a {}
#[corresponds(x)] fn p() where T: Copy U: Clone {}
#[corresponds(x)] fn q() where for<'a> {}
#[corresponds(x)] fn r() where , {}
#[corresponds(x)] fn s() where T: Copy; {}
#[corresponds(x)] fn t<T: 'a + 1>() {}
#[corresponds(x)] fn u<T>
