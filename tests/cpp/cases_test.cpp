// Data cases: each tests/cases/**/NAME.rs is expanded as corresponds-expand
// would, and the result must equal NAME.expected beside it. A case whose
// expansions all fail is named fail_*.rs; the others expand cleanly.
// UPDATE_EXPECTATIONS=1 rewrites the expected files, for review in git diff.
// Every accepted expansion must also survive a round trip: the function it
// wrote back, read again, comes back the same. A case whose first line is
// `// edition: 2015` is read as the tool reads that edition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "standalone/expansion.hpp"
#include "standalone/lexer.hpp"
#include "standalone/render.hpp"

namespace corresponds::standalone {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string position(const SourceSpan& span) {
    return std::to_string(span.line) + ":" + std::to_string(span.column) + "-" +
           std::to_string(span.end_line) + ":" + std::to_string(span.end_column);
}

// The read options a case asks for on its first line.
ReadOptions options_of(const std::string& text) {
    return ReadOptions{.edition_2015_words = text.starts_with("// edition: 2015\n")};
}

// One block per expansion: its line, then the tokens as source text, or
// each error with its start and end spans.
std::string describe(const LexResult& lexed, const ReadOptions& options, bool& any_ok, bool& any_error) {
    if (!lexed.ok()) {
        any_error = true;
        return "lex error " + position(lexed.error->span) + " " + lexed.error->message + "\n";
    }
    std::string out;
    for (const Expansion& expansion : expand_items(lexed.source, options)) {
        out += "line " + std::to_string(expansion.line) + ":";
        if (expansion.ok()) {
            any_ok = true;
            out += " ok\n" + render_tokens(expansion.tokens) + "\n";
            continue;
        }
        any_error = true;
        for (const ErrorMessage& error : expansion.errors) {
            out += " error " + position(error.start) + " .. " + position(error.end) + " " + error.text + "\n";
        }
    }
    return out;
}

std::vector<fs::path> case_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(CASES_DIR)) {
        if (entry.path().extension() == ".rs") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The attributes the expansion adds stand at the call site: all their tokens
// share the one span, which no token of the item has.
bool is_added_attribute(const std::vector<OutputToken>& tokens, size_t at) {
    if (at + 2 >= tokens.size() || tokens[at].kind != TokenKind::Punct || tokens[at].ch != '#') return false;
    const OutputToken& brackets = tokens[at + 1];
    const OutputToken& doc = tokens[at + 2];
    return brackets.kind == TokenKind::Group && brackets.delimiter == Delimiter::Bracket &&
           doc.kind == TokenKind::Ident && doc.text == "doc" && brackets.span == tokens[at].span &&
           doc.span == tokens[at].span;
}

// The expansion's function as source text, without the added attributes.
std::string written_function(const std::vector<OutputToken>& tokens) {
    std::vector<OutputToken> kept;
    for (size_t at = 0; at < tokens.size(); at = tokens[at].end) {
        if (is_added_attribute(tokens, at)) {
            at = tokens[at + 1].end - 1;  // past the brackets, then past `#`
            continue;
        }
        const int64_t shift = static_cast<int64_t>(kept.size()) - static_cast<int64_t>(at);
        for (uint32_t inside = static_cast<uint32_t>(at); inside < tokens[at].end; ++inside) {
            kept.push_back(tokens[inside]);
            kept.back().end = static_cast<uint32_t>(kept.back().end + shift);
        }
    }
    return render_tokens(kept);
}

// Reads the written function again under a fresh attribute; empty when it
// comes back the same, else what went wrong.
std::string round_trip_fault(const Expansion& expansion, const ReadOptions& options) {
    std::string written = written_function(expansion.tokens);
    LexResult again = lex("#[corresponds(round_trip)] " + written);
    if (!again.ok()) return "the written function does not lex: " + again.error->message + "\n" + written;
    std::vector<Expansion> expansions = expand_items(again.source, options);
    if (expansions.empty()) return "the written function is not found again:\n" + written;
    const Expansion& second = expansions.front();
    if (!second.ok()) return "the written function fails: " + second.errors.front().text + "\n" + written;
    std::string rewritten = written_function(second.tokens);
    if (rewritten != written) return "read again it changes:\n" + written + "\n" + rewritten;
    return {};
}

class CaseTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(CaseTest, MatchesExpectation) {
    const fs::path& input = GetParam();
    fs::path expected_path = fs::path(input).replace_extension(".expected");
    bool any_ok = false, any_error = false;
    std::string text = read_file(input);
    std::string actual = describe(lex(text), options_of(text), any_ok, any_error);
    if (const char* update = std::getenv("UPDATE_EXPECTATIONS"); update && *update == '1') {
        std::ofstream(expected_path, std::ios::binary) << actual;
    }
    ASSERT_TRUE(fs::exists(expected_path)) << "no " << expected_path << "; run with UPDATE_EXPECTATIONS=1";
    EXPECT_EQ(actual, read_file(expected_path));
    bool named_fail = input.filename().string().starts_with("fail_");
    EXPECT_TRUE(any_ok || any_error) << "no #[corresponds] item in " << input;
    if (named_fail) {
        EXPECT_FALSE(any_ok) << input << " is named fail_ but expands";
    } else {
        EXPECT_FALSE(any_error) << input << " fails but is not named fail_";
    }
}

TEST_P(CaseTest, WrittenFunctionReadsBackTheSame) {
    std::string text = read_file(GetParam());
    LexResult lexed = lex(text);
    if (!lexed.ok()) GTEST_SKIP() << "a lexer case";
    const ReadOptions options = options_of(text);
    for (const Expansion& expansion : expand_items(lexed.source, options)) {
        if (!expansion.ok()) continue;
        EXPECT_EQ(round_trip_fault(expansion, options), "") << GetParam() << " line " << expansion.line;
    }
}

std::string case_name(const ::testing::TestParamInfo<fs::path>& info) {
    std::string name = fs::relative(info.param, CASES_DIR).replace_extension().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseTest, ::testing::ValuesIn(case_files()), case_name);

}  // namespace
}  // namespace corresponds::standalone
