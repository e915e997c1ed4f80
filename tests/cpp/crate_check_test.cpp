// The crate walk as a library: what goes to the results and what to the
// problems, the counts, one item's results, and coverage.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "standalone/crate_output.hpp"
#include "standalone/suggest.hpp"

namespace corresponds::standalone {
namespace {

namespace fs = std::filesystem;

class CrateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name in the path keeps tests apart when they run at the same time in separate
        // processes.
        root_ = fs::temp_directory_path() /
                ("crate_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed before `TearDown` may have left files here, and a stale module
        // would change the counts.
        fs::remove_all(root_);
        fs::create_directories(root_ / "src");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // check reads it. It creates no directories: a name with a subdirectory needs that directory
    // made first.
    void write(const std::string& name, const std::string& text) { std::ofstream(root_ / "src" / name) << text; }

    CrateCheckResult check(const CrateCheckOptions& options, Format format = Format::Text) {
        results_ = Output();
        problems_ = Output();
        return check_crate(root_ / "src/lib.rs", options, format, results_, problems_);
    }

    fs::path root_;
    Output results_, problems_;
};

TEST_F(CrateCheck, ResultsAndProblemsApartWithCounts) {
    write("lib.rs",
          "mod a;\nmod missing;\n#[corresponds(strlen)] fn f() {}\n"
          "#[corresponds(type)] fn g() {}\n");
    write("a.rs", "pub struct S;\nimpl S { #[corresponds(memcpy)] #[corresponds(memmove)] fn copy() {} }\n");
    const CrateCheckResult result = check(CrateCheckOptions{}, Format::List);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.root_error);
    EXPECT_EQ(result.files, 2u);
    EXPECT_EQ(result.bindings, 4u);  // strlen, type (failed), memcpy, memmove
    EXPECT_EQ(result.errors, 2u);    // the keyword, the missing module
    const std::string lib = (root_ / "src/lib.rs").generic_string(), a = (root_ / "src/a.rs").generic_string();
    EXPECT_EQ(results_.text(), lib + ":3: f -> strlen\n" + a + ":2: a::S::copy -> memcpy\n" + a +
                                   ":2: a::S::copy -> memmove\n");
    EXPECT_NE(problems_.text().find(lib + ":4:15: error: expected identifier"), std::string::npos) << problems_.text();
    EXPECT_NE(problems_.text().find("file not found for module `missing`"), std::string::npos) << problems_.text();
    EXPECT_EQ(problems_.text().find(" -> "), std::string::npos) << problems_.text();
}

TEST_F(CrateCheck, SymbolsAndCoverage) {
    write("lib.rs",
          "#[corresponds(strlen)] fn f() {}\n#[corresponds(_private)] fn g() {}\n#[corresponds(nope)] fn h() {}\n");
    size_t bad_line = 0;
    std::optional<SymbolList> symbols = SymbolList::parse("strlen\n_private\n_other\nfree\n", bad_line);
    ASSERT_TRUE(symbols);
    CrateCheckOptions options;
    options.symbols = &*symbols;
    const CrateCheckResult result = check(options, Format::Json);
    EXPECT_EQ(result.errors, 1u);
    EXPECT_NE(problems_.text().find("\"symbol_error\""), std::string::npos);
    Output all, public_only;
    write_coverage(all, Format::Text, *symbols, true);
    write_coverage(public_only, Format::Text, *symbols, false);
    EXPECT_EQ(all.text(), "_other\nfree\nbound: 2 of the library's 4 functions\n");
    EXPECT_EQ(public_only.text(), "free\nbound: 1 of the library's 2 functions\n");
}

TEST_F(CrateCheck, RawNamesChoicesAndNotes) {
    write("lib.rs",
          "mod r#async;\n"
          "mod outer { pub mod r#box { mod leaf; } }\n"
          "#[cfg(a)] mod twice;\n#[cfg(not(a))] mod twice;\n"
          "m! { $x mod hidden; }\n");
    fs::create_directories(root_ / "src/async");
    fs::create_directories(root_ / "src/outer/box");
    write("async.rs", "mod inner;\n");
    write("async/inner.rs", "#[corresponds(aio_read)] fn read() {}\n");
    write("outer/box/leaf.rs", "#[corresponds(malloc)] fn new() {}\n");
    write("twice.rs", "#[corresponds(free)] fn once() {}\n");
    const CrateCheckResult result = check(CrateCheckOptions{}, Format::List);
    EXPECT_TRUE(result.ok()) << problems_.text();
    EXPECT_EQ(result.files, 5u);  // the file chosen twice is read once
    EXPECT_EQ(result.bindings, 3u);
    EXPECT_EQ(result.notes, 1u);
    const std::string src = (root_ / "src").generic_string();
    EXPECT_EQ(results_.text(), src + "/async/inner.rs:1: r#async::inner::read -> aio_read\n" + src +
                                   "/outer/box/leaf.rs:1: outer::r#box::leaf::new -> malloc\n" + src +
                                   "/twice.rs:1: twice::once -> free\n");
    EXPECT_EQ(problems_.text(), src + "/lib.rs:5:1: note: `m!` is not expanded without a compiler: the module `hidden` "
                                      "declared in it is not read\n");
}

// The modules a macro call's body declares are looked for as if the call
// were not there, from a non-mod-rs file too; the errors in their files
// count, a missing file is a note (the macro may drop the declaration), and
// the bindings written in the body are marked.
TEST_F(CrateCheck, ModulesDeclaredInMacroCalls) {
    write("lib.rs",
          "macro_rules! cfg_fs { ($($item:item)*) => { $( #[cfg(feature = \"fs\")] $item )* } }\n"
          "cfg_fs! { pub mod fs; mod a; }\n"
          "cfg_fs! { #[corresponds(getpid)] pub fn pid() {} }\n"
          "cfg_fs! { mod gone; }\n");
    fs::create_directories(root_ / "src/fs");
    fs::create_directories(root_ / "src/a");
    write("fs/mod.rs", "mod file;\n");
    write("fs/file.rs", "#[corresponds(type)] pub fn bad() {}\n#[corresponds(open)] pub fn open() {}\n");
    write("a.rs", "nested! { mod b; }\n");
    write("a/b.rs", "#[corresponds(read)] fn read() {}\n");
    const CrateCheckResult result = check(CrateCheckOptions{}, Format::List);
    EXPECT_EQ(result.files, 5u);
    EXPECT_EQ(result.errors, 1u);  // the keyword
    EXPECT_EQ(result.notes, 1u);   // the missing module
    const std::string src = (root_ / "src").generic_string();
    EXPECT_EQ(results_.text(), src + "/lib.rs:3: pid -> getpid [in cfg_fs!]\n" + src +
                                   "/fs/file.rs:2: fs::file::open -> open\n" + src + "/a/b.rs:1: a::b::read -> read\n");
    EXPECT_NE(problems_.text().find(src + "/fs/file.rs:1:15: error: expected identifier, found keyword `type`"),
              std::string::npos)
        << problems_.text();
    EXPECT_NE(problems_.text().find(src + "/lib.rs:4:11: note: file not found for module `gone`"), std::string::npos)
        << problems_.text();
}

// A message's values go in as they are, even where they hold the `{}` that
// marks where a value goes in the message's text.
TEST_F(CrateCheck, PathsThatHoldBracesAreNamedWhole) {
    const fs::path src = root_ / "{}" / "x{}{}";
    fs::create_directories(src / "twice");
    std::ofstream(src / "lib.rs") << "mod gone;\nmod twice;\n";
    std::ofstream(src / "twice.rs") << "";
    std::ofstream(src / "twice/mod.rs") << "";
    const CrateCheckResult result = check_crate(src / "lib.rs", CrateCheckOptions{}, Format::List, results_, problems_);
    EXPECT_EQ(result.errors, 2u);
    const std::string dir = src.generic_string();
    EXPECT_EQ(problems_.text(), dir + "/lib.rs:1:1: error: file not found for module `gone`; create file \"" + dir +
                                    "/gone.rs\" or \"" + dir + "/gone/mod.rs\"\n" + dir +
                                    "/lib.rs:2:1: error: file for module `twice` found at both \"" + dir +
                                    "/twice.rs\" and \"" + dir + "/twice/mod.rs\"\n");
}

TEST_F(CrateCheck, UnreadableRootIsReportedApart) {
    const CrateCheckResult result =
        check_crate(root_ / "src/absent.rs", CrateCheckOptions{}, Format::Text, results_, problems_);
    ASSERT_TRUE(result.root_error);
    EXPECT_EQ(*result.root_error, "No such file or directory (os error 2)");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.files, 0u);
    EXPECT_TRUE(results_.text().empty() && problems_.text().empty());
}

}  // namespace
}  // namespace corresponds::standalone

