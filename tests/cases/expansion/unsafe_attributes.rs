// Unsafe attributes come back as written: `unsafe` and its parentheses
// around the path and its arguments or value.
#[unsafe(no_mangle)]
#[unsafe(export_name = "probe_strlen")]
#[unsafe(link_section = ".text.probe")]
#[unsafe(a::b(x, y))] #[unsafe(::p[1])] #[unsafe(p{ })] #[unsafe(p = -1)]
#[corresponds(strlen)]
#[unsafe(no_mangle)]
pub extern "C" fn probe() {}
#[corresponds(memcmp)] fn inner() { #![unsafe(p)] }
#[corresponds(qsort)] #[r#unsafe] #[r#unsafe(x)] fn raw_word() {}
