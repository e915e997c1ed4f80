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
//
// Spans are not trusted: one whose end comes before its start is turned
// round, and one that runs past its line or its file is cut to them.
// Rendering takes time in proportion to what it writes: a file's lines are
// found once, and each line shown is decoded once while it is in use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standalone/source.hpp"

namespace corresponds::cli {

using standalone::SourceSpan;

// A line as rustc shows it: tabs as four spaces, each ill-formed UTF-8
// sequence as U+FFFD, with what is needed to cut it and place spans in it.
// A line of ASCII without tabs, whose bytes are its characters and its
// columns, keeps nothing but its text.
class ShownLine {
public:
    explicit ShownLine(std::string_view line);

    const std::string& text() const { return text_; }
    // The line's characters, a tab one.
    size_t characters() const { return plain_ ? text_.size() : columns_.size() - 1; }
    // The display column of character column `column` (from 1); columns past
    // the end continue one a character.
    uint32_t at(uint32_t column) const;
    // The characters shown (four spaces for a tab), the byte in `text()`
    // where each starts (`glyph(glyphs())` is its end), and each one's width.
    size_t glyphs() const { return plain_ ? text_.size() : widths_.size(); }
    uint32_t glyph(size_t index) const { return plain_ ? static_cast<uint32_t>(index) : glyphs_[index]; }
    uint32_t width(size_t index) const { return plain_ ? 1 : widths_[index]; }
    // Leading white space in columns; none when the line is blank.
    std::optional<size_t> indent() const;
    // Characters of blanks (spaces, tabs) before the first other one.
    size_t first_non_blank() const { return first_non_blank_; }
    // Whether it holds more than blanks, a plain comment or a lone delimiter.
    bool worth_showing() const { return worth_showing_; }

private:
    std::string text_;
    bool plain_;
    std::vector<uint32_t> columns_;  // before each character, and at the end
    std::vector<uint32_t> glyphs_;   // each character shown, and the end
    std::vector<uint8_t> widths_;
    size_t first_non_blank_ = 0;
    bool worth_showing_;
};

// A file's text for rendering: the start of every line found once, and the
// lines last shown kept decoded. The text is shared with whoever read it.
class SourceText {
public:
    explicit SourceText(std::string text);
    explicit SourceText(std::shared_ptr<const std::string> text);
    SourceText(const SourceText&) = delete;
    SourceText& operator=(const SourceText&) = delete;

    // Lines from 1; the last is the one after the last line end.
    uint32_t line_count() const { return static_cast<uint32_t>(line_starts_.size()); }
    // A line's text, its line end and the file's byte order mark left out;
    // empty past the end.
    std::string_view line(uint32_t number) const;
    // The line decoded, from the lines kept when it is among them.
    std::shared_ptr<const ShownLine> shown(uint32_t number) const;

private:
    static constexpr size_t kKeptLines = 16;
    std::shared_ptr<const std::string> text_;
    std::vector<size_t> line_starts_;
    struct Kept {
        uint32_t number;
        uint64_t used;  // when it was last asked for
        std::shared_ptr<const ShownLine> line;
    };
    mutable std::vector<Kept> kept_;  // the lines last shown; the least recently used goes first
    mutable uint64_t clock_ = 0;
};

// `at` with its ends in order: a start after the end is turned round.
SourceSpan ordered(const SourceSpan& at);

// `at` made safe to draw in `source`: its ends in order, its lines within
// the file (a place past the last line is the file's end) and its columns
// within their lines (the start at most on the line end, the end at most
// just after it).
SourceSpan clamped(const SourceSpan& at, const SourceText& source);

// What a message may carry besides its span.
struct MessageParts {
    // The attribute whose expansion made an error over several tokens, where
    // rustc adds a label ("in this attribute macro expansion") that this
    // rendering leaves out, but which rustc counts when it cuts long lines.
    std::optional<SourceSpan> attribute;
    // Text written after the span's carets (`^ byte `255` is not valid utf-8`).
    std::string_view label;
};

// A note drawn after a message: with its own file and span, as
// `note: MESSAGE` with its source line, or without a span, as
// `= note: MESSAGE` below the message.
struct SpanNote {
    std::string_view message;
    std::string_view path;
    std::optional<SourceSpan> at;
    const SourceText* source = nullptr;
};

// The block for one message of `level` ("error", "warning", "note"), ending
// with an empty line, and `note` after it. Without `source` (the file could
// not be read again) or `at`, only the message and the place; without `at`
// but with a note that has no span either, no place at all, as rustc
// writes such a message.
std::string render_message(std::string_view level, std::string_view message, std::string_view path,
                           const std::optional<SourceSpan>& at, const SourceText* source,
                           const MessageParts& parts = {}, const SpanNote* note = nullptr);

// The attribute `#[corresponds(...)]` that stands on `line`, or its meta
// item `corresponds(...)` inside `cfg_attr`, as rustc labels its expansion.
std::optional<SourceSpan> find_attribute(const SourceText& source, uint32_t line);

// `text` as rustc writes a message: each control character but tab and line
// feed as its Unicode picture (U+241B for escape), text flow controls as
// U+FFFD, the zero width joiner left out.
std::string shown_text(std::string_view text);

// How many columns a character takes in a terminal, as rustc counts them:
// a tab four, wide East Asian characters two, combining marks none.
uint32_t display_width(char32_t c);

}  // namespace corresponds::cli