namespace corresponds::standalone {
namespace {

// Keeps what the walk hands over, and counts the tokens of the
// expansions whose tokens it asks for.
class RecordingSink final : public CrateSink, public TokenSink {
public:
    explicit RecordingSink(bool want_tokens) : want_tokens_(want_tokens) {}
    TokenSink* begin(const Place& place, const Expansion& expansion) override {
        begun.push_back(listed_path(place, expansion));
        return want_tokens_ ? this : nullptr;
    }
    void end(const Place&, const Expansion& expansion) override {
        for (const Binding& binding : expansion.bindings) c_names.push_back(binding.c_name);
    }
    void problem(const Place& place, const Problem& problem) override {
        problems.push_back(problem);
        problem_files.emplace_back(place.file);
    }
    void open(const OutputToken&) override { ++tokens; }
    void leaf(const OutputToken&) override { ++tokens; }
    void close(const OutputToken&) override {}

    std::vector<std::string> begun, c_names, problem_files;
    std::vector<Problem> problems;
    size_t tokens = 0;

private:
    bool want_tokens_;
};

TEST_F(CrateCheck, TheSinkGetsStructuredFindingsWithTheirPlaces) {
    write("lib.rs",
          "mod a;\n"
          "/// Documented.\n#[corresponds(memcpy)]\n#[corresponds(memcpy)]\nfn copy() {}\n"
          "#[corresponds(memcopy)]\nfn undocumented() {}\n");
    write("a.rs",
          "/** Documented too. */\n#[corresponds(strlen)] #[corresponds(strnlen)] fn len() {}\n"
          "#[cfg_attr(docs, doc = \"Documented when built with docs.\")]\n#[corresponds(memcpy)] fn when() {}\n"
          "#[corresponds(memcpy)] #[cfg_attr(x, inline)] fn not_documented() {}\n");
    size_t bad_line = 0;
    std::optional<SymbolList> symbols = SymbolList::parse("memcpy\nstrlen\nstrnlen\n", bad_line);
    ASSERT_TRUE(symbols);
    CrateCheckOptions options;
    options.symbols = &*symbols;
    options.warn_duplicates = true;
    options.warn_missing_docs = true;
    RecordingSink sink(false);
    const CrateCheckResult result = check_crate(root_ / "src/lib.rs", options, sink);
    EXPECT_EQ(sink.begun, (std::vector<std::string>{"copy", "undocumented", "a::len", "a::when", "a::not_documented"}));
    EXPECT_EQ(sink.c_names,
              (std::vector<std::string>{"memcpy", "memcpy", "memcopy", "strlen", "strnlen", "memcpy", "memcpy"}));
    EXPECT_EQ(sink.tokens, 0u) << "tokens are made only when asked for";
    const struct {
        ProblemKind kind;
        Severity severity;
        uint32_t line, column, end_column;
        const char* suggestion;
    } expected[] = {
        {ProblemKind::DuplicateAttribute, Severity::Warning, 4, 1, 23, ""},  // the second, whole attribute
        {ProblemKind::Symbol, Severity::Error, 6, 15, 22, "memcpy"},         // at the C name
        {ProblemKind::MissingDocs, Severity::Warning, 6, 1, 24, ""},
        {ProblemKind::MissingDocs, Severity::Warning, 5, 1, 23, ""},  // in a.rs
    };
    ASSERT_EQ(sink.problems.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Problem& problem = sink.problems[i];
        EXPECT_EQ(problem.kind, expected[i].kind) << i;
        EXPECT_EQ(problem.severity, expected[i].severity) << i;
        EXPECT_EQ((std::array{problem.at.line, problem.at.column, problem.at.end_line, problem.at.end_column}),
                  (std::array{expected[i].line, expected[i].column, expected[i].line, expected[i].end_column}))
            << i << ": " << problem.message;
        EXPECT_EQ(problem.suggestion, expected[i].suggestion) << i;
        EXPECT_EQ(sink.problem_files[i], (root_ / (i < 3 ? "src/lib.rs" : "src/a.rs")).generic_string()) << i;
    }
    EXPECT_EQ(result.errors, 1u);  // warnings counted apart
    EXPECT_EQ(result.warnings, 3u);
    EXPECT_EQ(result.bindings, 7u);

    // Without the warnings asked for, none; with tokens asked for, they come.
    RecordingSink quiet(true);
    options.warn_duplicates = options.warn_missing_docs = false;
    const CrateCheckResult plain = check_crate(root_ / "src/lib.rs", options, quiet);
    EXPECT_EQ(plain.warnings, 0u);
    ASSERT_EQ(quiet.problems.size(), 1u);
    EXPECT_EQ(quiet.problems[0].kind, ProblemKind::Symbol);
    EXPECT_GT(quiet.tokens, 0u);
}

// The expansions and problems as they come, in one sequence.
class EventSink final : public CrateSink {
public:
    TokenSink* begin(const Place& place, const Expansion& expansion) override {
        events.push_back(listed_path(place, expansion));
        texts += place.text ? "+" : "-";
        return nullptr;
    }
    void end(const Place&, const Expansion&) override {}
    void problem(const Place& place, const Problem& problem) override {
        events.push_back(fs::path(place.file).filename().generic_string() + ":" + std::to_string(problem.at.line) +
                         ": " + problem.message.substr(0, problem.message.find(';')));
        texts += place.text ? "+" : "-";
    }
    std::vector<std::string> events;
    std::string texts;  // for each event, whether its file's text came with it
};

// A file whose attributes take a name from a file read after it waits for
// every file's imports, and the files after it with it: the results and
// problems still come file by file, in the order the walk reads them.
TEST_F(CrateCheck, NamesFromFilesReadLaterInTheWalksOrder) {
    write("lib.rs", "mod a;\nmod b;\nmod c;\n#[corresponds(getpid)] fn first() {}\n");
    write("a.rs", "use crate::b::man;\nmod missing;\n#[man(strlen)] pub fn f() {}\nm! { $x #[man(x)] fn h() {} }\n");
    write("b.rs", "pub use corresponds::corresponds as man;\n#[man(abs)] pub fn g() {}\nmod gone;\n");
    EventSink sink;
    CrateCheckOptions options;
    options.hand_texts = true;  // kept while the file waits
    const CrateCheckResult result = check_crate(root_ / "src/lib.rs", options, sink);
    const std::vector<std::string> expected{
        "first",
        "lib.rs:3: file not found for module `c`",
        "a::f",
        "a.rs:4: `m!` is not expanded without a compiler: the bindings in it are not checked",  // by `man`, from b.rs
        "a.rs:2: file not found for module `missing`",
        "b::g",
        "b.rs:3: file not found for module `gone`",
    };
    EXPECT_EQ(sink.events, expected);
    EXPECT_EQ(sink.texts, "+++++++");
    EXPECT_EQ(result.bindings, 3u);
    EXPECT_EQ(result.errors, 3u);
    EXPECT_EQ(result.notes, 1u);
}

// Names that come down a chain of globs deeper than the walk asks about
// while it reads (the file then waits): still each module's, at the end.
TEST_F(CrateCheck, NamesDownADeepChainOfGlobs) {
    constexpr int depth = 1000;
    std::string lib = "mod names;\n";
    for (int i = 0; i < depth; ++i) lib += "pub mod m { pub use super::*; ";
    lib += "#[man(strlen)] pub fn f() {} #[test] fn t() {}";
    for (int i = 0; i < depth; ++i) lib += " }";
    write("lib.rs", lib + "\npub use names::*;\n");
    write("names.rs", "pub use corresponds::corresponds as man;\n");
    EventSink sink;
    const CrateCheckResult result = check_crate(root_ / "src/lib.rs", CrateCheckOptions{}, sink);
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].size(), 3 * depth + 1);  // m::m::…::f
    EXPECT_EQ(result.bindings, 1u);
    EXPECT_EQ(result.errors, 0u);
}

