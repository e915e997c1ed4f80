// Generic parameters and where clauses; lifetimes move first.
#[corresponds(x)] fn a<T>() {}
#[corresponds(x)] fn b<'a, 'b: 'a + 'static, T: 'a + Copy = u8, const N: usize = 3>() {}
#[corresponds(x)] fn c<T, 'a>() {}
#[corresponds(x)] fn d<T, 'a,>() {}
#[corresponds(x)] fn e<T, 'a, const N: usize, 'b>() {}
#[corresponds(x)] fn f<#[a] T, #[b] #[c] 'a>() {}
#[corresponds(x)] fn g<const N: usize = { 1 + 2 }, const M: i32 = -1, const B: bool = true, const C: usize = N>() {}
#[corresponds(x)] fn h<_>() {}
#[corresponds(x)] fn i<>() {}
#[corresponds(x)] fn j<T: ?Sized, U: for<'a> Fn(&'a u8), V: Iterator<Item: Copy>, W = Vec<u8>>() {}
#[corresponds(x)] fn k<'a:, T:, U: = u8>() {}
#[corresponds(x)] fn l<T,>() {}
#[corresponds(x)] fn m() where T: Copy {}
#[corresponds(x)] fn n() where T: Copy, {}
#[corresponds(x)] fn o() where 'a: 'b + 'c, T: 'a, 'd: {}
#[corresponds(x)] fn p() where for<'a> &'a T: PartialEq<u8>, T::Item: Copy, <T as A>::B: C {}
#[corresponds(x)] fn q() where Vec<T>: Default, T:, [T; 2]: Sized, (): Eq, for<'a> F: Fn(&'a u8) {}
#[corresponds(x)] fn r() where {}
#[corresponds(x)] fn s<T>() -> T where T: Default {}
#[corresponds(x)] fn t<'a, T: 'a>(x: &'a T) -> &'a T where T: ?Sized + 'a, {}
