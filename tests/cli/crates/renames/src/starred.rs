use ::corresponds::*;

#[corresponds(sleep)]
pub fn nap() {}
