// `for` loops, guards and or-patterns in arms: the forms whose parts are
// patterns.
#[corresponds(x)] #[a = (for x in v {}, for (i, x) in v.iter().enumerate() {}, 'a: for _ in 0..n { continue 'a })] fn for_loops() {}
#[corresponds(x)] #[a = for x in &v {}] fn borrowed_iterator() {}
#[corresponds(x)] #[a = match x { Some(y) if y > 0 => y, A | B => 1, | C => 2, D(..) if let Some(z) = e => z, _ => 0 }] fn guards_and_alternatives() {}
#[corresponds(x)] #[a = if let Some(x) | None = y {} else if let [a, .., b] = z {}] fn let_patterns() {}
#[corresponds(x)] #[a = |(a, b), [c, ..], S { d, .. }| a] fn closure_patterns() {}
#[corresponds(x)] #[a = |a | b| a] fn first_bar_ends_the_parameters() {}
