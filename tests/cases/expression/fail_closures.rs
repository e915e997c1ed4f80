// A closure needs its closing `|` and a body; a return type needs a block.
#[corresponds(x)] #[a = |x] fn unclosed_parameters() {}
#[corresponds(x)] #[a = |x|] fn no_body() {}
#[corresponds(x)] #[a = move 1] fn move_without_parameters() {}
#[corresponds(x)] #[a = async move 1] fn async_move_without_body() {}
