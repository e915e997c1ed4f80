// edition: 2015
// `async`, `await`, `dyn` and `try` are identifiers on edition 2015 wherever
// their keyword cannot stand; `dyn Trait`, `try!`, `.await`, async blocks and
// closures read as on later editions, and struct literals named `async` or
// `try` as struct literals.
#[corresponds(x)] pub fn try(x: u8) -> u8 { x }
#[corresponds(x)] pub fn async() {}
#[corresponds(x)] pub fn await() {}
#[corresponds(x)] pub fn dyn() {}
#[corresponds(x)] fn calls(v: &Fields, i: usize) -> u8 {
    let a = try(1) + try::replacement() + dyn::g() + v.dyn[i] + v.async() + v.try();
    let b = v.await + v.await::<u8>() + async!() + dyn!(1) + try.await;
    a + b
}
#[corresponds(x)] fn bindings(dyn: u8, async: u8, await: u8, try: u8) -> u8 {
    let dyn = dyn + 1;
    let async = async;
    let await = await;
    let try = try;
    let f = |dyn: u8, async| dyn + async;
    let (try, await) = (try, await);
    f(dyn, async) + try + await
}
#[corresponds(x)] fn generics<async, dyn: Clone, await, try>(x: dyn) -> dyn { x }
#[corresponds(x)] fn types(x: dyn, y: &dyn, z: Option<dyn>, w: Box<dyn Fn() -> u8>, v: &dyn::T, u: dyn<u8>) -> dyn {
    let d: dyn = dyn {};
    let s: async = async { x: 1 };
    let async { x } = s;
    let r = async { x: x, ..s };
    let t = try { 0: x };
    if let async { x: 0 } = r {}
    d
}
#[corresponds(x)] fn object(a: &dyn Display, b: &(dyn Fn() + Send), c: Box<dyn 'static + Send>, d: &dyn ?Sized) {}
#[corresponds(x)] fn uses() -> u8 {
    use try::g;
    use try::g as h;
    use dyn::{async, await};
    g() + h()
}
#[corresponds(x)] fn old_try(text: &str) -> Result<u32, Error> {
    let value = try!(text.parse::<u32>());
    try!(text.parse::<u32>());
    try::m! { x }
    Ok(value)
}
#[corresponds(x)] fn nested() -> u8 {
    fn try() -> u8 { 1 }
    fn async(dyn: u8) -> u8 { dyn }
    struct await { try: u8 }
    mod dyn { async! {} }
    async!();
    try() + async(1)
}
#[corresponds(x)] async fn later_editions() {
    let a = async { 1 };
    let b = async move { 2 };
    let c = async || 3;
    let d = async move |x: u8| x;
    let e = a.await + b.await;
    let f = try { 4 };
    let g = async {};
    let h = async { x };
}
