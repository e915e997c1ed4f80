// The crate's version, from Cargo.toml: build.rs and CMake generate the
// unit that defines it.
#pragma once

namespace corresponds::cli {

extern const char kVersion[];

}  // namespace corresponds::cli
