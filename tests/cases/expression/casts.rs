// Casts bind tighter than binary operators and looser than prefix ones; a
// parenthesised cast takes postfix forms.
#[corresponds(x)] #[a = (x as u8)(1) + (x as [u8; 2])[0] + (x as u8).f() + (y as T)?.0] fn parenthesised() {}
#[corresponds(x)] #[a = -x as u8 as u16 * 2 < y as u16] fn binding() {}
#[corresponds(x)] #[a = p as *const u8 as usize + q as &dyn Tr as usize] fn pointer_types() {}
#[corresponds(x)] #[a = x as u8..y as u8] fn range_of_casts() {}
#[corresponds(x)] #[a = x as impl Copy + Send] fn bounds_not_taken_so_plus_adds() {}
