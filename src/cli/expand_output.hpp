// What `expand` prints: readable Rust, or cargo JSON lines with the tokens.
// Text is laid out by LayoutTokens and, when rustfmt is on PATH, passed
// through it in chunks of about a mebibyte, so that neither holds more
// than a chunk and one expansion.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/layout.hpp"
#include "cli/report.hpp"
#include "standalone/render.hpp"

namespace corresponds::cli {

// The text form: expansions under their target's title, `// TITLE`.
class ExpandedText {
public:
    explicit ExpandedText(standalone::Output& out) : out_(out), layout_(chunk_) {}
    ~ExpandedText() { flush(); }

    // The expansions that follow are of this target (its title written
    // before the first of them) and its edition, which rustfmt is given.
    void start_target(const std::string& title, const std::string& edition);
    // Where the next expansion's tokens go; end_expansion after them.
    LayoutTokens& tokens();
    // Text already laid out, of one or more expansions.
    void add_text(std::string_view text);
    void end_expansion();
    void flush();

private:
    standalone::Output& out_;
    standalone::Output chunk_;
    LayoutTokens layout_;
    std::string title_, edition_;
    bool title_written_ = true;
    bool no_rustfmt_ = false;  // it could not be used once: not tried again
};

// How long rustfmt may take over one chunk. It formats a mebibyte in well
// under a second; a broken wrapper, or a rustup proxy that waits on a lock
// or a download, would otherwise hold `expand` for ever. Generous, for a
// loaded machine.
inline constexpr std::chrono::milliseconds kRustfmtTimeout = std::chrono::seconds(10);

// The most of rustfmt's text that is read back for `text`: far more than
// formatting adds to text laid out already (indentation, lines broken), so
// that a program that writes without end is not read to the end.
constexpr size_t max_formatted_size(std::string_view text) { return 8 * text.size() + (size_t{1} << 20); }

// Formats Rust source text with `PROGRAM --edition EDITION FILE`, through a
// file of its own that the program rewrites; none when it cannot start or
// has not ended within `timeout` (`unusable` set then: it is not tried
// again), or fails, or writes more than max_formatted_size.
std::optional<std::string> format_with(const std::filesystem::path& program, std::string_view text,
                                       const std::string& edition, std::chrono::milliseconds timeout,
                                       bool& unusable);

// The same with the first `rustfmt` on PATH (`unusable` set when there is none).
std::optional<std::string> rustfmt(std::string_view text, const std::string& edition, bool& unusable);

// The JSON form: `{"reason": "corresponds-expansion", …, "ok": true,
// "tokens": [...]}`, the tokens written as they come.
class ExpandedJson {
public:
    explicit ExpandedJson(standalone::Output& out) : out_(out), tokens_(out) {}
    standalone::TokenSink& begin(const TargetContext& context, const standalone::Place& place,
                                 const standalone::Expansion& expansion);
    void end();

private:
    standalone::Output& out_;
    standalone::JsonTokens tokens_;
};

}  // namespace corresponds::cli
