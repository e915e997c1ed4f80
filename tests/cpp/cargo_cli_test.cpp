// The cargo subcommand's parts: the JSON reader for cargo's output, the
// workspace's targets from `cargo metadata`, the packages and targets chosen
// as cargo chooses them, errors rendered (and painted) as rustc renders
// them, listing lines, options, programs started without a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cli/cargo.hpp"
#include "cli/commands.hpp"
#include "cli/console.hpp"
#include "cli/expand_output.hpp"
#include "cli/json.hpp"
#include "cli/layout.hpp"
#include "cli/library_symbols.hpp"
#include "cli/metadata.hpp"
#include "cli/options.hpp"
#include "cli/process.hpp"
#include "cli/report.hpp"
#include "cli/selection.hpp"
#include "cli/snippet.hpp"
#include "standalone/crate_check.hpp"
#include "standalone/expansion.hpp"
#include "standalone/lexer.hpp"
#include "standalone/paths.hpp"
#include "standalone/render.hpp"
#include "standalone/view.hpp"

#ifndef _WIN32
#include <signal.h>
#endif

namespace corresponds::cli {
namespace {

// Gives the tests below their JSON values. Malformed text marks the test as failed, with the
// message and offset, and yields a default value: googletest's ASSERT macros cannot be used in a
// function that returns something.
JsonValue parsed(std::string_view text) {
    JsonError error;
    std::optional<JsonValue> value = parse_json(text, error);
    EXPECT_TRUE(value) << text << ": " << error.message << " at " << error.offset;
    return value ? std::move(*value) : JsonValue();
}

TEST(Json, ValuesOfEveryKind) {
    // The blanks around the object and the member `a` given twice are part of the test.
    const JsonValue value = parsed(R"( {"a": [1, -2.5e+3, 0, true, false, null], "b": {"c": "d"}, "a": "last"} )");
    ASSERT_TRUE(value.is(JsonValue::Kind::Object));
    ASSERT_NE(value.string_at("a"), nullptr);
    EXPECT_EQ(*value.string_at("a"), "last");  // the last member of a name wins
    // items() of an object holds its values in the order written, repeated names included. Index 0
    // is therefore the first `a`, the array, although a lookup by name gives the later string.
    const JsonValue& array = value.items()[0];
    ASSERT_EQ(array.items().size(), 6u);
    // A number keeps the text it was written in, sign and exponent included, so nothing is lost to
    // a conversion.
    EXPECT_EQ(array.items()[1].text(), "-2.5e+3");
    EXPECT_TRUE(array.items()[3].as_bool());
    EXPECT_FALSE(array.items()[4].as_bool());
    EXPECT_TRUE(array.items()[5].is(JsonValue::Kind::Null));
    EXPECT_EQ(*value.find("b")->string_at("c"), "d");
    EXPECT_EQ(value.find("missing"), nullptr);
    EXPECT_EQ(array.find("a"), nullptr);  // no object
    EXPECT_TRUE(parsed("[]").items().empty());
    EXPECT_TRUE(parsed("{}").keys().empty());
}

TEST(Json, StringEscapes) {
    const struct {
        const char* json;
        std::string value;
    } cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u00e9\u65e5")", "\xC3\xA9\xE6\x97\xA5"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a surrogate pair
        {R"("\ud83d")", "\xEF\xBF\xBD"},            // a lone surrogate
        {R"("\udc00x")", "\xEF\xBF\xBDx"},
        {"\"日本\"", "日本"},
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.json).text(), c.value) << c.json;
}

TEST(Json, MalformedInputIsAnErrorAtItsPlace) {
    const struct {
        std::string json;
        size_t offset;
    } cases[] = {
        {"", 0},       {"{", 1},       {"[1,]", 3},      {"[1 2]", 3}, {"{\"a\" 1}", 5}, {"{1: 2}", 1},
        {"\"open", 5}, {"\"\\x\"", 3}, {"\"\\u12\"", 3}, {"01", 1},    {"1.", 2},        {"-", 1},
        {"1e", 2},     {"tru", 0},     {"nul", 0},       {"[] []", 3}, {"\"a\nb\"", 3},
    };
    for (const auto& c : cases) {
        JsonError error;
        EXPECT_FALSE(parse_json(c.json, error)) << c.json;
        EXPECT_EQ(error.offset, c.offset) << c.json << ": " << error.message;
        EXPECT_FALSE(error.message.empty());
    }
}

TEST(Json, DeepNestingIsAnErrorNotARecursion) {
    // A parser that calls itself for each bracket without a bound would run out of stack on 100000
    // of them. This one must stop with a message of its own.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    JsonError error;
    EXPECT_FALSE(parse_json(deep, error));
    EXPECT_EQ(error.message, "values nested too deeply");
    // One level less than the constant must still parse. What happens at exactly kMaxJsonDepth is
    // left open by this test.
    const std::string allowed = std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']');
    EXPECT_TRUE(parse_json(allowed, error));
}

// The shape `cargo metadata --no-deps --format-version 1` prints, cut down.
constexpr const char* kMetadata = R"({
  "packages": [
    {"name": "app", "version": "0.1.0", "id": "path+file:///w/app#0.1.0", "manifest_path": "/w/app/Cargo.toml", "targets": [
      {"kind": ["lib"], "crate_types": ["lib"], "name": "app", "src_path": "/w/app/src/lib.rs", "edition": "2021"},
      {"kind": ["bin"], "name": "app", "src_path": "/w/app/src/main.rs", "edition": "2021"},
      {"kind": ["bin"], "name": "tool", "src_path": "/w/app/src/bin/tool.rs", "edition": "2021"},
      {"kind": ["example"], "name": "demo", "src_path": "/w/app/examples/demo.rs", "edition": "2021"},
      {"kind": ["test"], "name": "it", "src_path": "/w/app/tests/it.rs", "edition": "2021"},
      {"kind": ["bench"], "name": "speed", "src_path": "/w/app/benches/speed.rs", "edition": "2021"},
      {"kind": ["custom-build"], "name": "build-script-build", "src_path": "/w/app/build.rs", "edition": "2021"}
    ]},
    {"name": "old", "version": "1.2.3-rc.1", "id": "path+file:///w/old#1.2.3-rc.1", "manifest_path": "/w/old/Cargo.toml", "targets": [
      {"kind": ["cdylib", "rlib"], "name": "old", "src_path": "/w/old/src/lib.rs", "edition": "2015", "test": false}
    ]},
    {"name": "mac", "version": "0.3.0", "id": "path+file:///w/macros#mac@0.3.0", "manifest_path": "/w/mac/Cargo.toml", "targets": [
      {"kind": ["proc-macro"], "name": "mac", "src_path": "/w/mac/src/lib.rs"}
    ]},
    {"name": "tools", "version": "0.1.0+build.7", "id": "path+file:///w/tools#0.1.0+build.7", "manifest_path": "/w/tools/Cargo.toml", "targets": [
      {"kind": ["bin"], "name": "tools", "src_path": "/w/tools/src/main.rs", "edition": "2021"},
      {"kind": ["bin"], "name": "fmt", "src_path": "/w/tools/src/bin/fmt.rs", "edition": "2021"}
    ]},
    {"name": "outsider", "id": "registry+x#outsider@1.0.0", "manifest_path": "/r/Cargo.toml", "targets": []}
  ],
  "workspace_members": ["path+file:///w/app#0.1.0", "path+file:///w/old#1.2.3-rc.1", "path+file:///w/macros#mac@0.3.0",
                        "path+file:///w/tools#0.1.0+build.7"],
  "workspace_default_members": ["path+file:///w/old#1.2.3-rc.1"],
  "workspace_root": "/w",
  "version": 1
})";

// Reads kMetadata anew for each caller, so a test may alter its copy, as the one that resets
// default_member_ids does. On a failed read the test is marked and an empty workspace returned.
Workspace workspace() {
    std::string error;
    std::optional<Workspace> read = read_metadata(parsed(kMetadata), error);
    EXPECT_TRUE(read) << error;
    return read ? std::move(*read) : Workspace{};
}

TEST(Metadata, MembersAndTheirTargetsWithoutBuildScripts) {
    const Workspace read = workspace();
    EXPECT_EQ(read.root, "/w");
    // Five packages are described, but the id of `outsider` is not among workspace_members. It has
    // no version either, and the read succeeds all the same.
    ASSERT_EQ(read.members.size(), 4u);  // the package outside the members left out
    const Package& app = read.members[0];
    EXPECT_EQ(app.name, "app");
    // The package lists seven targets; the one of kind `custom-build` is dropped, and the others
    // keep their order.
    ASSERT_EQ(app.targets.size(), 6u);
    const TargetKind kinds[] = {TargetKind::Lib,     TargetKind::Bin,  TargetKind::Bin,
                                TargetKind::Example, TargetKind::Test, TargetKind::Bench};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(app.targets[i].kind, kinds[i]) << i;
    EXPECT_EQ(app.targets[2].src_path, "/w/app/src/bin/tool.rs");
    const Target& old = read.members[1].targets[0];
    EXPECT_EQ(old.kind, TargetKind::Lib);  // cdylib and rlib are library kinds
    EXPECT_EQ(old.parsed_edition, standalone::Edition::Rust2015);
    const Target& mac = read.members[2].targets[0];
    EXPECT_EQ(mac.kind, TargetKind::Lib);
    // `kind` folds cdylib, rlib and proc-macro into Lib, while `kinds` keeps the words that cargo
    // gave.
    EXPECT_EQ(mac.kinds, std::vector<std::string>{"proc-macro"});
    EXPECT_EQ(mac.edition, "2015");  // cargo's default when none is given
    EXPECT_EQ(read.members[1].version, "1.2.3-rc.1");
    // The field is an optional, so this comparison also fails if no default members were read.
    EXPECT_EQ(read.default_member_ids, std::vector<std::string>{"path+file:///w/old#1.2.3-rc.1"});
}

// Each row breaks one thing and is matched by the start of its message. In the second and third
// rows the package is no member of the workspace, yet a gap in its description is still an error.
// In the last row everything is present, but the edition is one that is not known.
TEST(Metadata, MalformedMetadataIsAnError) {
    const struct {
        const char* json;
        const char* error_start;
    } cases[] = {
        {R"({"packages": []})", "`cargo metadata` printed no workspace"},
        {R"({"packages": [{"name": "a"}], "workspace_members": [], "workspace_root": "/"})",
         "`cargo metadata` describes a package without"},
        {R"({"packages": [{"name": "a", "id": "a", "manifest_path": "/", "targets": [{"name": "a"}]}],
             "workspace_members": [], "workspace_root": "/"})",
         "`cargo metadata` describes a target without its name, kind or root in package `a`"},
        {R"({"packages": [{"name": "a", "id": "a", "manifest_path": "/", "targets": [
               {"kind": ["lib"], "name": "a", "src_path": "/a.rs", "edition": "2031"}]}],
             "workspace_members": ["a"], "workspace_root": "/"})",
         "unknown edition `2031` of target `a` in package `a`"},
    };
    // Each text is valid JSON, which `parsed` checks on the way, so a refusal comes from
    // read_metadata and not from the parser.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(read_metadata(parsed(c.json), error)) << c.json;
        EXPECT_TRUE(error.starts_with(c.error_start)) << error;
    }
}

// Writes each target as package/kind/name, in the order of the selection. Comparing these lists
// checks the choice and its order at once, and a failure prints readable names in place of
// pointers.
std::vector<std::string> names(const std::vector<SelectedTarget>& targets) {
    std::vector<std::string> out;
    for (const SelectedTarget& selected : targets) {
        out.push_back(selected.package->name + "/" + std::string(kind_name(selected.target->kind)) + "/" +
                      selected.target->name);
    }
    return out;
}

// The packages and target filters of a command line, as parse_options reads them.
struct Choice {
    PackageChoice packages;
    TargetFilter filter;
};

// Goes through the real option parser, so the tables below can be written as command lines. The
// arguments start at the options, without a command word.
Choice choice_of(std::vector<std::string> args) {
    std::string error;
    std::optional<Options> options = parse_options(args, error);
    EXPECT_TRUE(options) << error;
    return options ? Choice{options->packages, options->filter} : Choice{};
}

