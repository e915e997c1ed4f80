// What `expand` prints: readable Rust, or cargo JSON lines with the tokens.
// Text is laid out by LayoutTokens and, when rustfmt is on PATH, passed
// through it in chunks of about a mebibyte, so that neither holds more
// than a chunk and one expansion.
#pragma once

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
    bool no_rustfmt_ = false;  // it was not found once: not looked for again
};

// Formats Rust source text with `rustfmt --edition EDITION` (the first on
// PATH, started without a shell), through a file of its own; none when
// rustfmt is not on PATH or cannot start (`missing` set), or rejects the text.
std::optional<std::string> rustfmt(std::string_view text, const std::string& edition, bool& missing);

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
