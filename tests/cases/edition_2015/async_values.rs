// edition: 2015
// `async` before a lone `|`: a closure where `|…|` reads as its parameters,
// else a value named `async` and the operator `|`; both come back as written.
// Before braces in a condition `async` and `try` are its value, unless
// another block follows the braces.
#[corresponds(x)] fn values(b: u8, async: u8) -> u8 {
    let c = async | b;
    let d = async | b | c;
    let e = async || b == 1;
    let f = async | (b) | 1 + 2;
    let g = async | f(b);
    let h = [async | b, async | 1, async | -b];
    async | b;
    h[0] | async | b
}
#[corresponds(x)] fn closures() {
    let a = async |x| x;
    let b = async |x: u8, y| x;
    let c = async |mut x: u8| x;
    let d = async |(a, b)| a;
    let e = async || 1;
    let f = async move |x| x;
    let g = f(async |x, y| x, async | b);
    let h = async |x| async |y| async | x;
    let i = (|| a, |x| x, move || b);
}
#[corresponds(x)] fn nested(b: u8) -> u8 {
    async | (async | (async | (async | (async | b + 1) + 1) + 1) + 1)
}
#[corresponds(x)] fn conditions(async: bool, try: u8) -> u8 {
    if async { 1 } else { 2 };
    while async && try > 0 { break }
    match try { 0 => 1, _ => 2 };
    match async { true => 1, false => 0 }
}
#[corresponds(x)] async fn blocks() { match async { 1 } { _ => () } if try { true } {} }
