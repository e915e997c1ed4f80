// The crate walk as a library: what goes to the results and what to the
// problems, the counts, one item's results, and coverage.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "standalone/crate_check.hpp"

namespace corresponds::standalone {
namespace {

namespace fs = std::filesystem;

class CrateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("crate_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "src");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& name, const std::string& text) { std::ofstream(root_ / "src" / name) << text; }

    CrateCheckResult check(const CrateCheckOptions& options) {
        results_ = Output();
        problems_ = Output();
        return check_crate(root_ / "src/lib.rs", options, results_, problems_);
    }

    fs::path root_;
    Output results_, problems_;
};

TEST_F(CrateCheck, ResultsAndProblemsApartWithCounts) {
    write("lib.rs",
          "mod a;\nmod missing;\n#[corresponds(strlen)] fn f() {}\n"
          "#[corresponds(type)] fn g() {}\n");
    write("a.rs", "pub struct S;\nimpl S { #[corresponds(memcpy)] #[corresponds(memmove)] fn copy() {} }\n");
    CrateCheckOptions options;
    options.format = Format::List;
    const CrateCheckResult result = check(options);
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

TEST_F(CrateCheck, OnlyTheItemAskedForIsWritten) {
    write("lib.rs", "mod a;\n#[corresponds(strlen)] fn f() {}\n#[corresponds(type)] fn g() {}\n");
    write("a.rs", "pub struct S;\nimpl S { #[corresponds(memcpy)] fn copy() {} }\n");
    CrateCheckOptions options;
    options.only_path = "a::S::copy";
    const CrateCheckResult result = check(options);
    EXPECT_EQ(result.bindings, 3u);
    EXPECT_NE(results_.text().find("memcpy"), std::string::npos);
    EXPECT_EQ(results_.text().find("strlen"), std::string::npos);
    EXPECT_EQ(results_.text().find('\n'), results_.text().size() - 1) << "one expansion: " << results_.text();
    EXPECT_NE(problems_.text().find("keyword `type`"), std::string::npos) << "errors are written whatever is asked";
}

TEST_F(CrateCheck, SymbolsAndCoverage) {
    write("lib.rs", "#[corresponds(strlen)] fn f() {}\n#[corresponds(_private)] fn g() {}\n#[corresponds(nope)] fn h() {}\n");
    size_t bad_line = 0;
    std::optional<SymbolList> symbols = SymbolList::parse("strlen\n_private\n_other\nfree\n", bad_line);
    ASSERT_TRUE(symbols);
    CrateCheckOptions options;
    options.format = Format::Json;
    options.symbols = &*symbols;
    const CrateCheckResult result = check(options);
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
    CrateCheckOptions options;
    options.format = Format::List;
    const CrateCheckResult result = check(options);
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
    CrateCheckOptions options;
    options.format = Format::List;
    const CrateCheckResult result = check(options);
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

TEST_F(CrateCheck, UnreadableRootIsReportedApart) {
    const CrateCheckResult result = check_crate(root_ / "src/absent.rs", CrateCheckOptions{}, results_, problems_);
    ASSERT_TRUE(result.root_error);
    EXPECT_EQ(*result.root_error, "No such file or directory (os error 2)");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.files, 0u);
    EXPECT_TRUE(results_.text().empty() && problems_.text().empty());
}

}  // namespace
}  // namespace corresponds::standalone
