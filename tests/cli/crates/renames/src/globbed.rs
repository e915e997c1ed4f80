use super::*;

#[man(getpgrp)]
pub fn group() {}

pub mod deeper {
    use super::*;
    #[page(getsid)]
    pub fn session() {}
}
