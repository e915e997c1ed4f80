// Expression statements in bodies: a block-like expression ends its
// statement unless `.` or `?` follows.
#[corresponds(x)] fn block_like() { if a {} else {} match x {} loop { break } while a {} for x in v {} unsafe {} {} 'a: {} const {} x }
#[corresponds(x)] fn continued() -> Option<u8> { match x { _ => y }.f(); if a { b } else { c }?; {}.g() }
#[corresponds(x)] fn with_semicolons() { a = 1; b += f(); x.y().await?; return; }
#[corresponds(x)] fn tail() -> u8 { let x = 1; x * 2 + 3 }
#[corresponds(x)] fn arms() { match x { 1 => {} 2 => if a {} else {} _ => (), } }
#[corresponds(x)] fn closures() { let f = async move || x; let g = |a: u8| -> u8 { a + 1 }; }
#[corresponds(x)] fn try_macro() -> Result<(), E> { try!(f()); let x = try!(g()); Ok(()) }