// `error` is filled by select_targets alone. A command line that the parser itself refuses fails
// the test in choice_of, so the error tables below cover refusals by the selection and not usage
// errors.
std::optional<Selection> selected(const Workspace& workspace, std::vector<std::string> args, std::string& error) {
    const Choice choice = choice_of(std::move(args));
    return select_targets(workspace, choice.packages, choice.filter, error);
}

// The members in the workspace's order, each with its targets in the order of its manifest data.
// The build script of `app` is missing because reading the metadata drops it.
const std::vector<std::string> kEveryTarget = {
    "app/lib/app", "app/bin/app", "app/bin/tool",   "app/example/demo", "app/test/it",
    "app/bench/speed", "old/lib/old", "mac/lib/mac", "tools/bin/tools",  "tools/bin/fmt"};

TEST(Selection, PackagesAndFiltersChooseTargets) {
    const Workspace read = workspace();
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> expected;
    } cases[] = {
        // cargo's default members: here the one cargo names.
        {{}, {"old/lib/old"}},
        {{"--workspace"}, kEveryTarget},
        {{"--all"}, kEveryTarget},
        {{"--workspace", "--exclude", "app", "--exclude=o*"}, {"mac/lib/mac", "tools/bin/tools", "tools/bin/fmt"}},
        {{"-p", "mac", "-p", "old"}, {"old/lib/old", "mac/lib/mac"}},  // in the workspace's order
        {{"-p", "old@1.2.3-rc.1"}, {"old/lib/old"}},
        {{"-p", "tools@0.1.0", "-p", "tools@0.1"}, {"tools/bin/tools", "tools/bin/fmt"}},  // a build is not named
        {{"-p", "tools@0.1.0+build.7"}, {"tools/bin/tools", "tools/bin/fmt"}},
        {{"-p", "app@0"}, {"app/lib/app", "app/bin/app", "app/bin/tool", "app/example/demo", "app/test/it",
                           "app/bench/speed"}},
        {{"-p", "app@0.1", "-p", "mac@0.3.0"},
         {"app/lib/app", "app/bin/app", "app/bin/tool", "app/example/demo", "app/test/it", "app/bench/speed",
          "mac/lib/mac"}},
        {{"-p", "mac:0.3.0"}, {"mac/lib/mac"}},
        {{"-p", "[am]?[cp]"},
         {"app/lib/app", "app/bin/app", "app/bin/tool", "app/example/demo", "app/test/it", "app/bench/speed",
          "mac/lib/mac"}},
        {{"-p", "path+file:///w/macros#mac@0.3.0"}, {"mac/lib/mac"}},
        {{"-p", "file:///w/macros#mac"}, {"mac/lib/mac"}},
        {{"-p", "file:///w/old#1.2.3-rc.1"}, {"old/lib/old"}},
        {{"-p", "path+file:///w/tools#tools@0.1"}, {"tools/bin/tools", "tools/bin/fmt"}},
        {{"--workspace", "-p", "old"}, kEveryTarget},  // cargo lets --workspace win
        {{"--workspace", "--lib"}, {"app/lib/app", "old/lib/old", "mac/lib/mac"}},
        {{"-p", "app", "--bins"}, {"app/bin/app", "app/bin/tool"}},
        {{"-p", "app", "--lib", "--bin", "tool"}, {"app/lib/app", "app/bin/tool"}},
        {{"--workspace", "--examples", "--tests", "--benches"}, {"app/example/demo", "app/test/it", "app/bench/speed"}},
        {{"-p", "app", "--test", "it", "--bench=speed", "--example", "demo"},
         {"app/example/demo", "app/test/it", "app/bench/speed"}},
        {{"-p", "app", "--all-targets"},
         {"app/lib/app", "app/bin/app", "app/bin/tool", "app/example/demo", "app/test/it", "app/bench/speed"}},
        {{"-p", "old", "-p", "mac", "--lib", "--all-targets"}, {"old/lib/old", "mac/lib/mac"}},
    };
    // The rows share one workspace, which the selection must leave as it is.
    for (const auto& c : cases) {
        std::string error;
        std::optional<Selection> selection = selected(read, c.args, error);
        // Must stop the test here, since the next lines dereference the selection.
        ASSERT_TRUE(selection) << c.args.size() << ": " << error;
        EXPECT_EQ(names(selection->targets), c.expected) << (c.args.empty() ? "" : c.args.back());
        // None of these command lines names something absent, so a warning would be wrong in each
        // of them.
        EXPECT_TRUE(selection->warnings.empty());
    }
}

TEST(Selection, WithoutCargosDefaultMembersTheManifestsPackage) {
    Workspace read = workspace();
    read.default_member_ids.reset();  // a cargo before 1.71
    // Built by hand and not from a command line, as `manifest` has to name a path. It equals the
    // manifest_path of `mac`, so that package alone is chosen.
    PackageChoice packages;
    packages.manifest = "/w/mac/Cargo.toml";
    std::string error;
    std::optional<Selection> selection = select_targets(read, packages, TargetFilter{}, error);
    ASSERT_TRUE(selection) << error;
    EXPECT_EQ(names(selection->targets), std::vector<std::string>{"mac/lib/mac"});
    // No member has this manifest path. It is the root's own, and the choice widens from one
    // package to them all.
    packages.manifest = "/w/Cargo.toml";  // the workspace's root: every member
    selection = select_targets(read, packages, TargetFilter{}, error);
    ASSERT_TRUE(selection) << error;
    EXPECT_EQ(names(selection->targets), kEveryTarget);
}

// Each error in cargo's own words (cargo 1.95 on the same workspace), with
// its help.
TEST(Selection, WhatMatchesNothingIsAnErrorInCargosWords) {
    const Workspace read = workspace();
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"-p", "outsider"}, "package ID specification `outsider` did not match any packages"},
        {{"-p", "ap"}, "package ID specification `ap` did not match any packages\n\n"
                       "help: a package with a similar name exists: `app`"},
        {{"-p", "APP"}, "package ID specification `APP` did not match any packages\n\n"
                        "help: a package with a similar name exists: `app`"},
        {{"-p", "app@0.2"}, "package ID specification `app@0.2` did not match any packages\n\n"
                            "help: a package with a similar name exists: `app`"},
        {{"-p", "app@0.1.1"}, "package ID specification `app@0.1.1` did not match any packages\n"
                              "help: there are similar package ID specifications:\n\n  app@0.1.0"},
        // A prerelease is matched only by a full version that names it.
        {{"-p", "old@1.2.3"}, "package ID specification `old@1.2.3` did not match any packages\n"
                              "help: there are similar package ID specifications:\n\n  old@1.2.3-rc.1"},
        {{"-p", "tools@0.1.0+build.8"}, "package ID specification `tools@0.1.0+build.8` did not match any packages\n"
                                        "help: there are similar package ID specifications:\n\n  tools@0.1.0+build.7"},
        {{"-p", "old@1.2"}, "package ID specification `old@1.2` did not match any packages\n\n"
                            "help: a package with a similar name exists: `old`"},
        {{"-p", "old@1.2.3-rc.2"}, "package ID specification `old@1.2.3-rc.2` did not match any packages\n"
                                   "help: there are similar package ID specifications:\n\n  old@1.2.3-rc.1"},
        // An id's name is its URL's last segment unless its fragment names it.
        {{"-p", "file:///w/macros"}, "package ID specification `file:///w/macros` did not match any packages\n\n"
                                     "help: a package with a similar name exists: `mac`"},
        {{"-p", "registry+file:///w/app"}, "package ID specification `registry+file:///w/app` did not match any "
                                           "packages\nhelp: there are similar package ID specifications:\n\n  app@0.1.0"},
        {{"-p", "file:///w/app#app@0.2.0"}, "package ID specification `file:///w/app#0.2.0` did not match any "
                                            "packages\nhelp: there are similar package ID specifications:\n\n  app@0.1.0"},
        {{"-p", "nosuch", "-p", "zz*", "-p", "y?"},
         "package pattern(s) `zz*, y?` not found in workspace `/w`"},
        {{"--exclude", "app"}, "--exclude can only be used together with --workspace"},
        {{"--workspace", "--exclude", "*"}, "manifest path `/w` contains no package: The manifest is virtual, and "
                                            "the workspace has no members."},
        {{"-p", "tools", "--bins", "--lib"}, "no library targets found in package `tools`"},
        {{"--workspace", "--bin", "nosuch"}, "no bin target named `nosuch` in default-run packages\n"
                                        "help: available bin targets:\n    app\n    fmt\n    tool\n    tools"},
        {{"-p", "app", "--bin", "nosuch"}, "no bin target named `nosuch` in `app` package\n"
                                           "help: available bin targets:\n    app\n    tool"},
        {{"-p", "app", "--bin", "tol"}, "no bin target named `tol` in `app` package\n\n"
                                        "help: a target with a similar name exists: `tool`"},
        {{"-p", "old", "-p", "app", "--example", "nosuch"},
         "no example target named `nosuch` in `old`, ... packages\nhelp: available example targets:\n    demo"},
        {{"--workspace", "--test", "nosuch"}, "no test target named `nosuch` in default-run packages\n"
                                              "help: available test targets:\n    it"},
        // Another member has it.
        {{"-p", "old", "--bench", "speed"},
         "no bench target named `speed` in `old` package\nhelp: available bench in `app` package:\n    speed"},
        {{"-p", "tools", "--bin", "tool"}, "no bin target named `tool` in `tools` package\n\n"
                                           "help: a target with a similar name exists: `tools`\n"
                                           "help: available bin in `app` package:\n    tool"},
        {{"-p", ""}, "package name cannot be empty"},
        {{"-p", "@1"}, "package name cannot be empty"},
        {{"-p", "a.b"}, "invalid character `.` in package name: `a.b`, characters must be Unicode XID characters "
                        "(numbers, `-`, `_`, or most letters)"},
        {{"-p", "1x"}, "invalid character `1` in package name: `1x`, the name cannot start with a digit"},
        {{"-p", "app@"}, "expected a version like \"1.32\""},
        {{"-p", "app@v1"}, "expected a version like \"1.32\""},
        {{"-p", "app@01.0.0"}, "expected a version like \"1.32\""},
        {{"-p", "app@1.2.3.4"}, "expected a version like \"1.32\""},
        {{"-p", "app@1.x"}, "unexpected version requirement, expected a version like \"1.32\""},
        {{"-p", "app@^1"}, "unexpected version requirement, expected a version like \"1.32\""},
        {{"-p", "app@0.1-pre"}, "unexpected prerelease field, expected a version like \"1.32\""},
        {{"-p", "app@0.1+b"}, "unexpected build field, expected a version like \"1.32\""},
    };
    // A fresh string for each row, so a message cannot linger from the row before.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(selected(read, c.args, error)) << c.args.back();
        EXPECT_EQ(error, c.error) << c.args.back();
    }
}

// A general filter such as `--bins` that finds nothing is a warning, and the selection succeeds
// with no targets, whereas `--lib` without a library is an error in the test above. The library
// `old` has `test` set to false, so `--tests` finds nothing in it and warns; nothing is said of
// its benchmarks, so `--benches` stays silent.
TEST(Selection, FiltersThatKeepNothingAndUnknownExclusionsAreWarnings) {
    const Workspace read = workspace();
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> warnings;
        // How many targets remain. Excluding `old` from the ten of the workspace leaves 9, and the
        // unknown exclusions take nothing away. `--tests --test it` chooses `it` twice over but
        // lists it once.
        size_t targets;
    } cases[] = {
        {{"-p", "old", "--bins"}, {"target filter `bins` specified, but no targets matched; this is a no-op"}, 0},
        {{"-p", "old", "--examples", "--tests"},
         {"target filters `examples`, `tests` specified, but no targets matched; this is a no-op"},
         0},
        // What --tests and --benches take of a library: its own tests (`test = true`) and benchmarks.
        {{"-p", "old", "--benches"}, {}, 0},
        {{"-p", "app", "--tests", "--test", "it"}, {}, 1},
        {{"-p", "old", "--bins", "--lib"}, {}, 1},  // the library matched
        {{"--workspace", "--exclude", "nosuch", "--exclude", "q*", "--exclude", "old"},
         {"excluded package(s) `nosuch` not found in workspace `/w`",
          "excluded package pattern(s) `q*` not found in workspace `/w`"},
         9},
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<Selection> selection = selected(read, c.args, error);
        ASSERT_TRUE(selection) << error;
        EXPECT_EQ(selection->warnings, c.warnings) << c.args.back();
        EXPECT_EQ(selection->targets.size(), c.targets) << c.args.back();
    }
}

