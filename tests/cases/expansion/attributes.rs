// Attributes come back before the added ones, in their order, rewritten.
/// Outer doc, with "quotes" and a \ backslash.
#[inline]
#[a::b::c(x, y)]
#[::leading]
#[self::s] #[super::s] #[crate::s] #[Self::s]
#[p = "v"] #[p = b'x'] #[p = 1.5e3f64] #[p = true] #[p = false]
#[p = -1] #[p = - 2.5]
#[p = concat!("a", "b")] #[p = -q]
#[cfg_attr(all(), allow(unused))] #[p[1]] #[p{ }]
#[corresponds(foo_bar_new)]
#[must_use]
pub fn f() {}
