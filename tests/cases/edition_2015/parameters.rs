// edition: 2015
// Parameters without a name, as edition 2015 allows in trait methods: each
// is a type with no `:` of its own, written back as `_: Type`. Named ones
// and patterns read as on later editions, which rustc reads the same way.
trait T {
    #[corresponds(x)] fn f(&self, u8) -> u8 { 0 }
    #[corresponds(x)] fn g(&self, &str, Vec<u8>) {}
    #[corresponds(x)] fn h(u8, &'a mut [u8; 4], *const u8, (u8, u16), fn(u8) -> u8, Box<dyn Fn(u8) -> u8 + Send>) {}
    #[corresponds(x)] fn i(std::string::String, <T as Iterator>::Item, impl Iterator<Item: Copy>, HashMap<u8, Vec<u8>>,) {}
    #[corresponds(x)] fn j(#[attr] u8, x: u8, (a, b): (u8, u8), mut y: u8, &z: &u8, T { t }: T) {}
    #[corresponds(x)] fn k(dyn, async, ::std::fmt::Debug, dyn Send) {}
    #[corresponds(x)] fn l() { trait U { fn m(&self, u8) -> u8 { 0 } fn n(&self, Vec<u8>); } }
}