TEST(Selection, NearNamesAndGlobs) {
    // Hides the function `names` inside this test.
    const std::vector<std::string> names = {"alpha", "beta", "delta"};
    // The bound tested here is three edits, whatever the length. `alphabet` loses three letters to
    // become `alpha`, `alphabets` would lose four and finds nothing. `t` gains three to become
    // `beta`, while `x` would need four. Case does not count: `ALPHA` would otherwise be five
    // edits away.
    const struct {
        const char* name;
        std::optional<std::string> closest;
    } near[] = {
        {"alpha", "alpha"}, {"alphabet", "alpha"}, {"alphabets", std::nullopt}, {"ab", std::nullopt},
        {"elta", "delta"},  {"bet", "beta"},       {"ALPHA", "alpha"},          {"lapha", "alpha"},
        {"t", "beta"},      {"x", std::nullopt},
    };
    for (const auto& c : near) EXPECT_EQ(closest_name(c.name, names), c.closest) << c.name;
    // `a*a*a` needs three of the letter and `alpha` has two. A `?` takes exactly one character, so
    // `al?ha` does not match `alha`. A `]` directly after the opening bracket is a member of the
    // set, and a bracket that is not closed stands for itself.
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } globs[] = {
        {"a*", "alpha", true},     {"*a", "alpha", true},    {"*", "", true},          {"a*a*a", "alpha", false},
        {"al?ha", "alpha", true},  {"al?ha", "alha", false}, {"[ab]eta", "beta", true}, {"[!ab]eta", "beta", false},
        {"[a-c]*", "beta", true},  {"[d-z]*", "beta", false}, {"*-sys", "foo-sys", true}, {"*-sys", "foo-sy", false},
        {"[]x]", "]", true},       {"[x", "[x", true},       {"a*b*c", "aXbYbZc", true},
    };
    // The last row needs a matcher that lets each star stop in the right place: in `aXbYbZc` the
    // star after `b` has to run over the second `b`.
    for (const auto& c : globs) EXPECT_EQ(glob_matches(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
}

TEST(Metadata, PathsRelativeToTheWorkspaceRoot) {
    Workspace read;
    // The root is first given without a slash at its end, then with one; the paths shown must come
    // out the same way.
    read.root = "/w/ws";
    EXPECT_EQ(display_path(read, "/w/ws/crates/a/src/lib.rs"), "crates/a/src/lib.rs");
    EXPECT_EQ(display_path(read, "/w/ws2/src/lib.rs"), "/w/ws2/src/lib.rs");  // a sibling, not below
    EXPECT_EQ(display_path(read, "/elsewhere/lib.rs"), "/elsewhere/lib.rs");
    // With the slash already there, the rest of the path must not lose or gain a character.
    read.root = "/w/ws/";
    EXPECT_EQ(display_path(read, "/w/ws/src/lib.rs"), "src/lib.rs");
#ifdef _WIN32
    // cargo's paths on Windows, printed with `/` as on every host.
    read.root = "C:\\w\\ws";
    // The root is taken off although the separators are backslashes, and those that remain are
    // turned into slashes. A path on another drive stays whole but has its separators turned too.
    EXPECT_EQ(display_path(read, "C:\\w\\ws\\crates\\a\\src\\lib.rs"), "crates/a/src/lib.rs");
    EXPECT_EQ(display_path(read, "D:\\elsewhere\\lib.rs"), "D:/elsewhere/lib.rs");
#else
    // Off Windows a backslash may be part of a file's name, so turning it into a slash would name
    // another file.
    EXPECT_EQ(display_path(read, "/w/ws/src/a\\b.rs"), "src/a\\b.rs");  // a backslash is a name's own
#endif
}

// Lines and columns count from 1 and the end column is the one after the last character. In
// `#[corresponds(type)]` fourteen characters stand before `type`, so its span is 15 to 19 and gets
// four carets.
SourceSpan span(uint32_t line, uint32_t column, uint32_t end_line, uint32_t end_column) {
    SourceSpan at;
    at.line = line;
    at.column = column;
    at.end_line = end_line;
    at.end_column = end_column;
    return at;
}

// Fixes the level, the message and the path, which leaves the source and the span to vary. The
// source text lives until the call returns, which is long enough because the result is a string of
// its own.
std::string render(std::string_view source, SourceSpan at) {
    const SourceText text{std::string(source)};
    return render_message("error", "message", "src/lib.rs", at, &text);
}

TEST(Snippet, OneLine) {
    // The carets start below the span's first column and are as many as the span is wide.
    EXPECT_EQ(render("#[corresponds(type)]\n", span(1, 15, 1, 19)),
              "error: message\n"
              " --> src/lib.rs:1:15\n"
              "  |\n"
              "1 | #[corresponds(type)]\n"
              "  |               ^^^^\n"
              "\n");
    // An empty span still gets a caret; line numbers are right-aligned.
    const std::string source = std::string(99, '\n') + "fn f(\n";
    EXPECT_EQ(render(source, span(100, 6, 100, 6)),
              "error: message\n"
              "   --> src/lib.rs:100:6\n"
              "    |\n"
              "100 | fn f(\n"
              "    |      ^\n"
              "\n");
}

// Sixteen characters stand before `y`: the tab counts 4 columns, the two wide characters 2 each
// and the other thirteen 1 each, which makes 4 + 4 + 13 = 21 blanks before the caret.
TEST(Snippet, TabsWideCharactersAndLineEnds) {
    // A tab shows as four spaces, a wide character takes two columns, CR LF
    // and the byte order mark are not shown, trailing blanks are kept, as
    // rustc keeps them: `y`, the 17th character, stands in display column 21.
    EXPECT_EQ(render("\xEF\xBB\xBF\tlet x = \"日本\" + y;  \r\n", span(1, 17, 1, 18)),
              "error: message\n"
              " --> src/lib.rs:1:17\n"
              "  |\n"
              "1 |     let x = \"日本\" + y;  \n"
              "  | " +
                  std::string(21, ' ') +
                  "^\n"
                  "\n");
    // Widths are given in terminal columns, the unit in which carets are placed, and not in
    // characters or bytes.
    EXPECT_EQ(display_width('\t'), 4u);
    EXPECT_EQ(display_width(U'日'), 2u);
    EXPECT_EQ(display_width(0x301), 0u);  // a combining mark
    EXPECT_EQ(display_width('a'), 1u);
}

// The end column is exclusive here as well. The last line holds three blanks and `'static`, ten
// characters, so an end at column 11 puts the closing caret below the tenth.
TEST(Snippet, SeveralLinesJoinedByABar) {
    const char* source = "fn g() -> impl\n'static +\n   'static {}\n";
    // The span starts behind other text on its line, so an underline leads from the bar to the
    // opening caret. The source lines move two columns right to make room for the bar.
    EXPECT_EQ(render(source, span(1, 11, 3, 11)),
              "error: message\n"
              " --> src/lib.rs:1:11\n"
              "  |\n"
              "1 |   fn g() -> impl\n"
              "  |  ___________^\n"
              "2 | | 'static +\n"
              "3 | |    'static {}\n"
              "  | |__________^\n"
              "\n");
    // From the start of its line's text: a slash, no underline.
    EXPECT_EQ(render("  impl\n  'a {}\n", span(1, 3, 2, 5)),
              "error: message\n"
              " --> src/lib.rs:1:3\n"
              "  |\n"
              "1 | /   impl\n"
              "2 | |   'a {}\n"
              "  | |____^\n"
              "\n");
}

TEST(Snippet, LongSpansAreElidedAsRustcElidesThem) {
    // Up to four lines from the start, up to the last of them with more
    // than a blank, a comment or a lone delimiter; the line before the end
    // unless it is such a line; a gap of one line shown, a longer one elided.
    const char* source = "a\nb\n{\n// c\n\nd\ne\nf\n}\ng\n";
    EXPECT_EQ(render(source, span(1, 1, 10, 2)),
              "error: message\n"
              "  --> src/lib.rs:1:1\n"
              "   |\n"
              " 1 | / a\n"
              " 2 | | b\n"
              "...  |\n"
              "10 | | g\n"
              "   | |_^\n"
              "\n");
    EXPECT_EQ(render("a\nb\nc\nd\nx\ne\nf\n", span(1, 1, 7, 2)),
              "error: message\n"
              " --> src/lib.rs:1:1\n"
              "  |\n"
              "1 | / a\n"
              "2 | | b\n"
              "3 | | c\n"
              "4 | | d\n"
              "5 | | x\n"
              "6 | | e\n"
              "7 | | f\n"
              "  | |_^\n"
              "\n");
    // With six lines the head and the line before the end meet, and nothing lies between them to
    // leave out.
    EXPECT_EQ(render("a\nb\nc\nd\ne\nf\n", span(1, 1, 6, 2)),
              "error: message\n"
              " --> src/lib.rs:1:1\n"
              "  |\n"
              "1 | / a\n"
              "2 | | b\n"
              "3 | | c\n"
              "4 | | d\n"
              "5 | | e\n"
              "6 | | f\n"
              "  | |_^\n"
              "\n");
}

// Each part builds a line longer than a row and looks for the exact source row, and in some parts
// for the caret row too, inside the rendered text. The whole message is streamed so that a failure
// shows what was drawn.
TEST(Snippet, LongLinesCutAsRustcCutsThem) {
    // Rows of 140 columns: a span far right cuts the line's start, around
    // the span; a span at the start cuts the line's end; `...` marks a cut.
    const std::string far = "#[corresponds(" + std::string(200, 'x') + ", type)]";
    // The span is the comma: 14 characters of `#[corresponds(` and 200 of `x` come before it, so
    // it stands in column 215.
    const std::string left = render(far + "\n", span(1, 215, 1, 216));
    // The span and its padding, 13 columns, centred in the 136 after the
    // gutter: the row starts at column 147, the caret stands in 67.
    const std::string shown = "..." + std::string(64, 'x') + ", type)]";
    // The dots replace the first three columns of the row. Of the 214 characters before the comma
    // 147 are cut and 3 more lie below the dots, which leaves the 64 `x` expected here.
    EXPECT_NE(left.find("\n1 | " + shown + "\n"), std::string::npos) << left;
    // Three dots and 64 letters come before the comma, hence 67 blanks before the caret.
    EXPECT_NE(left.find("\n  | " + std::string(67, ' ') + "^\n"), std::string::npos) << left;
    const std::string near = "#[corresponds(type)] fn f() { \"" + std::string(200, 'y') + "\" }";
    const std::string right = render(near + "\n", span(1, 15, 1, 19));
    // The row has 136 columns for source text: 133 characters of it and the three dots.
    EXPECT_NE(right.find("\n1 | " + near.substr(0, 133) + "...\n"), std::string::npos) << right;
    // Deep indentation is cut too, past 26 leading blanks.
    const std::string deep = render(std::string(32, ' ') + "#[corresponds(type)]\n", span(1, 47, 1, 51));
    // Of the 32 leading blanks 10 are cut and 3 give way to the dots, so 19 are left.
    EXPECT_NE(deep.find("\n1 | ..." + std::string(19, ' ') + "#[corresponds(type)]\n"), std::string::npos) << deep;
    // 22 columns remain before the attribute and 14 of its characters stand before `type`, which
    // puts the carets after 36 blanks.
    EXPECT_NE(deep.find("\n  | " + std::string(36, ' ') + "^^^^\n"), std::string::npos) << deep;
    // A line that ends within six columns after the span is shown whole.
    const std::string whole = std::string(150, 'z') + " type {}";
    // Three characters follow the span, so the end of the line must stay even though the line is
    // longer than a row.
    const std::string kept = render(whole + "\n", span(1, 152, 1, 156));
    EXPECT_NE(kept.find("type {}\n"), std::string::npos) << kept;
    // rustc's label at the attribute counts: the span and the label fit no
    // row, so nothing is cut.
    const std::string labelled = "#[corresponds(x)]\n" + std::string(200, 'w') + " impl 'a + 'b {}\n";
    const SourceText labelled_text{labelled};
    MessageParts attribute;
    attribute.attribute = span(1, 1, 1, 18);
    const std::string with_label =
        render_message("error", "m", "f.rs", span(2, 202, 2, 214), &labelled_text, attribute);
    // 200 letters and a blank put `impl` in column 202, far beyond a row's width, and still the
    // full line is expected.
    EXPECT_NE(with_label.find("\n2 | " + std::string(200, 'w') + " impl 'a + 'b {}\n"), std::string::npos)
        << with_label;
}

TEST(Snippet, SpansInAnyOrderOrPastTheirLinesAreOrderedAndClamped) {
    const SourceText text{"ab\ncd\n\tef\n"};  // four lines, the last empty
    const uint32_t huge = std::numeric_limits<uint32_t>::max();
    struct Case {
        // `given` is the span handed in, `drawn` what clamping must make of it.
        SourceSpan given, drawn;
    };
    const Case cases[] = {
        {span(1, 3, 1, 1), span(1, 1, 1, 3)},        // turned round on one line
        {span(3, 2, 1, 2), span(1, 2, 3, 2)},        // and over several
        {span(10, 1, 1, 3), span(1, 3, 4, 1)},       // an end past the file: the file's end
        {span(1, 500, 1, 900), span(1, 3, 1, 4)},    // columns past the line: its end, and after it
        {span(0, 0, 0, 0), span(1, 1, 1, 1)},        // lines and columns count from 1
        {span(huge, huge, huge, huge), span(4, 1, 4, 1)},
        {span(2, huge, 3, huge), span(2, 3, 3, 5)},  // a tab is one character
        {span(2, 1, 2, 3), span(2, 1, 2, 3)},        // a good span as it is
    };
    for (const Case& c : cases) {
        // Clamping is tested by itself first, then through the renderer, which has to give the
        // same picture for the raw span as for the clamped one.
        const SourceSpan drawn = clamped(c.given, text);
        EXPECT_EQ(std::tuple(drawn.line, drawn.column, drawn.end_line, drawn.end_column),
                  std::tuple(c.drawn.line, c.drawn.column, c.drawn.end_line, c.drawn.end_column))
            << c.given.line << ":" << c.given.column << "-" << c.given.end_line << ":" << c.given.end_column;
        // Drawn as the clamped span is, never a throw.
        EXPECT_EQ(render_message("error", "m", "f.rs", c.given, &text),
                  render_message("error", "m", "f.rs", drawn, &text));
    }
    // Without the source, the place is still given in order.
    EXPECT_EQ(render_message("error", "m", "f.rs", span(3, 4, 1, 2), nullptr), "error: m\n --> f.rs:1:2\n\n");
    // The span is turned round to run from 1:3 to 4:1, the end of the file. The last line is
    // empty, so the closing caret stands in its first column.
    EXPECT_EQ(render_message("error", "m", "f.rs", span(10, 1, 1, 3), &text),
              "error: m\n"
              " --> f.rs:1:3\n"
              "  |\n"
              "1 |   ab\n"
              "  |  ___^\n"
              "2 | | cd\n"
              "3 | |     ef\n"
              "4 | |\n"
              "  | |_^\n"
              "\n");
}

// The literal is split before `A` because a hexadecimal escape takes in each hex digit after it,
// and `A` is one. `\xE2\x82` begins a character of three bytes and breaks off, so it counts as one
// ill-formed sequence; `\xFF` and `\xFE` can begin nothing and count one each.
TEST(Snippet, BytesThatAreNotUtf8ShowAsReplacementCharacters) {
    // Each ill-formed sequence is one character, U+FFFD, as rustc's lossy
    // decoding shows it; the label follows the caret.
    const SourceText text{"fn f() {}\n// caf\xE9 ok \xE2\x82" "A \xFF\xFE\n"};
    MessageParts parts;
    parts.label = "byte `233` is not valid utf-8";
    // The span is empty and still gets one caret, with the label one blank after it.
    EXPECT_EQ(render_message("error", "couldn't read", "src/lib.rs", span(2, 7, 2, 7), &text, parts),
              "error: couldn't read\n"
              " --> src/lib.rs:2:7\n"
              "  |\n"
              "2 | // caf\uFFFD ok \uFFFDA \uFFFD\uFFFD\n"
              "  |       ^ byte `233` is not valid utf-8\n"
              "\n");
    // Columns count decoded characters. The six of `// caf`, one replacement, a blank, `ok` and a
    // blank make eleven, so the broken sequence of two bytes is column 12.
    EXPECT_EQ(render_message("error", "m", "src/lib.rs", span(2, 12, 2, 13), &text),
              "error: m\n --> src/lib.rs:2:12\n  |\n2 | // caf\uFFFD ok \uFFFDA \uFFFD\uFFFD\n  |            ^\n\n");
}

TEST(Snippet, ControlCharactersShowAsRustcShowsThem) {
    // rustc never writes a source's control characters to the terminal:
    // each shows as its Unicode picture (an escape sequence cannot colour or
    // move anything), a joiner not at all and a text flow control as U+FFFD,
    // in the source line, the message and the label alike.
    struct Case {
        // A string_view, because one line holds a zero byte that would end a C string. That row
        // gives its length, 9, by hand for the same reason.
        std::string_view line;
        uint32_t column;  // of the caret, on `z`
        const char* shown;
        // Differs from `column` where characters vanish. In `x`, joiner, `y`, blank, `z` the `z`
        // is the fifth character, but three columns are drawn before it.
        size_t caret_at;  // display column
    };
    // The escape character becomes a picture one column wide, and the `[31m` after it stays as
    // plain text. A CR directly before the line feed ends the line and is dropped, while any other
    // CR is drawn.
    const Case cases[] = {
        {"a\x1B[31m z\n", 8, "a\u241B[31m z", 7},
        {std::string_view("\x01\x7F\x00\r\x0B z\r\n", 9), 7, "\u2401\u2421\u2400\u240D\u240B z", 6},
        {"x\u200Dy z\n", 5, "xy z", 3},
        {"\u202Ex\u2066 z\n", 5, "\uFFFDx\uFFFD z", 4},
        // A CR that ends no line (the last one, here) is shown.
        {"\r\r\n", 1, "\u240D", 0},
        {"\r z\r", 3, "\u240D z\u240D", 2},
    };
    for (const Case& c : cases) {
        const SourceText text{std::string(c.line)};
        MessageParts parts;
        parts.label = "label \x1B[2J";
        // The message and the label carry escape characters of their own, so all three places
        // where foreign text can enter are covered in each row.
        EXPECT_EQ(render_message("error", "found `\"\x1B]0;x\x07\"`", "src/lib.rs", span(1, c.column, 1, c.column + 1),
                                 &text, parts),
                  "error: found `\"\u241B]0;x\u2407\"`\n --> src/lib.rs:1:" + std::to_string(c.column) + "\n  |\n1 | " +
                      c.shown + "\n  | " + std::string(c.caret_at, ' ') + "^ label \u241B[2J\n\n")
            << c.line;
    }
}

TEST(Snippet, NotesWithASpanOfTheirOwnOrNone) {
    // A note in another file shares the gutter, as wide as the largest
    // line number of the message.
    const SourceText root{"mod a;\n"};
    const SourceText module{std::string(11, '\n') + "\xFF\n"};
    // The note points to its source text and does not hold it, so `module` has to outlive the
    // rendering.
    const SpanNote note{"byte `255` is not valid utf-8", "src/a.rs", span(12, 1, 12, 1), &module};
    // A bare bar joins the main message to the note, which then has a header, an arrow and a
    // source line of its own.
    EXPECT_EQ(render_message("error", "couldn't read `src/a.rs`", "src/lib.rs", span(1, 1, 1, 7), &root, {}, &note),
              "error: couldn't read `src/a.rs`\n"
              "  --> src/lib.rs:1:1\n"
              "   |\n"
              " 1 | mod a;\n"
              "   | ^^^^^^\n"
              "   |\n"
              "note: byte `255` is not valid utf-8\n"
              "  --> src/a.rs:12:1\n"
              "   |\n"
              "12 | \uFFFD\n"
              "   | ^\n"
              "\n");
    // Without a span, rustc writes the note below a message that has no place either.
    const SpanNote bare{"invalid utf-8 at byte `0`", "src/lib.rs", std::nullopt, nullptr};
    EXPECT_EQ(render_message("error", "couldn't read `src/lib.rs`", "src/lib.rs", std::nullopt, nullptr, {}, &bare),
              "error: couldn't read `src/lib.rs`\n"
              "  |\n"
              "  = note: invalid utf-8 at byte `0`\n"
              "\n");
}

TEST(Snippet, TheAttributeRustcLabels) {
    const SourceText source{
        "#[corresponds(x)]\n    #[inline] #[::corresponds::corresponds(y)]\n#[cfg_attr(unix, corresponds(z))]\n"};
    // The span covers the attribute from `#` to its closing bracket: 17 characters, so the end is
    // 18.
    EXPECT_EQ(find_attribute(source, 1), span(1, 1, 1, 18));
    // Four blanks, `#[inline]` and a blank come first, so the attribute starts in column 15. It is
    // the one found although another attribute stands before it and its path is written in full.
    EXPECT_EQ(find_attribute(source, 2), span(2, 15, 2, 47));
    // Inside `cfg_attr` the span is that of `corresponds(z)` by itself, 14 characters from column
    // 18, without the brackets around it.
    EXPECT_EQ(find_attribute(source, 3), span(3, 18, 3, 32));
    // No attribute stands on that line, and the answer is none rather than the nearest one.
    EXPECT_EQ(find_attribute(source, 4), std::nullopt);
}

TEST(Snippet, WithoutSourceOrPosition) {
    // The position is known but there is no text, so the message ends after the arrow line.
    EXPECT_EQ(render_message("error", "gone", "src/x.rs", span(2, 3, 2, 4), nullptr),
              "error: gone\n --> src/x.rs:2:3\n\n");
    const SourceText text{"text"};
    // Here the text is given but no span. The arrow names the file without line and column, and no
    // source is drawn.
    EXPECT_EQ(render_message("note", "seen", "src/x.rs", std::nullopt, &text), "note: seen\n --> src/x.rs\n\n");
}

// The escape sequences rustc 1.95 writes for a warning on a terminal
// (`rustc --color always`), and for a note, whose header it writes as every
// main header; errors are compared with rustc's own output in
// tests/cargo_subcommand.rs.
TEST(Console, WarningsAndNotesInRustcsColours) {
    const SourceText source{std::string(5, '\n') + "fn h() { g(\n"};
    const std::string warning =
        render_message("warning", "use of deprecated function `g`", "a.rs", span(6, 10, 6, 11), &source);
    // The painter works on the rendered text, not on the parts it was made from. Bold with 33
    // (yellow) marks the warning's level and its caret, bold with 94 (bright blue) the arrow, the
    // bars and the line number. The message after the level is bold without a colour, and each run
    // is closed by a reset.
    EXPECT_EQ(paint_diagnostics(warning),
              "\x1b[1m\x1b[33mwarning\x1b[0m\x1b[1m: use of deprecated function `g`\x1b[0m\n"
              " \x1b[1m\x1b[94m--> \x1b[0ma.rs:6:10\n"
              "  \x1b[1m\x1b[94m|\x1b[0m\n"
              "\x1b[1m\x1b[94m6\x1b[0m \x1b[1m\x1b[94m|\x1b[0m fn h() { g(\n"
              "  \x1b[1m\x1b[94m|\x1b[0m          \x1b[1m\x1b[33m^\x1b[0m\n"
              "\n");
    // A footer, as rustc writes `= note: ...` under a warning.
    EXPECT_EQ(paint_diagnostics("warning: w\n --> a.rs:1:1\n  |\n  = help: did you mean `memcpy`?\n"),
              "\x1b[1m\x1b[33mwarning\x1b[0m\x1b[1m: w\x1b[0m\n"
              " \x1b[1m\x1b[94m--> \x1b[0ma.rs:1:1\n"
              "  \x1b[1m\x1b[94m|\x1b[0m\n"
              "  \x1b[1m\x1b[94m= \x1b[0m\x1b[1mhelp\x1b[0m: did you mean `memcpy`?\n");
    // As the main message, a note has its text in bold like an error or a warning; its level is
    // green, code 92.
    const std::string note = render_message("note", "seen", "src/x.rs", std::nullopt, nullptr);
    EXPECT_EQ(paint_diagnostics(note), "\x1b[1m\x1b[92mnote\x1b[0m\x1b[1m: seen\x1b[0m\n"
                                       " \x1b[1m\x1b[94m--> \x1b[0msrc/x.rs\n\n");
    // What is no diagnostic passes as it is; cargo's own messages colour
    // only their level.
    EXPECT_EQ(paint_diagnostics("checked 1 binding\n1 | x\n"), "checked 1 binding\n1 | x\n");
    // paint_message is given the level and the text apart. The text stays without bold here,
    // unlike the header of a diagnostic.
    EXPECT_EQ(paint_message("error", "no library targets found in package `beta`"),
              "\x1b[1m\x1b[91merror\x1b[0m: no library targets found in package `beta`");
}

// rustc 1.95's colours (`--color always`) for a label after the carets and
// for a note with a span of its own, whose underline takes the note's colour.
TEST(Console, LabelsAndNotesInRustcsColours) {
    MessageParts label;
    label.label = "byte `233` is not valid utf-8";
    const SourceText root{"fn f() {}\n// caf\xE9 ok\n"};
    const std::string_view root_error = "couldn't read `src/lib.rs`: stream did not contain valid UTF-8";
    // The label has the caret's colour but is a run of its own: the blank between the two is left
    // unpainted.
    EXPECT_EQ(paint_diagnostics(render_message("error", root_error, "src/lib.rs", span(2, 7, 2, 7), &root, label)),
              "\x1b[1m\x1b[91merror\x1b[0m\x1b[1m: couldn't read `src/lib.rs`: stream did not contain valid UTF-8"
              "\x1b[0m\n \x1b[1m\x1b[94m--> \x1b[0msrc/lib.rs:2:7\n  \x1b[1m\x1b[94m|\x1b[0m\n\x1b[1m\x1b[94m2\x1b[0m "
              "\x1b[1m\x1b[94m|\x1b[0m // caf\uFFFD ok\n  \x1b[1m\x1b[94m|\x1b[0m       \x1b[1m\x1b[91m^\x1b[0m "
              "\x1b[1m\x1b[91mbyte `233` is not valid utf-8\x1b[0m\n\n");
    // Two sources, so that the caret of the main message and that of the note can be told apart by
    // their colours.
    const SourceText lib{"mod a;\n"}, module{"fn f() {}\n// caf\xE9 ok \xFF\xFE end\n"};
    const SpanNote note{"byte `233` is not valid utf-8", "src/a.rs", span(2, 7, 2, 7), &module};
    // The carets below `mod a;` are red with code 91 and the one in the note is green with 92.
    // Below an error the note's header has just its level painted, while its text stays plain.
    EXPECT_EQ(paint_diagnostics(render_message("error", "couldn't read `src/a.rs`: stream did not contain valid UTF-8",
                                               "src/lib.rs", span(1, 1, 1, 7), &lib, {}, &note)),
              "\x1b[1m\x1b[91merror\x1b[0m\x1b[1m: couldn't read `src/a.rs`: stream did not contain valid UTF-8"
              "\x1b[0m\n \x1b[1m\x1b[94m--> \x1b[0msrc/lib.rs:1:1\n  \x1b[1m\x1b[94m|\x1b[0m\n\x1b[1m\x1b[94m1\x1b[0m "
              "\x1b[1m\x1b[94m|\x1b[0m mod a;\n  \x1b[1m\x1b[94m|\x1b[0m \x1b[1m\x1b[91m^^^^^^\x1b[0m\n  "
              "\x1b[1m\x1b[94m|\x1b[0m\n\x1b[1m\x1b[92mnote\x1b[0m: byte `233` is not valid utf-8\n "
              "\x1b[1m\x1b[94m--> \x1b[0msrc/a.rs:2:7\n  \x1b[1m\x1b[94m|\x1b[0m\n\x1b[1m\x1b[94m2\x1b[0m "
              "\x1b[1m\x1b[94m|\x1b[0m // caf\uFFFD ok \uFFFD\uFFFD end\n  \x1b[1m\x1b[94m|\x1b[0m       "
              "\x1b[1m\x1b[92m^\x1b[0m\n\n");
}

TEST(Report, ProblemsRenderedOrAsCargoJson) {
    // Made by hand, without cargo or files. The paths do not exist, so no source line can be read
    // and the messages show places alone.
    Package package{"p", "0.1.0", "path+file:///w#p@0.1.0", "/w/Cargo.toml", {}};
    Target target{"p", TargetKind::Lib, {"lib"}, "/w/src/lib.rs", "2021", standalone::Edition::Rust2021};
    const TargetContext context{&package, &target, "/nonexistent/src/lib.rs"};
    const standalone::Place root{"/nonexistent/src/lib.rs", "", ""};
    const standalone::Place module{"/nonexistent/src/a.rs", "/nonexistent/src/a.rs", "a"};
    standalone::Expansion failed;
    failed.line = 1;
    // The third and fourth numbers of the first span are the line and column that the rendered
    // message shows, 3:2.
    failed.errors.push_back({"m", {0, 1, 3, 2, 3, 4}, {0, 1, 3, 5, 3, 9}});
    const standalone::Problem gone{standalone::ProblemKind::Module, standalone::Severity::Error, "gone",
                                   {0, 3, 4, 1, 4, 4}, {}, {}};
    // Carries `memcpy` as its suggestion, which becomes the help line in the text and the member
    // `help` in the JSON.
    const standalone::Problem symbol{standalone::ProblemKind::Symbol, standalone::Severity::Error, "no `memcopy`",
                                     {0, 7, 12, 15, 12, 22}, "memcpy", {}};
    std::string human;
    // The first flag asks for JSON lines in place of text, the second turns warnings into errors.
    ProblemReport report(false, false);
    report.add_failed(root, failed, context, human);
    report.add(module, gone, context, human);
    report.add(module, symbol, context, human);
    // All three reports are appended to one string. A problem in the module names the file of its
    // own place, not that of the target.
    EXPECT_EQ(human,
              "error: m\n --> /nonexistent/src/lib.rs:3:2\n\n"
              "error: gone\n --> /nonexistent/src/a.rs:4:1\n\n"
              "error: no `memcopy`\n --> /nonexistent/src/a.rs:12:15\n = help: did you mean `memcpy`?\n\n");

    std::string json;
    ProblemReport json_report(true, false);
    json_report.add_failed(root, failed, context, json);
    json_report.add(module, symbol, context, json);
    // Each report is one line of JSON, so the first line feed divides the two. A line feed inside
    // a rendered message has to be escaped for this to hold.
    const size_t first_end = json.find('\n');
    const JsonValue first = parsed(std::string_view(json).substr(0, first_end));
    EXPECT_EQ(*first.string_at("reason"), "corresponds-message");
    EXPECT_EQ(*first.string_at("package_id"), "path+file:///w#p@0.1.0");
    EXPECT_EQ(*first.find("target")->string_at("edition"), "2021");
    EXPECT_EQ(*first.string_at("file"), "/nonexistent/src/lib.rs");
    // This is the expansion's line; the place of the error is in `errors`, as arrays of four
    // numbers.
    EXPECT_EQ(first.find("line")->text(), "1");
    ASSERT_EQ(first.find("errors")->items().size(), 1u);
    const JsonValue& start = *first.find("errors")->items()[0].find("start");
    ASSERT_EQ(start.items().size(), 4u);
    EXPECT_EQ(start.items()[1].text(), "2");
    // The JSON holds the same text that the human form prints, so a reader need not lay out the
    // message itself.
    EXPECT_EQ(*first.string_at("rendered"), "error: m\n --> /nonexistent/src/lib.rs:3:2\n\n");
    // Starts after the first line feed and leaves out the last one: of json.size() bytes,
    // first_end + 1 lie before the second line and 1 after it.
    const JsonValue second = parsed(std::string_view(json).substr(first_end + 1, json.size() - first_end - 2));
    EXPECT_EQ(*second.string_at("file"), "/nonexistent/src/a.rs");
    EXPECT_EQ(*second.string_at("symbol_error"), "no `memcopy`");
    EXPECT_EQ(*second.string_at("help"), "did you mean `memcpy`?");
    EXPECT_EQ(*second.string_at("level"), "error");
}

TEST(Report, WarningsAreErrorsOnlyWhenDenied) {
    const standalone::Problem twice{standalone::ProblemKind::DuplicateAttribute, standalone::Severity::Warning,
                                    "twice", {}, {}, {}};
    const standalone::Problem note{standalone::ProblemKind::UnreadMacro, standalone::Severity::Note, "n", {}, {}, {}};
    // severity_of is asked directly here; the loop below checks that the written report agrees
    // with it.
    EXPECT_EQ(ProblemReport(false, false).severity_of(twice), standalone::Severity::Warning);
    EXPECT_EQ(ProblemReport(false, true).severity_of(twice), standalone::Severity::Error);
    EXPECT_EQ(ProblemReport(false, true).severity_of(note), standalone::Severity::Note);  // notes stay notes
    Package package{"p", "0.1.0", "p 0.1.0", "/w/Cargo.toml", {}};
    Target target{"p", TargetKind::Lib, {"lib"}, "/w/src/lib.rs", "2021", standalone::Edition::Rust2021};
    const TargetContext context{&package, &target, "/nonexistent/lib.rs"};
    const standalone::Place place{"/nonexistent/lib.rs", "", ""};
    for (const bool deny : {false, true}) {
        std::string out;
        ProblemReport(true, deny).add(place, twice, context, out);
        // The line feed at the end is taken off before the line is parsed.
        const JsonValue line = parsed(std::string_view(out).substr(0, out.size() - 1));
        EXPECT_EQ(*line.string_at("level"), deny ? "error" : "warning");
        EXPECT_EQ(*line.string_at("kind"), "duplicate_attribute");
        // The member `ok` appears only in the denied form, where the warning counts as a failure.
        EXPECT_EQ(line.find("ok") != nullptr, deny);
        // The rendered text inside the JSON must use the raised level too, not the one the problem
        // came with.
        EXPECT_TRUE(line.string_at("rendered")->starts_with(deny ? "error: twice\n" : "warning: twice\n"));
    }
}

// Lays out the expansion of the one item in `source` as `expand` does without rustfmt.
std::string laid_out(const std::string& source) {
    standalone::LexedSource lexed;
    // lex_append returns an error or nothing, so false means that the source was read.
    EXPECT_FALSE(standalone::lex_append(lexed, source, standalone::Edition::Rust2021)) << source;
    const std::vector<standalone::Expansion> expansions = standalone::expand_items(lexed);
    EXPECT_EQ(expansions.size(), 1u) << source;
    // The check above does not leave the function, and the code below needs the first expansion to
    // be there.
    if (expansions.size() != 1) return "";
    standalone::Output out;
    LayoutTokens layout(out);
    const std::vector<standalone::OutputToken>& tokens = expansions[0].tokens;
    // Indices of the groups that are open. The tokens are a flat list in which a group comes
    // before its contents, and its `end` is the index just after them.
    std::vector<size_t> open;
    // Runs one step past the last token so that groups ending there are closed too. Closing comes
    // before the token at the same index, and from the innermost group outwards: for `{ ( x ) }`
    // both groups end at index 3, and the parentheses close first.
    for (size_t at = 0; at <= tokens.size(); ++at) {
        for (; !open.empty() && tokens[open.back()].end == at; open.pop_back()) layout.close(tokens[open.back()]);
        if (at == tokens.size()) break;
        if (tokens[at].kind == TokenKind::Group) {
            layout.open(tokens[at]);
            open.push_back(at);
        } else {
            layout.leaf(tokens[at]);
        }
    }
    // Has to come after the last token and before the text is read.
    layout.restart();
    // Without the lines the attribute adds.
    std::string kept;
    for (std::string_view text = out.text(); !text.empty();) {
        // Relies on text that ends in a line feed: the position found plus one is the length of
        // the line with its line feed.
        const std::string_view line = text.substr(0, text.find('\n') + 1);
        if (!line.starts_with("#[doc")) kept.append(line);
        text.remove_prefix(line.size());
    }
    return kept;
}

TEST(Layout, ReadableRustWithoutRustfmt) {
    // The `corresponds` attribute is gone from the expected text while others, such as
    // `#[inline]`, stay. The first item is written with odd blanks, `x . to_vec ()`, to show that
    // spacing comes from the tokens and not from the source. `&& -a` has to keep its blank, and
    // the arms of a `match` get a line each.
    const struct {
        const char* item;
        const char* expected;
    } cases[] = {
        {"#[corresponds(f)] #[inline] pub(crate) fn f<'a, T: Clone>(x: &'a [T], n: usize) -> Vec<T> where T: Copy "
         "{ let v = x . to_vec (); v }",
         "#[inline]\npub(crate) fn f<'a, T: Clone>(x: &'a [T], n: usize) -> Vec<T> where T: Copy {\n"
         "    let v = x.to_vec();\n    v\n}\n"},
        {"#[corresponds(g)] fn g(a: i32) -> i32 { if a > 0 && -a < 1 { return a; } else { loop {} } }",
         "fn g(a: i32) -> i32 {\n    if a > 0 && -a < 1 {\n        return a;\n    } else {\n        loop {}\n    "
         "}\n}\n"},
        {"#[corresponds(h)] fn h(v: &mut Vec<u8>) { match v.len() { 0 => v.push(1), n => { v[n - 1] *= 2; } } }",
         "fn h(v: &mut Vec<u8>) {\n    match v.len() {\n        0 => v.push(1),\n        n => {\n"
         "            v[n - 1] *= 2;\n        }\n    }\n}\n"},
        {"#[corresponds(k)] fn k(s: &str) -> Option<usize> { println!(\"{}\", s); s.find(|c: char| c == 'x')? ; "
         "std::mem::size_of::<u8>().into() }",
         "fn k(s: &str) -> Option<usize> {\n    println!(\"{}\", s);\n    s.find(|c: char| c == 'x')?;\n"
         "    std::mem::size_of::<u8>().into()\n}\n"},
        {"#[corresponds(m)] unsafe extern \"C\" fn m(p: *const u8) {}", "unsafe extern \"C\" fn m(p: *const u8) {}\n"},
    };
    // Compared as whole text, so a change in indentation or a lost line feed fails the row.
    for (const auto& c : cases) EXPECT_EQ(laid_out(c.item), c.expected) << c.item;
}

// The token trees of `text`: each as its kind and its delimiter, character
// or text, and apart, whether each punctuation is joint to the next.
struct LexedTrees {
    std::vector<std::string> trees;
    // Kept apart from `trees` because a blank added or dropped between two punctuation tokens
    // changes this flag and nothing else. Such a change can be harmless and is judged separately.
    std::vector<bool> joint;
};
LexedTrees lexed_trees(std::string_view text) {
    standalone::LexedSource lexed;
    // Text that does not lex yields its error message as the only tree, so the comparison fails
    // and shows the reason.
    if (std::optional<standalone::LexError> error = standalone::lex_append(lexed, text)) return {{error->message}, {}};
    LexedTrees out;
    for (const cr_token& record : lexed.tokens) {
        std::string tree = std::to_string(record.kind) + " ";
        // The end index is written as well, so two lists are equal only if their groups hold the
        // same tokens.
        if (record.kind == CR_GROUP) tree += std::to_string(record.delimiter) + " " + std::to_string(record.end);
        if (record.kind == CR_PUNCT) tree += std::to_string(record.ch);
        if (record.kind == CR_IDENT || record.kind == CR_LITERAL) {
            tree += std::string(corresponds::view(lexed.buffer().text(record)));
        }
        out.trees.push_back(std::move(tree));
        out.joint.push_back(record.kind == CR_PUNCT && record.spacing == CR_JOINT);
    }
    return out;
}

// Every expansion of the data cases, laid out, lexes to the very tokens
// the expansion holds (as its one-line text lexes): the layout adds and
// drops only blanks, never where they keep two tokens apart.
TEST(Layout, KeepsEveryTokenOfTheDataCases) {
    // Counts the expansions compared, so that a wrong directory cannot pass as a success.
    size_t checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CASES_DIR)) {
        // The sources are lexed below without naming an edition, and the cases written for the
        // 2015 edition are passed over.
        if (entry.path().extension() != ".rs" || entry.path().parent_path().filename() == "edition_2015") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        standalone::LexedSource lexed;
        if (standalone::lex_append(lexed, source)) continue;  // the cases of lex errors
        for (const standalone::Expansion& expansion : standalone::expand_items(lexed)) {
            if (!expansion.ok()) continue;
            // The same tokens go to two writers in step, one writing a single line and the other
            // the layout. The first is the measure for the second.
            standalone::Output plain, laid;
            standalone::TextTokens text(plain);
            LayoutTokens layout(laid);
            std::vector<size_t> open;
            const auto& tokens = expansion.tokens;
            for (size_t at = 0; at <= tokens.size(); ++at) {
                // As in laid_out: groups close before the token that follows them, innermost
                // first, and the loop runs one step past the end.
                for (; !open.empty() && tokens[open.back()].end == at; open.pop_back()) {
                    text.close(tokens[open.back()]);
                    layout.close(tokens[open.back()]);
                }
                if (at == tokens.size()) break;
                if (tokens[at].kind == TokenKind::Group) {
                    text.open(tokens[at]);
                    layout.open(tokens[at]);
                    open.push_back(at);
                } else {
                    text.leaf(tokens[at]);
                    layout.leaf(tokens[at]);
                }
            }
            layout.restart();
            // Both texts are lexed again, so what is compared is what a Rust reader would see and
            // not the characters.
            const LexedTrees ours = lexed_trees(laid.text()), theirs = lexed_trees(plain.text());
            const std::string where = entry.path().filename().string() + ":" + std::to_string(expansion.line) + "\n";
            ASSERT_EQ(ours.trees, theirs.trees) << where << laid.text();
            // Punctuation brought together must not make an operator of two
            // characters that was not there (`<-` from `< -1`).
            for (size_t i = 0; i + 1 < ours.trees.size(); ++i) {
                // A pair matters if the layout brought it together and the plain text kept it
                // apart. Pairs joint in both were so from the start, and those apart in the layout
                // cannot merge.
                if (!ours.joint[i] || theirs.joint[i]) continue;
                const std::string pair = ours.trees[i] + " " + ours.trees[i + 1];
                for (const char* made : {"&&", "||", "..", "::", "->", "=>", "<-", "==", "!=", "<=", ">=", "+=", "-="}) {
                    // Written as lexed_trees writes two punctuation tokens, with 2 as the kind:
                    // `<-` gives `2 60 2 45`. The comparison finds something only while that is
                    // the number of CR_PUNCT.
                    const std::string compound = "2 " + std::to_string(made[0]) + " 2 " + std::to_string(made[1]);
                    EXPECT_NE(pair, compound) << where << laid.text();
                }
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 200u);  // the cases were found
}

std::optional<Options> options_of(std::vector<std::string> args, std::string& error) {
    return parse_options(args, error);
}

TEST(Options, CargosFormsOfOptions) {
    std::string error;
    std::optional<Options> options =
        options_of({"corresponds", "list", "-p", "a", "--package=b", "-pc", "-p=d", "--bin", "x", "--lib",
                    "--manifest-path", "m/Cargo.toml", "--message-format=json", "--offline"},
                   error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->command, Command::List);
    // `-p a`, `--package=b`, `-pc` and `-p=d` are four spellings of one option, and their values
    // gather in the order given.
    EXPECT_EQ(options->packages.selectors, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(options->filter.bin_names, std::vector<std::string>{"x"});
    EXPECT_TRUE(options->filter.lib);
    EXPECT_EQ(options->manifest_path, "m/Cargo.toml");
    EXPECT_TRUE(options->json);
    // Options that concern cargo alone are gathered here, to be handed on.
    EXPECT_EQ(options->cargo_flags, std::vector<std::string>{"--offline"});

    // Without the leading `corresponds` that cargo passes to a subcommand the words must be read
    // the same way.
    options = options_of({"expand", "Buffer::len"}, error);  // run directly, not through cargo
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->command, Command::Expand);
    EXPECT_EQ(options->rust_path, "Buffer::len");

    // No command word at all means `check`, with both warning switches off.
    options = options_of({"corresponds"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->command, Command::Check);
    EXPECT_FALSE(options->deny_warnings || options->warn_missing_docs);
    // The three rows are one request written with a separate value, a value attached to the short
    // option, and the long names with and without `=`.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-D", "warnings", "-W", "missing-docs"},
                                                 {"-Dwarnings", "-Wmissing-docs"},
                                                 {"--deny=warnings", "--warn", "missing-docs"}}) {
        options = options_of(args, error);
        ASSERT_TRUE(options) << error;
        EXPECT_TRUE(options->deny_warnings && options->warn_missing_docs) << args[0];
    }

    options = options_of({"coverage", "--symbols", "a.txt", "--library=l.so", "--symbols=b.txt", "--all"}, error);
    ASSERT_TRUE(options) << error;
    // Each `--symbols` adds a file, and `--library` between them has a list of its own, so the
    // order within each list is kept.
    EXPECT_EQ(options->symbol_files, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(options->libraries, std::vector<std::string>{"l.so"});
    // coverage's own `--all`, from before cargo's: the `_` names too.
    EXPECT_TRUE(options->all_names);
    EXPECT_FALSE(options->packages.workspace);

    // Verbosity adds up over clusters: `-vv` and `-v` make 3. `--color` is both acted upon here
    // and handed on to cargo.
    options = options_of({"check", "--all", "--exclude", "x", "--exclude=y*", "--all-targets", "-vv", "-v",
                          "--color=always", "--locked"},
                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->packages.workspace);  // elsewhere `--all` is cargo's `--workspace`
    EXPECT_FALSE(options->all_names);
    EXPECT_EQ(options->packages.excluded, (std::vector<std::string>{"x", "y*"}));
    EXPECT_TRUE(options->filter.all_targets);
    EXPECT_EQ(options->verbose, 3);
    EXPECT_EQ(options->colour, ColourChoice::Always);
    EXPECT_EQ(options->cargo_flags, (std::vector<std::string>{"--color=always", "--locked"}));

    // An option may stand before the command word, and `help` takes the name of a command as its
    // topic.
    options = options_of({"-q", "help", "expand"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->quiet);
    EXPECT_EQ(options->command, Command::Help);
    EXPECT_EQ(options->help_topic, "expand");
}

TEST(Options, UsageErrors) {
    // Missing values, unknown words and words in the wrong place. `-D` takes `warnings` and `-W`
    // takes `missing-docs`, so the two rows with the words exchanged must fail. `--symbols`
    // belongs to `coverage` and is refused for `list`. Quiet and verbose exclude each other, also
    // when written as one cluster, `-vq`.
    const std::vector<std::string> cases[] = {
        {"--bogus"},         {"frobnicate"},       {"-p"},         {"--message-format", "xml"},
        {"coverage"},        {"expand", "a", "b"}, {"check", "x"}, {"list", "--symbols", "a.txt"},
        {"--manifest-path"}, {"-D", "missing-docs"},  {"-W", "warnings"}, {"--deny"},
        {"--color", "red"},  {"--color"},             {"-q", "-v"},       {"help", "a", "b"},
        {"--exclude"},       {"-vq"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(options_of(args, error)) << args[0];
        // A refusal without a message would leave the user with nothing to go by.
        EXPECT_FALSE(error.empty()) << args[0];
    }
    std::string error;
    // `coverage` without symbols is an error in the table above, so this passes only if help is
    // looked at before that check.
    EXPECT_TRUE(options_of({"coverage", "--help"}, error));  // help wins
}

// A directory of this run's own below the temporary one: the suite runs
// side by side for several hosts on one machine.
std::filesystem::path fresh_temp_directory(const char* stem) {
    // The caller has to remove the directory. The tests that do so on their last line leave it
    // behind when an ASSERT ends them early; ProcessTest removes its own in TearDown.
    std::random_device random;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (std::string(stem) + "-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Renders what a crate walk finds, as the subcommand's sink does; `during`
// runs at the first expansion of each file, while the walk goes on.
class RenderingSink final : public standalone::CrateSink {
public:
    // The context is kept by reference and has to outlive the sink; the callback is moved in and
    // owned.
    RenderingSink(const TargetContext& context, std::function<void(std::string_view file)> during)
        : context_(context), during_(std::move(during)) {}
    standalone::TokenSink* begin(const standalone::Place& place, const standalone::Expansion&) override {
        // insert reports whether the name is new, so the callback runs once per file, at its first
        // expansion. The set holds its own copies of the names.
        if (begun_.insert(std::string(place.file)).second) during_(place.file);
        // The messages need no expanded tokens, so no receiver for them is offered.
        return nullptr;
    }
    void end(const standalone::Place& place, const standalone::Expansion& expansion) override {
        // Rendered here, when the expansion has ended, so a file changed in begin has changed
        // before its error is drawn.
        if (!expansion.ok()) report_.add_failed(place, expansion, context_, rendered);
    }
    void problem(const standalone::Place& place, const standalone::Problem& problem) override {
        report_.add(place, problem, context_, rendered);
    }
    // The text of all messages so far, in the order in which the walk reported them.
    std::string rendered;

private:
    ProblemReport report_{false, false};
    const TargetContext& context_;
    std::function<void(std::string_view)> during_;
    std::set<std::string> begun_;
};

TEST(Report, SourceLinesAreTheTextTheWalkRead) {
    namespace fs = std::filesystem;
    const fs::path dir = fresh_temp_directory("cargo_cli_walked_text");
    // Called before each run, because the second run damages the files. Each stream is a temporary
    // that closes at the end of its statement, so the files are complete when the walk starts.
    const auto write_files = [&] {
        std::ofstream(dir / "lib.rs", std::ios::binary) << "mod a;\nmod b;\n";
        std::ofstream(dir / "a.rs", std::ios::binary) << "#[corresponds(type)]\nfn f() {}\n";
        std::ofstream(dir / "b.rs", std::ios::binary) << "fn g() {}\n\xFF\n";  // not UTF-8: an error at `mod b;`
    };
    Package package{"p", "0.1.0", "p 0.1.0", "/w/Cargo.toml", {}};
    Target target{"p", TargetKind::Lib, {"lib"}, "/w/src/lib.rs", "2021", standalone::Edition::Rust2021};
    // The context names the real root file here, unlike in the tests above, so source lines can be
    // shown.
    const TargetContext context{&package, &target, standalone::utf8_of(dir / "lib.rs")};
    standalone::CrateCheckOptions options;
    // With this set the walk passes the texts it read along with its reports, so the sink need not
    // open the files again.
    options.hand_texts = true;  // as the subcommand asks
    const auto rendered = [&](std::function<void(std::string_view)> during) {
        write_files();
        RenderingSink sink(context, std::move(during));
        standalone::check_crate(dir / "lib.rs", options, sink);
        return sink.rendered;
    };
    // The run with nothing disturbed is the measure for the other. The three checks after it make
    // sure that it holds source lines at all, since two empty texts would be equal too.
    const std::string untouched = rendered([](std::string_view) {});
    EXPECT_NE(untouched.find("1 | #[corresponds(type)]\n"), std::string::npos) << untouched;
    EXPECT_NE(untouched.find("2 | mod b;\n"), std::string::npos) << untouched;
    EXPECT_NE(untouched.find("2 | \xEF\xBF\xBD\n"), std::string::npos) << untouched;  // the note's line in b.rs
    // The files changed and gone while the walk reads on: its messages show
    // the text it read, from a.rs rewritten before its error is rendered,
    // and from lib.rs removed before b.rs's error at its `mod b;`.
    const std::string changed = rendered([&](std::string_view file) {
        // Strikes at one moment: a.rs has been read but its error not yet drawn, and b.rs is still
        // to come.
        if (!file.ends_with("a.rs")) return;
        std::ofstream(dir / "a.rs", std::ios::binary) << "// rewritten\n\n";
        fs::remove(dir / "lib.rs");
    });
    // Any message drawn from a second reading of the disk would show `// rewritten`, or no line at
    // all for lib.rs.
    EXPECT_EQ(changed, untouched);
    fs::remove_all(dir);
}

TEST(Symbols, SourcesAddUpAndABadLineNamesItsFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fresh_temp_directory("cargo_cli_symbols");
    // Writes one file and returns its path as a string, which the error messages below are built
    // from.
    const auto write = [&](const char* name, const char* text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    // Written by an editor that starts UTF-8 with a byte order mark, and ends lines with CR LF.
    const std::string names = write("names.txt", "\xEF\xBB\xBFstrlen\r\nmemcpy\r\n");
    // The first line gives `sqrt` without its version. The second has two fields and type `U`, a
    // symbol the library needs but does not define.
    const std::string nm = write("lib.nm", "0000000000001000 T sqrt@@GLIBC_2.2.5\n                 U printf\n");
    const std::string empty = write("empty.txt", "# only a comment\n\n");
    const std::string bad = write("bad.txt", "strlen\na b c d\n");
    std::string error;
    std::optional<standalone::SymbolList> list = read_symbols({{names, nm}, {}}, error);
    ASSERT_TRUE(list) << error;
    // `strlen` and `memcpy` from the first file and `sqrt` from the second. Had the byte order
    // mark or the CR stayed part of a name, the lookup of `strlen` would fail.
    EXPECT_EQ(list->size(), 3u);
    EXPECT_TRUE(list->contains("strlen"));
    EXPECT_TRUE(list->contains("sqrt"));
    EXPECT_FALSE(list->contains("printf"));  // not defined there
    // A list without a name checks nothing: an error, whatever else is given.
    EXPECT_FALSE(read_symbols({{names, empty, nm}, {}}, error));
    // The file without names is the second of three, and the message must name that one.
    EXPECT_EQ(error, empty + " lists no functions");
    EXPECT_FALSE(read_symbols({{names, bad}, {}}, error));
    // The line number comes from the parser and the path from the reader, and both are in the
    // message.
    EXPECT_EQ(error, bad + ":2: neither a name nor a line of nm output");
    EXPECT_FALSE(read_symbols({{(dir / "missing.txt").string()}, {}}, error));
    EXPECT_EQ(error, "couldn't read `" + (dir / "missing.txt").string() + "`: No such file or directory (os error 2)");
    fs::remove_all(dir);
}

// On Windows each word is quoted; a backslash is doubled where a quote follows, as at the end of
// `c\`, and stays single within a path. For sh a single quote inside quotes is written by closing
// them, adding an escaped quote and opening them again. An empty word needs its quotes in order to
// be a word at all.
TEST(Process, WordsQuotedForTheCommandLine) {
#ifdef _WIN32
    // As the C runtime splits a command line.
    EXPECT_EQ(shell_command({"C:\\Program Files\\cargo.exe", "a\"b", "c\\", "%PATH%&x"}),
              "\"C:\\Program Files\\cargo.exe\" \"a\\\"b\" \"c\\\\\" \"%PATH%&x\"");
#else
    // As a user would type it in sh: plain words as they are.
    EXPECT_EQ(shell_command({"/usr/bin/cargo", "--manifest-path=a/b.toml", "a b", "it's", "$HOME;`x`", ""}),
              "/usr/bin/cargo --manifest-path=a/b.toml 'a b' 'it'\\''s' '$HOME;`x`' ''");
#endif
}

namespace fs = std::filesystem;

// The directory that the tests' programs are built in: the test runs there.
fs::path built_program(const char* name) {
    // The location is taken from the current directory, so a test that changes it must change it
    // back.
    const fs::path program = fs::current_path() / name;
    EXPECT_TRUE(fs::exists(program)) << program.string() << " is missing: run the test in its build directory";
    return program;
}

// `print_arguments` copied below a directory whose name has a blank and
// characters beyond ASCII, as a program's path may have.
class ProcessTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test copies the program anew into a directory of its own, so tests that run side by
        // side do not meet.
        base_ = fresh_temp_directory("cargo_cli_process");
        // The blank and the characters beyond ASCII are in the path of the program itself, so each
        // run also tests how the first word of a command is passed.
        dir_ = base_ / standalone::path_from_utf8("cargo cli \xE6\x97\xA5\xE6\x9C\xAC");
        fs::create_directories(dir_);
        const fs::path built = built_program(PRINT_ARGUMENTS);
        program_ = dir_ / built.filename();
        fs::copy_file(built, program_, fs::copy_options::overwrite_existing);
    }
    // Runs after a failed ASSERT or a skip as well, so nothing is left in the temporary directory.
    void TearDown() override { fs::remove_all(base_); }

    std::string program() const { return standalone::utf8_of(program_); }
    // A path in a directory that exists, so the one thing missing is the program.
    std::string missing() const { return standalone::utf8_of(dir_ / "no-such-program"); }

    fs::path base_;  // with an ASCII name, for what the environment names
    fs::path dir_, program_;
};

// Why the test's own programs cannot run as children here, or none: under
// qemu-user without a binfmt_misc handler, a child of the host's
// architecture does not start (tests/cross/run.sh says so).
const char* no_child_programs() {
    const char* why = std::getenv("CORRESPONDS_NO_CHILD_PROGRAMS");
    // A variable that is set but empty counts as not set.
    return why && *why ? why : nullptr;
}

TEST_F(ProcessTest, EveryArgumentArrivesAsGiven) {
    // GTEST_SKIP leaves the test function at once, with the variable's text as the reason.
    if (const char* why = no_child_programs()) GTEST_SKIP() << why;
    // The shells' syntax, the C runtime's backslashes and quotes, and text
    // beyond ASCII, each as one argument, on every host.
    const std::vector<std::string> words = {
        "a b", "it's", "$HOME;`x`", "say \"hi\"", "ends\\", "\\\\server\\share\\", "a\\\"b", "a\\\\\"b",
        "%PATH%", "%", "!x!", "&|<>^()", "", "\xE6\x97\xA5\xE6\x9C\xAC", "tab\there", "--status",
    };
    // The program prints each argument followed by a bar, so an argument split, joined or dropped
    // on the way changes the output. The empty word shows as a bar by itself. `--status` at the
    // end, with no number after it, is printed like the rest.
    std::vector<std::string> command{program()};
    std::string expected;
    for (const std::string& word : words) {
        command.push_back(word);
        expected += word + "|";
    }
    const ProcessOutput output = run_process(command);
    EXPECT_TRUE(output.ran);
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.out, expected);
}

TEST_F(ProcessTest, ExitStatus) {
    if (const char* why = no_child_programs()) GTEST_SKIP() << why;
    // `--status` and its number are taken by the program and not printed. Output must be delivered
    // even though the status is not 0.
    const ProcessOutput failed = run_process({program(), "--status", "3", "x"});
    EXPECT_EQ(failed.status, 3);
    EXPECT_EQ(failed.out, "x|");
}

TEST_F(ProcessTest, AMissingProgramIsNotFoundAndStatus127IsAStatus) {
    // Nothing is started here, so this half also runs where children cannot; the skip comes after
    // it.
    const ProcessOutput output = run_process({missing(), "x"});
    EXPECT_FALSE(output.found);
    EXPECT_FALSE(output.ran);
    EXPECT_EQ(output.out, "");
    // The third argument is the message for a program that was not found, and it is used as it is.
    EXPECT_EQ(failure_of(output, {missing(), "x"}, "gone"), "gone");
    // A program that runs and exits with 127, as sh does for "not found",
    // is a program that ran.
    if (const char* why = no_child_programs()) GTEST_SKIP() << why;
    // `found` and `ran` tell this apart from a missing program, which the status 127 alone could
    // not.
    const ProcessOutput ran = run_process({program(), "--status", "127", "y"});
    EXPECT_TRUE(ran.found);
    EXPECT_TRUE(ran.ran);
    EXPECT_EQ(ran.status, 127);
    EXPECT_EQ(ran.out, "y|");
    // The message names the command handed to failure_of, here different from the one that was
    // run.
    EXPECT_EQ(failure_of(ran, {"tool", "--flag"}, "gone"), "`tool --flag` failed with exit status 127");
    // A run that ends with status 0 is no failure, and the answer is none.
    EXPECT_EQ(failure_of(run_process({program()}), {program()}, "gone"), std::nullopt);
}

#ifndef _WIN32
TEST_F(ProcessTest, AProgramThatCannotStartGivesTheSystemsReason) {
    // There, but not executable.
    const fs::path text = dir_ / "not-a-program";
    // A file made this way has no execute permission. The program is found, so the answer has to
    // differ from that for a missing one.
    std::ofstream(text) << "plain text\n";
    const ProcessOutput output = run_process({standalone::utf8_of(text)});
    EXPECT_TRUE(output.found);
    EXPECT_FALSE(output.ran);
    // The words after the colon are the system's own text for the error.
    EXPECT_EQ(failure_of(output, {"not-a-program"}, "gone"), "cannot run `not-a-program`: Permission denied");
}
#endif

// The change holds for the whole test process and the children started later, and nothing undoes
// it after the test. Tests that set PRINT_FILE set it back to the empty string. On Windows an
// empty value removes the variable and elsewhere it stays with no content, so its readers have to
// treat both alike.
void set_environment(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

TEST_F(ProcessTest, OutputPastTheLimitStopsTheProgram) {
    if (const char* why = no_child_programs()) GTEST_SKIP() << why;
    // Past the limit the program is stopped and its output is a failure,
    // however much more it would print: an NM or CARGO that never ends
    // would otherwise take all memory.
    const fs::path file = base_ / "printed.txt";  // a name the environment can carry on every host
    // 3000 bytes against a limit of 1000: an output that does end but is too long. The stream
    // closes with the statement, so the program finds the file complete.
    std::ofstream(file, std::ios::binary) << std::string(3000, 'x');
    std::vector<std::string> endless{standalone::utf8_of(file)};
#ifndef _WIN32
    // A source without an end: if the program were read to its end first and measured afterwards,
    // the test would hang here.
    endless.push_back("/dev/zero");
#endif
    for (const std::string& printed : endless) {
        set_environment("PRINT_FILE", printed);
        // The last argument is the limit in bytes for this run.
        const ProcessOutput output = run_process({program(), "x"}, cli::Errors::Shown, 1000);
        EXPECT_TRUE(output.too_long) << printed;
        // The part that was read may be kept, but it must not exceed the limit either.
        EXPECT_LE(output.out.size(), 1000u);
        EXPECT_EQ(failure_of(output, {"nm", "x"}, "gone"),
                  "`nm x` printed more than 1000 bytes, the most that is read of a program's output");
    }
    set_environment("PRINT_FILE", "");
    // The output `x|` is exactly two bytes long. Reaching the limit is allowed; passing it is not.
    const ProcessOutput within = run_process({program(), "x"}, cli::Errors::Shown, 2);
    EXPECT_FALSE(within.too_long);
    EXPECT_EQ(within.out, "x|");
}

TEST_F(ProcessTest, ABoundedRunIsStoppedInItsTime) {
    if (const char* why = no_child_programs()) GTEST_SKIP() << why;
    // A hanging program counts as one that ran, with `timed_out` set, so it can be told apart from
    // one that could not start.
    const ProcessOutput hung = run_bounded({program(), "--hang"}, std::chrono::milliseconds(200));
    EXPECT_TRUE(hung.ran);
    EXPECT_TRUE(hung.timed_out);
    // The limit of 60 seconds is far above what the program needs, so a slow machine does not turn
    // this into a time-out.
    const ProcessOutput ended = run_bounded({program(), "--status", "3", "x"}, std::chrono::seconds(60));
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(ended.status, 3);
    EXPECT_EQ(ended.out, "") << "what it prints is not held";
    // Reported at once as not found, without waiting for the limit.
    const ProcessOutput missing_program = run_bounded({missing()}, std::chrono::seconds(60));
    EXPECT_FALSE(missing_program.found);
    EXPECT_FALSE(missing_program.ran);
}

#ifndef _WIN32
// Whether the process has ended: gone, or a zombie that nobody has reaped yet.
bool process_ended(pid_t pid) {
    // On Linux this gives the state of a process even if nobody has collected its exit status.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    // No such entry means that the process is gone or that there is no /proc. Signal 0 sends
    // nothing and just asks whether the process exists, which answers both cases.
    if (!std::getline(stat, fields)) return kill(pid, 0) != 0;
    // The program's name stands in parentheses and may hold blanks and parentheses itself, so the
    // fields are counted from the last one. The state is the letter after it, and `Z` is a zombie.
    const size_t name_end = fields.rfind(')');
    return name_end != std::string::npos && fields.compare(name_end + 1, 3, " Z ") == 0;
}

// rustfmt stand-ins, each a script `rustfmt --edition EDITION FILE`: the
// formatted text is read back only from one that ends in its time, with
// status 0, and writes no more than formatting could add; one that hangs
// is killed with what it started, and not tried again.
TEST_F(ProcessTest, RustfmtIsUsedOnlyWhenItEndsInItsTimeWithText) {
    if (const char* why = no_child_programs()) GTEST_SKIP() << why;
    // Long enough for a small shell script and short enough that the row that hangs does not hold
    // up the suite.
    const std::chrono::milliseconds limit(300);
    // The scripts are called with `--edition`, the edition and the file, so `$2` is 2021 and `$3`
    // the file to rewrite. `unusable` is expected for those that had to be stopped, by time or by
    // endless output. Refusing the item or writing too much affects that one text, and the program
    // may be tried again.
    const struct {
        const char* name;
        const char* script;
        std::optional<std::string> formatted;
        bool unusable;
    } cases[] = {
        {"formats", "printf 'fn f() {}  // %s\\n' \"$2\" > \"$3\"\n", "fn f() {}  // 2021\n", false},
        {"refuses", "echo 'error: expected item' >&2\nexit 1\n", std::nullopt, false},
        {"hangs", "sleep 300 &\necho $! > \"$0.pid\"\nwait\n", std::nullopt, true},
        {"prints without end", "cat /dev/zero\n", std::nullopt, true},
        {"writes too much", "head -c 3000000 /dev/zero > \"$3\"\n", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const fs::path script = dir_ / c.name;
        // The stream is a temporary and closes here. That matters: Linux refuses to start a file
        // that is still open for writing.
        std::ofstream(script) << "#!/bin/sh\n" << c.script;
        fs::permissions(script, fs::perms::owner_all);
        bool unusable = false;
        // The unformatted text is the same for each row, so a result that equals it would show as
        // a failure too.
        const std::optional<std::string> formatted = format_with(script, "fn f(){}\n", "2021", limit, unusable);
        EXPECT_EQ(formatted, c.formatted) << c.name;
        EXPECT_EQ(unusable, c.unusable) << c.name;
    }
    // The hung script's own child went with it: its process group was killed.
    pid_t sleeper = 0;
    // The script wrote the number of its background child to its own path with `.pid` added, and
    // that path is the one built from the row's name `hangs`.
    std::ifstream(dir_ / "hangs.pid") >> sleeper;
    // A missing or empty file leaves 0 or less here, and a check on such a number would not
    // concern the child.
    ASSERT_GT(sleeper, 0);
    // The kill takes effect a little later, so this looks up to 500 times, 10 ms apart, five
    // seconds in all, and stops as soon as the child has ended.
    for (int tries = 0; tries < 500 && !process_ended(sleeper); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(process_ended(sleeper)) << "sleep " << sleeper << " still runs";
}
#endif

TEST_F(ProcessTest, MissingCargoAndNmAreNamedWithAHint) {
    // Nothing is started in this test, so it needs no skip. The path in each message must be the
    // one from the variable, which shows that the variable was read.
    set_environment("CARGO", missing());
    std::string error;
    EXPECT_FALSE(load_workspace({}, error));
    EXPECT_EQ(error, "cannot run `" + missing() + "`: no such program; put cargo on PATH or set CARGO to its path");
    set_environment("NM", missing());
    // No symbol files and one library, so the names have to come from running nm.
    EXPECT_FALSE(read_symbols({{}, {"libx.so"}}, error));
    EXPECT_EQ(error, "cannot run `" + missing() +
                         "`: no such program; install binutils for `nm`, or set NM to an nm program");
}

TEST_F(ProcessTest, CargoAndNmRunAsTheVariablesNameThem) {
    if (const char* why = no_child_programs()) GTEST_SKIP() << why;
    // The program prints its arguments, so the output starts with a letter that begins no JSON
    // value, and the error is at byte 0.
    set_environment("CARGO", program());  // prints its arguments, no JSON
    std::string error;
    EXPECT_FALSE(load_workspace({"--offline"}, error));
    EXPECT_EQ(error, "`cargo metadata` printed no JSON: unexpected character at byte 0");
    // nm run with its arguments: what it printed is read as one name.
    set_environment("NM", program());
    // The output holds no blank, so the symbol reader sees a line with one field and takes it as a
    // plain name. Looking it up shows which arguments nm was given, and in what order.
    std::optional<standalone::SymbolList> list = read_symbols({{}, {"libx.so"}}, error);
    ASSERT_TRUE(list) << error;
    EXPECT_TRUE(list->contains("-D|--defined-only|libx.so|"));
}

// The whole subcommand on a workspace below the fixture's directory, as a
// stand-in for cargo describes it with the host's own paths: the files
// named relative to the root, the error rendered from the source read
// again, the same bytes on every host.
TEST_F(ProcessTest, ChecksAWorkspaceThatCargoDescribes) {
    if (const char* why = no_child_programs()) GTEST_SKIP() << why;
    // Below the directory with a blank and characters beyond ASCII in its name, so the paths in
    // the metadata carry them too.
    const fs::path root = dir_ / "ws";
    fs::create_directories(root / "src");
    std::ofstream(root / "src" / "lib.rs", std::ios::binary)
        << "#[corresponds(strlen)]\npub fn len() {}\n\n#[corresponds(type)]\npub fn bad() {}\n";
    // Keeps the host's own separators. u8string gives char8_t characters, which are copied one by
    // one into a plain string.
    const auto native_utf8 = [](const fs::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    };
    std::string json = "{\"packages\": [{\"name\": \"ws\", \"id\": \"ws 0.1.0\", \"manifest_path\": ";
    // The paths go through the JSON writer because backslashes in them have to be escaped.
    standalone::append_json_string(json, native_utf8(root / "Cargo.toml"));
    json += ", \"targets\": [{\"kind\": [\"lib\"], \"name\": \"ws\", \"edition\": \"2021\", \"src_path\": ";
    standalone::append_json_string(json, native_utf8(root / "src" / "lib.rs"));
    json += "}]}], \"workspace_members\": [\"ws 0.1.0\"], \"workspace_root\": ";
    standalone::append_json_string(json, native_utf8(root));
    json += "}\n";
    // In the directory with the ASCII name, since the path travels through an environment
    // variable.
    const fs::path metadata = base_ / "metadata.json";
    std::ofstream(metadata, std::ios::binary) << json;
    set_environment("CARGO", program());
    // Makes the program print this file, whatever arguments it is given, and so answer as cargo
    // would.
    set_environment("PRINT_FILE", metadata.string());
    // Saved because the run may change the current directory, while built_program looks there for
    // the programs of later tests.
    const fs::path here = fs::current_path();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run_cargo_corresponds({"corresponds", "list"});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The variable and the directory are put back before the checks, so a failing one cannot leave
    // them changed.
    set_environment("PRINT_FILE", "");
    fs::current_path(here);
    // One refused binding makes the whole command fail, although the other was listed.
    EXPECT_EQ(status, 1);
    // Standard output has the listing alone: the target's heading, then the good binding. The bad
    // one shows up on standard error, with the closing count.
    EXPECT_EQ(out, "ws: lib \"ws\" (src/lib.rs)\nsrc/lib.rs:1: len -> strlen\n");
    // Paths are relative to the workspace's root, so the unusual directory name does not appear.
    // Both bindings are counted as checked, the refused one too.
    EXPECT_EQ(err,
              "error: expected identifier, found keyword `type`\n"
              " --> src/lib.rs:4:15\n"
              "  |\n"
              "4 | #[corresponds(type)]\n"
              "  |               ^^^^\n"
              "\n"
              "checked 2 bindings in 1 file: 1 error\n");
}

}  // namespace
}  // namespace corresponds::cli
