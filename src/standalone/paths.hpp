// Paths to and from the UTF-8 text the tool reads and writes. A path's
// narrow form is UTF-8 on Linux and macOS but the ANSI code page on
// Windows, so names from Rust source and names printed take the path's
// UTF-8 form, the same bytes on every host.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace corresponds::standalone {

inline std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// With `/` between its parts, as rustc prints paths on every host.
inline std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// Opens a file for reading by its native path: wide on Windows, so that
// any name the file system holds opens.
inline std::FILE* open_for_reading(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// Creates a file that is not there yet (on POSIX hosts never one that is,
// nor through a link another user put in its place) for writing.
inline std::FILE* create_for_writing(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

}  // namespace corresponds::standalone
