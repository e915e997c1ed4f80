// annotate-functions [--extern-crate] FILE: writes FILE to standard output
// with `#[::corresponds::corresponds(c_NAME)]` put before every function
// item that has a body, at any depth (modules, impls, traits, function
// bodies). Macro arguments and macro_rules bodies are left alone. With
// --extern-crate, `extern crate corresponds;` follows the file's inner
// attributes (a crate root on edition 2015). Used to try the macro on real
// crates; prints the number of annotated functions to stderr.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "standalone/lexer.hpp"

namespace {

using corresponds::standalone::LexedSource;

// Puts an attribute before Rust functions by working on tokens, without parsing the language. main
// lexes the file, annotate walks the token trees and records insertions, and main applies these to
// the original text, so its layout and comments are kept. Tokens lie in one flat array: a group's
// contents follow it, and its `end` is the index after them. Scanner answers questions about a
// single token or about a sibling list, which holds the token indices of one nesting level.
struct Scanner {
    const LexedSource& source;

    const cr_token& at(uint32_t index) const { return source.tokens[index]; }
    std::string_view text(uint32_t index) const {
        const cr_token& token = at(index);
        // The view points into source.text, where text_offset counts; positions in the file come
        // from the token's span instead.
        return std::string_view(source.text).substr(token.text_offset, token.text_len);
    }
    bool is_ident(uint32_t index, std::string_view word) const {
        return at(index).kind == CR_IDENT && text(index) == word;
    }
    bool is_punct(uint32_t index, char ch) const {
        return at(index).kind == CR_PUNCT && at(index).ch == static_cast<uint32_t>(ch);
    }
    bool is_group(uint32_t index, uint8_t delimiter) const {
        return at(index).kind == CR_GROUP && at(index).delimiter == delimiter;
    }

    // After `fn NAME`: a body unless a `;` comes first outside angle brackets.
    bool has_body(const std::vector<uint32_t>& siblings, size_t from) const {
        // Depth of generic brackets, which are plain punctuation and not groups. In `fn f<const N:
        // usize = { 1 }>() {}` the first brace comes at depth 1 and is passed over; the second, at
        // depth 0, is the body.
        int angles = 0;
        for (size_t k = from; k < siblings.size(); ++k) {
            uint32_t index = siblings[k];
            // Each character is a token of its own, so the `>` of `->` looks like a closing
            // bracket. In `<F: Fn() -> u8>` counting it would bring the depth to 0 too early.
            bool arrow = k > 0 && is_punct(siblings[k - 1], '-');
            if (is_punct(index, '<')) ++angles;
            if (is_punct(index, '>') && !arrow && angles > 0) --angles;
            if (is_punct(index, ';') && angles == 0) return false;
            if (is_group(index, CR_BRACE) && angles == 0 && !(k > 0 && is_punct(siblings[k - 1], '='))) return true;
        }
        return false;
    }

    bool is_qualifier(const std::vector<uint32_t>& siblings, size_t k) const {
        uint32_t index = siblings[k];
        for (std::string_view word : {"const", "async", "unsafe", "safe", "extern", "default", "pub"}) {
            if (is_ident(index, word)) return true;
        }
        // The ABI string in `extern "C" fn`; a literal elsewhere is no qualifier. Likewise,
        // parentheses count just after `pub`, as in `pub(crate)`.
        if (at(index).kind == CR_LITERAL && k > 0 && is_ident(siblings[k - 1], "extern")) return true;
        return is_group(index, CR_PARENTHESIS) && k > 0 && is_ident(siblings[k - 1], "pub");
    }

