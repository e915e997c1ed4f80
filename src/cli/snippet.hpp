// Errors rendered as rustc renders them: the message, the file and
// position, and the source lines with the span underlined.
//
//     error: expected identifier, found keyword `type`
//      --> src/lib.rs:3:15
//       |
//     3 | #[corresponds(type)]
//       |               ^^^^
//
// A span over several lines is drawn as rustc draws it, joined by a bar in
// the margin, with the lines past the fourth elided.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corresponds::cli {

// Lines and columns from 1, columns in characters; the end column is the
// one after the span's last character.
struct SourceRegion {
    uint32_t line = 1, column = 1, end_line = 1, end_column = 1;
    friend bool operator==(const SourceRegion&, const SourceRegion&) = default;
};

// The block for one message of `level` ("error", "warning", "note"), ending
// with an empty line. Without `source` (the file could not be read again) or
// `at`, only the message and the place. `label`: the attribute whose
// expansion made an error over several tokens, where rustc adds a label
// ("in this attribute macro expansion") that this rendering leaves out, but
// which rustc counts when it cuts long lines.
std::string render_message(std::string_view level, std::string_view message, std::string_view path,
                           const std::optional<SourceRegion>& at, std::optional<std::string_view> source,
                           const std::optional<SourceRegion>& label = std::nullopt);

// The attribute `#[corresponds(...)]` that stands on `line`, or its meta
// item `corresponds(...)` inside `cfg_attr`, as rustc labels its expansion.
std::optional<SourceRegion> find_attribute(std::string_view source, uint32_t line);

// How many columns a character takes in a terminal, as rustc counts them:
// a tab four, wide East Asian characters two, combining marks none.
uint32_t display_width(char32_t c);

}  // namespace corresponds::cli
