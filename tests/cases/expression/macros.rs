// Macro invocations keep their arguments verbatim; `try!` of edition 2015.
#[corresponds(x)] #[a = (m!(a b c), m![1, 2], m! { x y }, a::b!(=> ;))] fn delimiters() {}
#[corresponds(x)] #[a = try!(f()) + try![g]] fn try_macro() {}
#[corresponds(x)] #[a = vec![1].len() + format!("{}", x).len()] fn postfix_after_macro() {}
#[corresponds(x)] #[a = a != b] fn not_equal_is_no_macro() {}