    // Where an item may begin: the start of a group, after `;`, a block, or
    // an attribute's brackets.
    bool at_item_boundary(const std::vector<uint32_t>& siblings, size_t k) const {
        if (k == 0) return true;
        uint32_t before = siblings[k - 1];
        return is_punct(before, ';') || is_group(before, CR_BRACE) || is_group(before, CR_BRACKET);
    }
};

struct Insertion {
    uint32_t offset;
    std::string text;
};

// Visits one sibling list at a time, with a stack of index ranges in place of recursion. Nested
// lists are taken last in, first out, so `out` is not in source order.
void annotate(const Scanner& scanner, std::vector<Insertion>& out) {
    std::vector<std::pair<uint32_t, uint32_t>> work{{0, static_cast<uint32_t>(scanner.source.tokens.size())}};
    std::vector<uint32_t> siblings;
    while (!work.empty()) {
        auto [begin, end] = work.back();
        work.pop_back();
        siblings.clear();
        // Stepping by `end` jumps over a group's contents, which leaves just this level.
        for (uint32_t i = begin; i < end; i = scanner.at(i).end) siblings.push_back(i);
        for (size_t k = 0; k < siblings.size(); ++k) {
            uint32_t index = siblings[k];
            if (scanner.at(index).kind == CR_GROUP) {
                // `!` stands directly before the group in `vec![…]`, and one name earlier in
                // `macro_rules! m {…}`.
                bool macro = (k > 0 && scanner.is_punct(siblings[k - 1], '!')) ||
                             (k > 1 && scanner.is_punct(siblings[k - 2], '!'));
                if (!macro) work.push_back({index + 1, scanner.at(index).end});
                continue;
            }
            if (!scanner.is_ident(index, "fn") || k + 1 >= siblings.size()) continue;
            uint32_t name = siblings[k + 1];
            if (scanner.at(name).kind != CR_IDENT || !scanner.has_body(siblings, k + 2)) continue;
            // Walks back over the qualifiers: for `pub(crate) unsafe extern "C" fn f` it goes from
            // index 5 to 0, so that the attribute lands before `pub`.
            size_t start = k;
            while (start > 0 && scanner.is_qualifier(siblings, start - 1)) --start;
            if (!scanner.at_item_boundary(siblings, start)) continue;
            std::string_view function = scanner.text(name);
            if (function.starts_with("r#")) function.remove_prefix(2);
            // Attributes already on the function stay ahead of the new one.
            uint32_t offset = scanner.source.spans[scanner.at(siblings[start]).span].begin;
            out.push_back({offset, "#[::corresponds::corresponds(c_" + std::string(function) + ")] "});
        }
    }
}

// The offset after the leading inner attributes, `#![…]` and `//!`.
uint32_t after_inner_attributes(const Scanner& scanner) {
    const LexedSource& source = scanner.source;
    uint32_t i = 0;
    uint32_t offset = 0;
    // Each round takes three siblings, `#`, `!` and the bracket group. For a file that starts with
    // `#![no_std]` the offset becomes 10; without inner attributes it stays 0, the start of the
    // file.
    while (i + 2 < source.tokens.size() && scanner.is_punct(i, '#') && scanner.is_punct(i + 1, '!') &&
           scanner.is_group(i + 2, CR_BRACKET)) {
        offset = source.spans[scanner.at(i + 2).span].end;
        i = scanner.at(i + 2).end;
    }
    return offset;
}

}  // namespace

int main(int argc, char** argv) {
    bool extern_crate = argc == 3 && std::string_view(argv[1]) == "--extern-crate";
    if (argc != 2 && !extern_crate) {
        std::cerr << "usage: annotate-functions [--extern-crate] FILE\n";
        return 2;
    }
    const char* path = argv[argc - 1];
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    corresponds::standalone::LexResult lexed = corresponds::standalone::lex(text);
    if (!lexed.ok()) {
        std::cerr << path << ": does not lex: " << lexed.error->message << "\n";
        // The text still goes out unchanged, so the output is complete even when the status is 1.
        std::cout << text;
        return 1;
    }
    std::vector<Insertion> insertions;
    Scanner scanner{lexed.source};
    annotate(scanner, insertions);
    // The leading newline keeps the item off the line of a `//!` comment, which would swallow it.
    if (extern_crate) insertions.push_back({after_inner_attributes(scanner), "\nextern crate corresponds;\n"});
    // Offsets count in the unchanged text, so the last insertion goes first. With offsets 10 and
    // 50, inserting at 10 first would shift the place meant by 50.
    std::sort(insertions.begin(), insertions.end(),
              [](const Insertion& a, const Insertion& b) { return a.offset > b.offset; });
    for (const Insertion& insertion : insertions) text.insert(insertion.offset, insertion.text);
    std::cout << text;
    std::cerr << insertions.size() << "\n";
    return 0;
}
