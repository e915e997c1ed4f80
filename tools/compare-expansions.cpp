// compare-expansions PLAIN ANNOTATED: compares two pretty-printed expansions
// of one crate as token sequences, after dropping from both the empty
// documentation lines and, from the second, the link line and alias that
// `#[corresponds(c_…)]` adds and the `extern crate corresponds;` that an
// edition-2015 crate needs for it. Layout and the form of doc comments (`///` or
// `#[doc = …]`) do not matter; tokens do. Exit status 0 when they agree.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "standalone/lexer.hpp"

namespace {

using corresponds::standalone::LexedSource;

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Every token's text; groups as their opening and closing characters.
std::vector<std::string> flatten(const LexedSource& source) {
    static const char* const OPEN[] = {"(", "{", "[", "<none>"};
    static const char* const CLOSE[] = {")", "}", "]", "</none>"};
    std::vector<std::string> out;
    std::vector<std::pair<uint32_t, uint8_t>> open;
    std::string_view text(source.text);
    for (uint32_t i = 0; i <= source.tokens.size(); ++i) {
        while (!open.empty() && open.back().first == i) {
            out.emplace_back(CLOSE[open.back().second]);
            open.pop_back();
        }
        if (i == source.tokens.size()) break;
        const cr_token& token = source.tokens[i];
        switch (token.kind) {
            case CR_GROUP:
                out.emplace_back(OPEN[token.delimiter]);
                open.push_back({token.end, token.delimiter});
                break;
            case CR_PUNCT: out.emplace_back(1, static_cast<char>(token.ch)); break;
            default: out.emplace_back(text.substr(token.text_offset, token.text_len)); break;
        }
    }
    return out;
}

// Drops `# [ doc = VALUE ]` where VALUE is "" or starts with `prefix`, and
// `# [ doc ( alias = "c_… ) ]`.
std::vector<std::string> drop_added(const std::vector<std::string>& tokens, bool annotated) {
    std::vector<std::string> out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (annotated && i + 3 < tokens.size() && tokens[i] == "extern" && tokens[i + 1] == "crate" &&
            tokens[i + 2] == "corresponds" && tokens[i + 3] == ";") {
            i += 3;
            continue;
        }
        bool doc = i + 5 < tokens.size() && tokens[i] == "#" && tokens[i + 1] == "[" && tokens[i + 2] == "doc";
        if (doc && tokens[i + 3] == "=" && tokens[i + 5] == "]") {
            const std::string& value = tokens[i + 4];
            if (value == "\"\"" || (annotated && value.starts_with("\"This corresponds to [`c_"))) {
                i += 5;
                continue;
            }
        }
        if (annotated && doc && i + 8 < tokens.size() && tokens[i + 3] == "(" && tokens[i + 4] == "alias" &&
            tokens[i + 6].starts_with("\"c_") && tokens[i + 8] == "]") {
            i += 8;
            continue;
        }
        out.push_back(tokens[i]);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: compare-expansions PLAIN ANNOTATED\n";
        return 2;
    }
    std::vector<std::string> sides[2];
    for (int side = 0; side < 2; ++side) {
        std::string text = read_file(argv[side + 1]);
        corresponds::standalone::LexResult lexed = corresponds::standalone::lex(text);
        if (!lexed.ok()) {
            std::cerr << argv[side + 1] << ": does not lex: " << lexed.error->message << "\n";
            return 2;
        }
        sides[side] = drop_added(flatten(lexed.source), side == 1);
    }
    size_t common = 0;
    while (common < sides[0].size() && common < sides[1].size() && sides[0][common] == sides[1][common]) ++common;
    if (common == sides[0].size() && common == sides[1].size()) return 0;
    std::cerr << "token " << common << " differs:";
    for (int side = 0; side < 2; ++side) {
        std::cerr << "\n  " << (side == 0 ? "plain:    " : "annotated:");
        for (size_t i = common; i < sides[side].size() && i < common + 12; ++i) std::cerr << " " << sides[side][i];
    }
    std::cerr << "\n";
    return 1;
}
