//! A small binding crate that shows `#[corresponds]` at work: safe wrappers
//! in the manner of the standard C library's string and memory functions.
//! The C functions are only named here, not linked (the bodies are written
//! in Rust), so the crate builds anywhere.

use std::cmp::Ordering;

use corresponds::corresponds;

/// A growable buffer of bytes.
pub struct Buffer {
    bytes: Vec<u8>,
}

impl Buffer {
    /// Allocates a new, empty buffer.
    #[corresponds(malloc)]
    pub fn new() -> Self {
        Buffer { bytes: Vec::new() }
    }

    /// Copies more bytes to the end of the buffer.
    ///
    /// Can be called any number of times.
    #[corresponds(memcpy)]
    pub fn append(&mut self, data: &[u8]) {
        self.bytes.extend_from_slice(data);
    }

    /// The number of bytes before the first NUL byte, or all of them.
    #[corresponds(strlen)]
    #[must_use]
    pub fn len(&self) -> usize {
        self.bytes.iter().position(|&b| b == 0).unwrap_or(self.bytes.len())
    }

    /// Whether the buffer holds no bytes before a NUL byte.
    pub fn is_empty(&self) -> bool {
        self.len() == 0
    }

    /// Sorts the bytes in ascending order.
    #[corresponds(qsort)]
    pub fn sort(&mut self) {
        self.bytes.sort_unstable();
    }
}

impl Default for Buffer {
    fn default() -> Self {
        Self::new()
    }
}

/// Compares two byte strings byte by byte.
#[corresponds(memcmp)]
pub fn compare(a: &[u8], b: &[u8]) -> Ordering {
    a.cmp(b)
}

/// Searching sorted bytes.
pub mod search {
    use corresponds::corresponds;

    /// Finds a byte in sorted bytes by halving the range.
    #[corresponds(bsearch)]
    pub fn find(sorted: &[u8], wanted: u8) -> Option<usize> {
        sorted.binary_search(&wanted).ok()
    }
}
