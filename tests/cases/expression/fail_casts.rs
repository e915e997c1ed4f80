// A cast's type may not be followed directly by a postfix form.
#[corresponds(x)] #[a = x as (u8)(1)] fn call() {}
#[corresponds(x)] #[a = x as u8 (1)] fn parentheses_after_a_path_type_are_its_arguments() {}
#[corresponds(x)] #[a = x as [u8; 2] [0]] fn indexing() {}
#[corresponds(x)] #[a = x as u8?] fn question_mark() {}
#[corresponds(x)] #[a = x as F.await] fn await_after_cast() {}
#[corresponds(x)] #[a = x as u8.f()] fn method_call() {}
#[corresponds(x)] #[a = x as u8.f::<T>()] fn method_call_turbofish() {}
#[corresponds(x)] #[a = x as u8.0] fn tuple_index() {}
#[corresponds(x)] #[a = x as u8.f] fn field() {}
#[corresponds(x)] #[a = x as Vec<u8>.len()] fn after_generic_arguments() {}
#[corresponds(x)] #[a = x as] fn no_type() {}
