// Blocks, labels, conditionals, loops and jumps.
#[corresponds(x)] #[a = ({ a }, unsafe { b }, const { 1 }, try { c }, async { d }, async move { e })] fn blocks() {}
#[corresponds(x)] #[a = ('a: { 1 }, 'b: loop { break 'b 2 }, 'c: while x { continue 'c })] fn labels() {}
#[corresponds(x)] #[a = if a { 1 } else if b { 2 } else { 3 }] fn if_chain() {}
#[corresponds(x)] #[a = if let Some(x) = y { x } else { 0 }] fn if_let() {}
#[corresponds(x)] #[a = if let A = b && c && let D = e || f {}] fn let_chains() {}
#[corresponds(x)] #[a = if x == S {} else {}] fn path_before_block() {}
#[corresponds(x)] #[a = if (S { a: 1 }) == x {}] fn parenthesised_struct_in_condition() {}
#[corresponds(x)] #[a = if f(S { a: 1 }) {}] fn struct_in_call_in_condition() {}
#[corresponds(x)] #[a = (loop {}, while a {}, while let Some(x) = y.next() {})] fn loops() {}
#[corresponds(x)] #[a = || { break; break 'a; break 'a x; break x; continue; continue 'a; return; return x; yield; yield x }] fn jumps() {}
#[corresponds(x)] #[a = match x {}] fn empty_match() {}
#[corresponds(x)] #[a = match x { 1 => a, _ => b }] fn match_commas() {}
#[corresponds(x)] #[a = match x { 1 => {} 2 => if a {} else {} 3 => loop {}, _ => unsafe {} }] fn block_like_arms() {}
#[corresponds(x)] #[a = match x { #![allow(x)] #[cfg(x)] 1 => a, }] fn arm_attributes() {}
#[corresponds(x)] #[a = match x { _ => {}.len(), }] fn arm_block_with_method() {}
#[corresponds(x)] #[a = return a + b] fn return_takes_everything() {}
#[corresponds(x)] #[a = break 'a] fn break_label_only() {}
// Whether a jump takes a value is decided by the whole token after it, as
// rustc decides it: `!=`, `<=`, `-=`, `*=`, `&=`, `|=` and `<<=` begin no
// operand, so they apply to the jump; `!`, `-`, `*`, `<`, `<<`, `&&`, `||`,
// `..=` and `::` begin its value.
#[corresponds(x)] #[a = (return != (), return <= (), break != x, break 'a <= x)] fn jumps_before_comparisons() {}
#[corresponds(x)] #[a = (return -= 1, return *= 1, return &= 1, return |= 1, return <<= 1)] fn jumps_before_assignments() {}
#[corresponds(x)] #[a = (return !x, return -x, return *x, return <T>::f(), return <<T as A>::B as C>::D, return &&x, return || x, return ..= x, return ::a::b)] fn jumps_with_values() {}
