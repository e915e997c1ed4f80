// Non-block-like expression statements need their `;`.
#[corresponds(x)] fn calls() { f() g() }
#[corresponds(x)] fn async_block() { async {} x }
#[corresponds(x)] fn after_method_on_block() { {}.f() x }
#[corresponds(x)] fn block_then_operator() { let y = {} - 1 x; }
#[corresponds(x)] fn label_then_literal() { 'a: 1; }
