// How `corresponds-expand` prints expansions: as Rust source text with
// rustc-style errors, or as one JSON object per expansion.
#pragma once

#include <string>
#include <string_view>

#include "standalone/expansion.hpp"

namespace corresponds::standalone {

// The tokens as source text: a space between tokens but after joint
// punctuation; invisible groups print their contents only.
std::string render_tokens(const std::vector<OutputToken>& tokens);

// The tokens, or `error: MESSAGE` and ` --> FILE:LINE:COLUMN` per message.
std::string render_text(const Expansion& expansion, std::string_view file);

// `FILE:LINE: RUST_PATH -> C_NAME` for a binding, or
// `FILE:LINE:COLUMN: error: MESSAGE` per message.
std::string render_list(const Expansion& expansion, std::string_view file);

// {"line": N, "ok": true, "tokens": [...]} or {"line": N, "ok": false, "errors": [...]}.
std::string render_json(const Expansion& expansion);

// {"line": N, "ok": false, "lex_error": "...", "at": SPAN}.
std::string render_json_lex_error(std::string_view message, const SourceSpan& at);

}  // namespace corresponds::standalone
