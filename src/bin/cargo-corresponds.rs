//! `cargo corresponds`: the checker as a cargo subcommand. Everything but
//! the hand-over of the arguments is the C++ behind
//! `corresponds_cargo_main` (src/cli/), built by build.rs with the `cli`
//! feature.

use std::ffi::CString;
use std::os::raw::{c_char, c_int};

extern "C" {
    fn corresponds_cargo_main(argc: c_int, argv: *const *const c_char) -> c_int;
}

/// An argument's bytes: as the system gave them on Unix, else as UTF-8
/// (with replacement characters for what is not Unicode). An argument
/// cannot hold a NUL byte; one that did would end there.
fn argument_bytes(argument: std::ffi::OsString) -> Vec<u8> {
    #[cfg(unix)]
    let mut bytes = std::os::unix::ffi::OsStringExt::into_vec(argument);
    #[cfg(not(unix))]
    let mut bytes = argument.to_string_lossy().into_owned().into_bytes();
    if let Some(nul) = bytes.iter().position(|&b| b == 0) {
        bytes.truncate(nul);
    }
    bytes
}

fn main() {
    let arguments: Vec<CString> =
        std::env::args_os().map(|argument| CString::new(argument_bytes(argument)).unwrap_or_default()).collect();
    let mut pointers: Vec<*const c_char> = arguments.iter().map(|argument| argument.as_ptr()).collect();
    pointers.push(std::ptr::null());
    let argc = c_int::try_from(arguments.len()).unwrap_or(c_int::MAX);
    // SAFETY: `pointers` holds `argc` NUL-terminated strings, then a null
    // pointer, and lives across the call; the function keeps none of them.
    let status = unsafe { corresponds_cargo_main(argc, pointers.as_ptr()) };
    std::process::exit(status);
}
