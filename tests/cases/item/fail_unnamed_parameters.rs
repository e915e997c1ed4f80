// Parameters without a name are read only as edition 2015 allows them
// (tests/cases/edition_2015/parameters.rs); a later edition needs `:`.
#[corresponds(x)] fn f(&self, u8) -> u8 { 0 }
#[corresponds(x)] fn g(&self, &str) {}
#[corresponds(x)] fn h((u8, u16)) {}
