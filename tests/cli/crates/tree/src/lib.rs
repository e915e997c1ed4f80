//! A crate root whose modules take every form rustc follows.
#[corresponds(strlen)]
pub fn length() {}
mod a;
pub mod c;
#[path = "other/renamed.rs"]
mod b;
mod inline {
    mod deeper;
    #[path = "deeper"]
    mod with_path {
        mod leaf;
    }
}
mod missing;
fn body() {
    mod in_block;
}
