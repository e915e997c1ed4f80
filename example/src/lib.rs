//! A small binding crate that shows `#[corresponds]` at work: a safe wrapper
//! around a C library's message-digest functions. The C functions are only
//! named here, not linked, so the crate builds anywhere.

use corresponds::corresponds;

/// A message-digest context.
pub struct DigestContext {
    bytes: Vec<u8>,
}

impl DigestContext {
    /// Allocates a new, empty context.
    #[corresponds(EVP_MD_CTX_new)]
    pub fn new() -> Self {
        DigestContext { bytes: Vec::new() }
    }

    /// Hashes more data into the context.
    ///
    /// Can be called any number of times.
    #[corresponds(EVP_DigestUpdate)]
    pub fn update(&mut self, data: &[u8]) {
        self.bytes.extend_from_slice(data);
    }

    /// The number of bytes hashed so far.
    #[corresponds(EVP_MD_CTX_size)]
    #[must_use]
    pub fn len(&self) -> usize {
        self.bytes.len()
    }
}

impl Default for DigestContext {
    fn default() -> Self {
        Self::new()
    }
}

/// Reports whether two byte strings are equal, in time that does not depend
/// on where they differ.
#[corresponds(CRYPTO_memcmp)]
pub fn constant_time_eq(a: &[u8], b: &[u8]) -> bool {
    a.len() == b.len() && a.iter().zip(b).fold(0u8, |acc, (x, y)| acc | (x ^ y)) == 0
}