TEST(Suggestion, TheNearestNameAsRustcChoosesIt) {
    const std::vector<std::string> names = {"memcpy", "memmove", "strlen", "Strlen2", "wcslen", "abs"};
    const struct {
        const char* name;
        const char* suggested;  // "" for none
    } cases[] = {
        {"memcopy", "memcpy"},  // one edit
        {"memove", "memmove"},
        {"STRLEN", "strlen"},   // case alone, before any distance
        {"wcsln", "wcslen"},
        {"strlen2", "Strlen2"},
        {"abz", "abs"},         // a short name: one edit still
        {"xyzzy", ""},          // nothing near
        {"mem", ""},            // more edits than a third of the name
        {"memcpy", ""},         // the name itself is there
    };
    for (const auto& c : cases) {
        EXPECT_EQ(closest_name(c.name, names).value_or(""), c.suggested) << c.name;
    }
    EXPECT_EQ(edit_distance("kitten", "sitting"), 3u);
    EXPECT_EQ(edit_distance("", "abc"), 3u);
    EXPECT_EQ(edit_distance("flaw", "lawn"), 2u);
}

}  // namespace
}  // namespace corresponds::standalone

namespace corresponds::standalone {
namespace {

TEST_F(CrateCheck, FilesThatAreNotUtf8AtThePlaceRustcNames) {
    // A module and an included file: at the item that names them, with a
    // note at the byte in their own file; neither counts as read.
    write("lib.rs", "mod a;\ninclude!(\"b.rs\");\n#[corresponds(x)] fn f() {}\n");
    write("a.rs", "fn g() {}\n\t// \xFF\n");
    write("b.rs", "\xC3(");
    RecordingSink sink(false);
    const CrateCheckResult result = check_crate(root_ / "src/lib.rs", CrateCheckOptions{}, sink);
    EXPECT_EQ(result.files, 1u);
    EXPECT_EQ(result.errors, 2u);
    EXPECT_EQ(sink.c_names, std::vector<std::string>{"x"});
    ASSERT_EQ(sink.problems.size(), 2u);
    const std::string lib = (root_ / "src/lib.rs").generic_string();
    const struct {
        const char* file;
        uint32_t line;
        const char* note;
        uint32_t note_line, note_column;
    } expected[] = {
        {"a.rs", 1, "byte `255` is not valid utf-8", 2, 5},
        {"b.rs", 2, "byte `195` is not valid utf-8", 1, 1},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Problem& problem = sink.problems[i];
        const std::string file = (root_ / "src" / expected[i].file).generic_string();
        EXPECT_EQ(problem.kind, ProblemKind::Module);
        EXPECT_EQ(problem.message, "couldn't read `" + file + "`: stream did not contain valid UTF-8");
        EXPECT_EQ(sink.problem_files[i], lib);
        EXPECT_EQ((std::array{problem.at.line, problem.at.column}), (std::array{expected[i].line, 1u}));
        EXPECT_EQ(problem.detail.label, "");
        EXPECT_EQ(problem.detail.note, expected[i].note);
        EXPECT_EQ(problem.detail.note_file, file);
        ASSERT_TRUE(problem.detail.note_at);
        EXPECT_EQ((std::array{problem.detail.note_at->line, problem.detail.note_at->column}),
                  (std::array{expected[i].note_line, expected[i].note_column}));
    }

    // The root: at its byte with a label, or at its very start with a note
    // and no span; nothing of it is read.
    for (const bool at_start : {false, true}) {
        write("lib.rs", at_start ? "\xEF\xBB\xBF\xFE mod a;" : "mod a;\n// \xFE\n");
        RecordingSink root(false);
        const CrateCheckResult checked = check_crate(root_ / "src/lib.rs", CrateCheckOptions{}, root);
        EXPECT_EQ((std::array{checked.files, checked.errors}), (std::array<size_t, 2>{0, 1}));
        ASSERT_EQ(root.problems.size(), 1u);
        const Problem& problem = root.problems[0];
        EXPECT_EQ(problem.kind, ProblemKind::Lex);
        EXPECT_EQ(problem.message, "couldn't read `" + lib + "`: stream did not contain valid UTF-8");
        EXPECT_EQ((std::array{problem.at.line, problem.at.column}),
                  (at_start ? std::array{1u, 1u} : std::array{2u, 4u}));
        EXPECT_EQ(problem.detail.label, at_start ? "" : "byte `254` is not valid utf-8");
        EXPECT_EQ(problem.detail.note, at_start ? "invalid utf-8 at byte `3`" : "");
        EXPECT_FALSE(problem.detail.note_at);
    }
}

}  // namespace
}  // namespace corresponds::standalone
