//! corresponds-expand against rustc: for the diagnostics fixtures the same
//! errors at the same spans, case by case; for expansions the very tokens
//! that the attribute gives rustc, as `#[dump]` (tests/fixtures/dump) shows
//! them.

mod support;

use std::collections::{BTreeMap, BTreeSet};
use std::fmt::Write;

use support::json::Value;
use support::{
    compile, compile_with_dump, expand, expand_or_errors, expand_with_cfgs, expand_with_tool, fixture, fresh_dir,
    list_with_tool, manifest_dir, parser_errors, Error, Position,
};

/// A `#[corresponds…]` attribute in a fixture: its span from `#` to `]`
/// (first line, first column, last line, column after `]`), and whether it
/// stands inside the input of a macro (`name!(…)`, `macro_rules! name {…}`),
/// where only rustc sees it.
struct Site {
    span: [usize; 4],
    in_macro: bool,
}

impl Site {
    fn line(&self) -> usize {
        self.span[0]
    }
}

/// The text with comments, strings and character literals blanked out, line
/// breaks kept.
fn code_only(source: &str) -> Vec<char> {
    let mut chars: Vec<char> = source.chars().collect();
    let at = |chars: &[char], i: usize| chars.get(i).copied().unwrap_or('\0');
    let mut i = 0;
    while i < chars.len() {
        let find = |from: usize, wanted: char| {
            chars[from.min(chars.len())..].iter().position(|&c| c == wanted).map_or(chars.len(), |n| from + n)
        };
        let end = match (chars[i], at(&chars, i + 1), at(&chars, i + 2)) {
            ('/', '/', _) => find(i, '\n'),
            ('/', '*', _) => {
                let (mut open, mut j) = (0, i);
                while j < chars.len() {
                    match (chars[j], at(&chars, j + 1)) {
                        ('/', '*') => (open, j) = (open + 1, j + 2),
                        ('*', '/') => (open, j) = (open - 1, j + 2),
                        _ => j += 1,
                    }
                    if open == 0 {
                        break;
                    }
                }
                j
            }
            ('r', '#' | '"', _) => {
                let hashes = chars[i + 1..].iter().take_while(|&&c| c == '#').count();
                if at(&chars, i + 1 + hashes) != '"' {
                    i += 1;
                    continue;
                }
                let close: Vec<char> = std::iter::once('"').chain(std::iter::repeat_n('#', hashes)).collect();
                let body = i + 2 + hashes;
                (body..chars.len()).find(|&j| chars[j..].starts_with(&close)).map_or(chars.len(), |j| j + close.len())
            }
            ('"', _, _) => {
                let mut j = i + 1;
                while j < chars.len() && chars[j] != '"' {
                    j += if chars[j] == '\\' { 2 } else { 1 };
                }
                j + 1
            }
            ('\'', '\\', _) => find(i + 3, '\'') + 1,
            ('\'', _, '\'') => i + 3,
            _ => {
                i += 1;
                continue;
            }
        };
        let end = end.min(chars.len());
        for c in &mut chars[i..end] {
            if *c != '\n' {
                *c = ' ';
            }
        }
        i = end;
    }
    chars
}

/// The `#[corresponds…]` attributes of a fixture (white space and comments
/// may follow `#` and `[`; the path may be `corresponds::corresponds` or
/// `::corresponds::corresponds`), in order.
fn sites(source: &str) -> Vec<Site> {
    let chars = code_only(source);
    let skip_space = |mut i: usize| {
        while chars.get(i).is_some_and(|c| c.is_whitespace()) {
            i += 1;
        }
        i
    };
    let is_word_char = |c: char| c.is_alphanumeric() || c == '_';
    let word_at = |i: usize| -> String { chars[i.min(chars.len())..].iter().take_while(|&&c| is_word_char(c)).collect() };
    // The last character before `i` that is no white space, and the word
    // that ends there.
    let before = |i: usize| chars[..i].iter().rposition(|c| !c.is_whitespace());
    let word_before = |end: usize| -> (String, usize) {
        let start = chars[..=end].iter().rposition(|&c| !is_word_char(c)).map_or(0, |at| at + 1);
        (chars[start..=end].iter().collect(), start)
    };
    // Whether the delimiter at `i` opens a macro's input: `name!(`, not
    // `if !(`; or `macro_rules! name {`.
    let opens_macro_input = |i: usize| -> bool {
        let Some(p) = before(i) else { return false };
        if chars[p] == '!' {
            return before(p).is_some_and(|q| {
                is_word_char(chars[q]) && !["if", "while", "match", "return", "in", "break"].contains(&word_before(q).0.as_str())
            });
        }
        if !is_word_char(chars[p]) {
            return false;
        }
        let (_, start) = word_before(p);
        before(start).is_some_and(|bang| {
            chars[bang] == '!' && before(bang).is_some_and(|q| word_before(q).0 == "macro_rules")
        })
    };
    let mut found: Vec<Site> = Vec::new();
    let mut unclosed: Vec<(usize, usize)> = Vec::new(); // (site, depth of its `#`)
    let mut macro_input: Vec<bool> = Vec::new(); // per open delimiter
    let (mut line, mut line_start) = (1, 0);
    for (i, &c) in chars.iter().enumerate() {
        match c {
            '\n' => (line, line_start) = (line + 1, i + 1),
            '#' => {
                let open = skip_space(i + 1);
                let mut path = skip_space(open + 1);
                if chars.get(path) == Some(&':') && chars.get(path + 1) == Some(&':') {
                    path = skip_space(path + 2);
                }
                if chars.get(open) == Some(&'[') && word_at(path) == "corresponds" {
                    let in_macro = macro_input.iter().any(|&inside| inside);
                    found.push(Site { span: [line, i - line_start + 1, 0, 0], in_macro });
                    unclosed.push((found.len() - 1, macro_input.len()));
                } else if chars.get(open) == Some(&'[') && word_at(path) == "cfg_attr" {
                    // rustc locates the attribute it makes from cfg_attr at its own
                    // text, `corresponds(…)`, which is then the site.
                    let in_macro = macro_input.iter().any(|&inside| inside);
                    if let Some(span) = cfg_attr_site(&chars, path, line, line_start) {
                        found.push(Site { span, in_macro });
                    }
                }
            }
            '(' | '[' | '{' => macro_input.push(opens_macro_input(i)),
            ')' | ']' | '}' => {
                macro_input.pop().unwrap_or_else(|| panic!("line {}: unbalanced `{}`", line, c));
                if c == ']' && unclosed.last().is_some_and(|&(_, at)| at == macro_input.len()) {
                    let (site, _) = unclosed.pop().unwrap();
                    found[site].span[2..].copy_from_slice(&[line, i - line_start + 2]);
                }
            }
            _ => {}
        }
    }
    assert!(unclosed.is_empty(), "an attribute is not closed");
    found
}

/// The span of `corresponds(…)` inside the `cfg_attr(…)` whose name starts
/// at `at` (on line `line`, which starts at `line_start`): from the word to
/// the end of its argument's group.
fn cfg_attr_site(chars: &[char], at: usize, line: usize, line_start: usize) -> Option<[usize; 4]> {
    let text: String = chars[at..].iter().collect();
    let start = at + text.find("corresponds")?;
    let (mut depth, mut end) = (0usize, start);
    for (offset, &c) in chars[start..].iter().enumerate() {
        match c {
            '(' | '[' | '{' => depth += 1,
            ')' | ']' | '}' => {
                depth = depth.checked_sub(1)?;
                if depth == 0 {
                    end = start + offset + 1;
                    break;
                }
            }
            _ => {}
        }
    }
    let position = |offset: usize| {
        let breaks = chars[line_start..offset].iter().filter(|&&c| c == '\n').count();
        let from = chars[..offset].iter().rposition(|&c| c == '\n').map_or(0, |n| n + 1).max(line_start);
        (line + breaks, offset - from + 1)
    };
    let ((first_line, first_column), (last_line, last_column)) = (position(start), position(end));
    Some([first_line, first_column, last_line, last_column])
}

fn number(value: &Value, at: usize) -> usize {
    value.as_array().get(at).unwrap_or_else(|| panic!("not a span: {:?}", value)).as_usize()
}

/// The errors of one of the tool's expansions, sorted; none when it
/// succeeded. An error's span runs from its start span to its end span.
fn tool_errors(expansion: &Value) -> Vec<Error> {
    let ok = expansion["ok"].as_bool().unwrap_or_else(|| panic!("tool: no `ok` in {:?}", expansion));
    assert_eq!(ok, expansion["errors"].as_array().is_empty(), "tool: `ok` and `errors` disagree in {:?}", expansion);
    let mut errors: Vec<Error> = expansion["errors"]
        .as_array()
        .iter()
        .map(|error| Error {
            position: Some(Position {
                line_start: number(&error["start"], 0),
                column_start: number(&error["start"], 1),
                line_end: number(&error["end"], 2),
                column_end: number(&error["end"], 3),
            }),
            message: error["message"].as_str().expect("an error message").to_owned(),
        })
        .collect();
    errors.sort();
    errors
}

fn listed(errors: &[Error]) -> String {
    if errors.is_empty() {
        return "(none)".to_owned();
    }
    errors.iter().map(|error| format!("\n      {}", error)).collect()
}

/// Compares the tool's errors with the errors rustc has from the macro (its
/// errors less those its parser reports alone), case by case: the errors of
/// a case are those from its attribute's line to the next attribute's.
/// Cases inside macros are the compiler's alone.
fn diagnostic_failures(relative: &str) -> Vec<String> {
    let file = fixture(relative);
    let source = std::fs::read_to_string(&file).unwrap_or_else(|e| panic!("{}: {}", file.display(), e));
    let sites = sites(&source);
    let mut failures = Vec::new();
    let mut fail = |text: String| failures.push(format!("{}: {}", relative, text));

    let mut from_macro = compile(&file).errors;
    for error in parser_errors(&file) {
        match from_macro.iter().position(|e| *e == error) {
            Some(at) => drop(from_macro.remove(at)),
            None => fail(format!("the parser's error is missing from the compilation: {}", error)),
        }
    }
    let mut rustc: BTreeMap<usize, Vec<Error>> = BTreeMap::new();
    for error in from_macro {
        let line = error.position.as_ref().map_or(0, |position| position.line_start);
        match sites.iter().rev().find(|site| site.line() <= line) {
            Some(site) if !site.in_macro => rustc.entry(site.line()).or_default().push(error),
            Some(_) => {}
            None => fail(format!("rustc: an error before every case: {}", error)),
        }
    }

    let mut tool: BTreeMap<usize, Vec<Vec<Error>>> = BTreeMap::new();
    for expansion in expand_with_tool(&file) {
        tool.entry(expansion["line"].as_usize()).or_default().push(tool_errors(&expansion));
    }
    let outside_macros: Vec<usize> = sites.iter().filter(|site| !site.in_macro).map(Site::line).collect();
    if outside_macros.is_empty() {
        fail("no case outside macros".to_owned());
    }
    for line in tool.keys().filter(|line| !outside_macros.contains(line)) {
        fail(format!("the tool expanded line {}, which has no case outside macros", line));
    }
    for line in outside_macros {
        let mut expected = rustc.remove(&line).unwrap_or_default();
        expected.sort();
        match tool.get(&line).map(Vec::as_slice) {
            Some([errors]) if *errors == expected => {}
            Some([errors]) => fail(format!(
                "the case at line {}:\n    tool:{}\n    rustc:{}",
                line,
                listed(errors),
                listed(&expected)
            )),
            other => fail(format!(
                "the case at line {}: the tool made {} expansions, rustc reported:{}",
                line,
                other.map_or(0, <[_]>::len),
                listed(&expected)
            )),
        }
    }
    failures
}

/// Every case of the diagnostics fixtures outside macros.
#[test]
fn errors_agree_case_by_case() {
    let fixtures = [
        "diagnostics/arguments.rs",
        "diagnostics/items.rs",
        "diagnostics/recovered.rs",
        "diagnostics/nested.rs",
        "diagnostics/types.rs",
    ];
    let failures: Vec<String> = fixtures.iter().flat_map(|relative| diagnostic_failures(relative)).collect();
    assert!(failures.is_empty(), "corresponds-expand and rustc disagree:\n{}", failures.join("\n"));
}

/// A span of the tool's JSON as `#[dump]` writes one.
fn span_text(span: &Value) -> String {
    format!("{}:{}-{}:{}", number(span, 0), number(span, 1), number(span, 2), number(span, 3))
}

/// The tool's token trees in `#[dump]`'s format. rustc takes a negative
/// literal from a macro as `-` (which the next macro sees as alone) and the
/// literal without its sign, both at the literal's span; so are they written.
fn write_trees(out: &mut String, trees: &[Value], depth: usize) {
    for tree in trees {
        let indent = "  ".repeat(depth);
        let span = span_text(&tree["span"]);
        let _ = if let Some(text) = tree["ident"].as_str() {
            writeln!(out, "{}ident {:?} {}", indent, text, span)
        } else if let Some(unsigned) = tree["literal"].as_str().and_then(|text| text.strip_prefix('-')) {
            writeln!(out, "{}punct \"-\" alone {}\n{}literal {:?} {}", indent, span, indent, unsigned, span)
        } else if let Some(text) = tree["literal"].as_str() {
            writeln!(out, "{}literal {:?} {}", indent, text, span)
        } else if let Some(text) = tree["punct"].as_str() {
            writeln!(out, "{}punct {:?} {} {}", indent, text, tree["spacing"].as_str().expect("a spacing"), span)
        } else if let Some(delimiters) = tree["group"].as_str() {
            writeln!(
                out,
                "{}group {:?} {} open {} close {}",
                indent,
                delimiters,
                span,
                span_text(&tree["open"]),
                span_text(&tree["close"])
            )
        } else {
            panic!("not a token tree: {:?}", tree)
        };
        if tree.get("group").is_some() {
            write_trees(out, tree["tokens"].as_array(), depth + 1);
        }
    }
}

/// Where the tool's top-level trees hold `# [dump]`.
fn dump_attributes(trees: &[Value]) -> Vec<usize> {
    let is_dump = |group: &Value| {
        let inside = group["tokens"].as_array();
        group["group"].as_str() == Some("[]") && inside.len() == 1 && inside[0]["ident"].as_str() == Some("dump")
    };
    (0..trees.len().saturating_sub(1))
        .filter(|&at| trees[at]["punct"].as_str() == Some("#") && is_dump(&trees[at + 1]))
        .collect()
}

/// The attributes the macro adds, last among the item's: `#[doc = ""]`, the
/// link line and, unless the function has the C function's name, the alias.
fn added_attributes(trees: &[Value]) -> Option<&[Value]> {
    let is_attribute = |pair: &[Value]| {
        pair.len() == 2 && pair[0]["punct"].as_str() == Some("#") && pair[1]["group"].as_str() == Some("[]")
    };
    let attributes = trees.chunks(2).take_while(|pair| is_attribute(pair)).count();
    let last = attributes.checked_sub(1).map(|at| trees[2 * at + 1]["tokens"].as_array());
    let alias = last.is_some_and(|inside| inside.len() == 2 && inside[1]["group"].as_str() == Some("()"));
    let added = if alias { 3 } else { 2 };
    Some(&trees[2 * attributes.checked_sub(added)?..2 * attributes])
}

/// Every span of the trees, those of groups' delimiters included.
fn spans_of<'a>(trees: &'a [Value], out: &mut Vec<&'a Value>) {
    for tree in trees {
        out.push(&tree["span"]);
        if tree.get("group").is_some() {
            out.extend([&tree["open"], &tree["close"]]);
            spans_of(tree["tokens"].as_array(), out);
        }
    }
}

/// The first line where two dumps differ, with the lines around it.
fn difference(tool: &str, rustc: &str) -> String {
    let (tool, rustc): (Vec<&str>, Vec<&str>) = (tool.lines().collect(), rustc.lines().collect());
    let at = tool.iter().zip(&rustc).position(|(a, b)| a != b).unwrap_or(tool.len().min(rustc.len()));
    let around = |lines: &[&str]| {
        let shown = &lines[at.saturating_sub(2).min(lines.len())..(at + 3).min(lines.len())];
        shown.iter().map(|line| format!("\n        {}", line)).collect::<String>()
    };
    format!(
        "first difference at token line {} of {} (tool) and {} (rustc)\n    tool:{}\n    rustc:{}",
        at + 1,
        tool.len(),
        rustc.len(),
        around(&tool),
        around(&rustc)
    )
}

/// Compiles a fixture whose functions carry `#[dump]` right after
/// `#[corresponds(…)]` and compares, case by case (keyed by the line of
/// `#[dump]`), what `#[dump]` was given with the tool's tokens less
/// `# [dump]`: kinds, texts, spacings, delimiters, nesting and spans. The
/// attributes the tool adds must be at the span of `#[corresponds(…)]`.
fn check_tokens(relative: &str) {
    let file = fixture(relative);
    let source = std::fs::read_to_string(&file).unwrap_or_else(|e| panic!("{}: {}", file.display(), e));
    let sites = sites(&source);
    let mut failures = Vec::new();
    let mut rustc: BTreeMap<usize, String> = BTreeMap::new();
    for error in compile_with_dump(&file).errors {
        let is_dump = ["ident ", "punct ", "literal ", "group "].iter().any(|kind| error.message.starts_with(kind));
        match &error.position {
            Some(position) if is_dump => {
                if rustc.insert(position.line_start, error.message.clone()).is_some() {
                    failures.push(format!("rustc: two dumps at line {}", position.line_start));
                }
            }
            _ => failures.push(format!("rustc: {}", error)),
        }
    }
    let mut tool: BTreeMap<usize, String> = BTreeMap::new();
    for expansion in expand_with_tool(&file) {
        let line = expansion["line"].as_usize();
        if expansion["ok"].as_bool() != Some(true) {
            failures.push(format!("tool: the case at line {} failed:{}", line, listed(&tool_errors(&expansion))));
            continue;
        }
        let mut trees = expansion["tokens"].as_array().to_vec();
        match dump_attributes(&trees)[..] {
            [at] => {
                let dump_line = number(&trees[at]["span"], 0);
                trees.drain(at..at + 2);
                let mut spans = Vec::new();
                spans_of(added_attributes(&trees).unwrap_or_default(), &mut spans);
                let site = sites.iter().find(|site| site.line() == line).map_or([0; 4], |site| site.span);
                let expected: Vec<Value> = site.iter().map(|&n| Value::Number(n as f64)).collect();
                if spans.is_empty() || spans.iter().any(|span| span.as_array() != expected) {
                    failures.push(format!("tool: the case at line {}: an added attribute is not at {:?}", line, site));
                }
                let mut text = String::new();
                write_trees(&mut text, &trees, 0);
                tool.insert(dump_line, text);
            }
            _ => failures.push(format!("tool: the case at line {} has not one `# [dump]`", line)),
        }
    }
    if rustc.is_empty() && tool.is_empty() {
        failures.push("no case".to_owned());
    }
    for (line, text) in &tool {
        match rustc.remove(line) {
            Some(given) if given == *text => {}
            Some(given) => failures.push(format!("the case dumped at line {}: {}", line, difference(text, &given))),
            None => failures.push(format!("the case dumped at line {}: the tool expanded it, rustc did not", line)),
        }
    }
    for line in rustc.keys() {
        failures.push(format!("the case dumped at line {}: rustc expanded it, the tool did not", line));
    }
    assert!(failures.is_empty(), "{}: corresponds-expand and rustc disagree\n{}", relative, failures.join("\n"));
}

/// Doc comments, attributes before and after, visibilities, qualifiers,
/// generics, lifetimes, raw and non-ASCII names, a body of every kind of token.
#[test]
fn expansions_give_rustc_the_tools_tokens() {
    check_tokens("agreement/tokens.rs");
}

/// `#[p = -1]`, whose value the attribute writes back as one literal.
#[test]
fn negative_literal_values() {
    check_tokens("agreement/negative_literal.rs");
}

/// Methods of impls and traits, functions in modules and bodies, and the
/// attribute by its path and with brackets or braces.
#[test]
fn expansions_at_every_depth() {
    check_tokens("agreement/nested.rs");
}

/// Patterns of every form in parameters: negative literals, the obsolete
/// `...` rewritten as `..=` (but after `&` and `box`), groups' spans.
#[test]
fn pattern_tokens() {
    check_tokens("agreement/patterns.rs");
}

/// A decomposed name as the argument and as the function's name.
#[test]
fn identifiers_not_in_nfc() {
    check_tokens("agreement/unnormalized_identifier.rs");
}

/// Function bodies with expressions of every form: operators, postfix forms,
/// literals and paths, blocks and control flow, closures, conditions.
#[test]
fn expressions_in_bodies() {
    check_tokens("agreement/expressions.rs");
}

/// Items of every kind inside bodies.
#[test]
fn nested_items() {
    check_tokens("agreement/nested_items.rs");
}

/// The attribute under cfg_attr, with other attributes made from the same
/// cfg_attr and others left as written.
#[test]
fn cfg_attr_tokens() {
    check_tokens("agreement/cfg_attr.rs");
}

/// The C names of the bindings in rustc's expansion, in order.
fn expanded_bindings(expanded: &str) -> Vec<String> {
    let marker = "This corresponds to [`";
    expanded.split(marker).skip(1).map(|rest| rest.split('`').next().unwrap_or_default().to_owned()).collect()
}

/// The C names of the tool's listing lines (`FILE:LINE: PATH -> C_NAME`,
/// perhaps with ` [cfg(…)]`), in order.
fn listed_bindings(lines: &[String]) -> Vec<String> {
    let name = |line: &String| {
        let after = line.rsplit_once(" -> ").map_or("", |(_, after)| after);
        after.split(' ').next().unwrap_or_default().to_owned()
    };
    lines.iter().filter(|line| line.contains(" -> ")).map(name).collect()
}

/// A crate whose module files, cfg_if! branches and cfg_attr attributes
/// configuration chooses (tests/cli/crates/choices): the tool reads every
/// choice at once, so its bindings must be those rustc expands in one
/// configuration or another. Macro calls' bodies are read as items too:
/// rustc expands what one macro gives back under a `cfg` (a module declared
/// in it included), and nothing of another that drops its input, which the
/// tool lists marked ` [in NAME!]`.
#[test]
fn every_configuration_at_once() {
    let root = manifest_dir().join("tests").join("cli").join("crates").join("choices").join("src").join("lib.rs");
    let configurations: [&[&str]; 5] = [
        &[],
        &["feature=\"one\""],
        &["feature=\"two\""],
        &["feature=\"one\"", "feature=\"two\""],
        &["feature=\"three\""],
    ];
    let mut rustc = BTreeSet::new();
    for cfgs in configurations {
        rustc.extend(expanded_bindings(&expand_with_cfgs(&root, cfgs)));
    }
    let lines = list_with_tool(&root);
    let tool: Vec<String> = listed_bindings(&lines);
    let tool_set: BTreeSet<String> = tool.iter().cloned().collect();
    assert_eq!(tool.len(), tool_set.len(), "the tool lists a binding twice: {:?}", tool);
    let in_macro: Vec<String> = lines.iter().filter(|line| line.contains(" [in ")).cloned().collect();
    let dropped: BTreeSet<String> = tool_set.difference(&rustc).cloned().collect();
    let marked: BTreeSet<String> = listed_bindings(&in_macro).into_iter().collect();
    assert!(rustc.is_subset(&tool_set), "rustc's bindings {:?}, the tool's {:?}", rustc, tool_set);
    assert!(dropped.is_subset(&marked), "listed, never expanded, and not marked as a macro's: {:?}", dropped);
    assert!(rustc.contains("getenv") && rustc.contains("setenv"), "the fixture's macro gives its items back");
    assert_eq!(dropped, BTreeSet::from(["puts".to_owned()]), "the fixture's hidden! drops its items");
}

/// The attribute under the names `use` and `extern crate` give it, in the
/// modules where they stand, through globs and imports of another module's
/// names (tests/cli/crates/renames): the tool lists what rustc expands.
#[test]
fn attribute_names_as_rustc_resolves_them() {
    let root = manifest_dir().join("tests").join("cli").join("crates").join("renames").join("src").join("lib.rs");
    let mut rustc = expanded_bindings(&expand_with_cfgs(&root, &[]));
    let mut tool = listed_bindings(&list_with_tool(&root));
    assert!(rustc.len() >= 14, "the fixture's bindings, as rustc expands them: {:?}", rustc);
    rustc.sort();
    tool.sort();
    assert_eq!(tool, rustc, "the tool's bindings, and rustc's");
}

/// A small crate for the cases below: its files by their paths from the
/// crate's directory.
type CrateFiles = &'static [(&'static str, &'static str)];

/// Writes the crate, its root's `mod` lines in reverse order when `reversed`;
/// returns its root.
fn write_crate(files: CrateFiles, reversed: bool) -> std::path::PathBuf {
    let dir = fresh_dir("names");
    for (path, text) in files {
        let mut text = text.to_string();
        if reversed && *path == "src/lib.rs" {
            let mut lines: Vec<&str> = text.lines().collect();
            let at: Vec<usize> = (0..lines.len()).filter(|&i| lines[i].starts_with("mod ")).collect();
            let mods: Vec<&str> = at.iter().rev().map(|&i| lines[i]).collect();
            for (i, line) in at.iter().zip(mods) {
                lines[*i] = line;
            }
            text = lines.join("\n") + "\n";
        }
        let file = dir.join(path);
        std::fs::create_dir_all(file.parent().unwrap()).unwrap();
        std::fs::write(&file, text).unwrap();
    }
    dir.join("src").join("lib.rs")
}

/// The attribute's names that one file of a crate gives and another takes,
/// whichever the walk reads first: each crate with its root's modules in
/// both orders, rustc's expansion (or its refusal) against the tool's list.
#[test]
fn attribute_names_whichever_file_gives_them() {
    const LATER: &str = "pub use corresponds::corresponds as man;\n";
    const PRIVATE: &str = "use corresponds::corresponds as man;\n";
    struct Case {
        what: &'static str,
        files: CrateFiles,
        bindings: &'static [&'static str],  // sorted
        refused: Option<&'static str>,      // rustc's error, when it refuses the crate
    }
    let cases = [
        Case {
            what: "a path through a sibling",
            files: &[("src/lib.rs", "mod a;\nmod b;\n"), ("src/a.rs", "#[crate::b::man(strlen)]\npub fn f() {}\n"), ("src/b.rs", LATER)],
            bindings: &["strlen"],
            refused: None,
        },
        Case {
            what: "a use of a sibling's name, and a glob of it",
            files: &[
                ("src/lib.rs", "mod a;\nmod b;\nmod c;\n"),
                ("src/a.rs", "use crate::b::man;\n#[man(strlen)]\npub fn f() {}\n"),
                ("src/b.rs", LATER),
                ("src/c.rs", "use crate::b::*;\n#[man(abs)]\npub fn g() {}\n"),
            ],
            bindings: &["abs", "strlen"],
            refused: None,
        },
        Case {
            what: "a chain of imports through siblings",
            files: &[
                ("src/lib.rs", "mod a;\nmod b;\nmod c;\n"),
                ("src/a.rs", "use crate::b::m;\n#[m(labs)]\npub fn f() {}\n"),
                ("src/b.rs", "pub use crate::c::man as m;\n"),
                ("src/c.rs", LATER),
            ],
            bindings: &["labs"],
            refused: None,
        },
        Case {
            what: "a child's name imported by its parent, which its other children see",
            files: &[
                ("src/lib.rs", "mod a;\nmod b;\nuse a::man;\n#[man(getpid)]\npub fn f() {}\n"),
                ("src/a.rs", LATER),
                ("src/b.rs", "#[crate::man(getuid)]\npub fn g() {}\nuse super::man as m;\n#[m(getgid)]\npub fn h() {}\n"),
            ],
            bindings: &["getgid", "getpid", "getuid"],
            refused: None,
        },
        Case {
            what: "globs up the tree from a grandchild",
            files: &[
                ("src/lib.rs", "mod a;\nmod c;\nuse a::*;\n#[man(abort)]\npub fn f() {}\n"),
                ("src/a.rs", "mod b;\npub use self::b::*;\n"),
                ("src/a/b.rs", LATER),
                ("src/c.rs", "use crate::a::man;\n#[man(exit)]\npub fn g() {}\n"),
            ],
            bindings: &["abort", "exit"],
            refused: None,
        },
        Case {
            what: "globs of each other, one module with the name",
            files: &[
                ("src/lib.rs", "mod a;\nmod b;\nmod c;\n"),
                ("src/a.rs", "pub use crate::b::*;\n"),
                ("src/b.rs", "pub use crate::a::*;\npub use corresponds::corresponds as man;\n"),
                ("src/c.rs", "use crate::a::man;\n#[man(rand)]\npub fn f() {}\n#[crate::b::man(srand)]\npub fn g() {}\n"),
            ],
            bindings: &["rand", "srand"],
            refused: None,
        },
        Case {
            what: "an included file's name in the module that includes it",
            files: &[("src/lib.rs", "include!(\"names.rs\");\n#[man(getppid)]\npub fn f() {}\n"), ("src/names.rs", PRIVATE)],
            bindings: &["getppid"],
            refused: None,
        },
        Case {
            what: "a name of the module in the file it includes",
            files: &[
                ("src/lib.rs", "use corresponds::corresponds as man;\ninclude!(\"items.rs\");\n"),
                ("src/items.rs", "#[man(getegid)]\npub fn f() {}\n"),
            ],
            bindings: &["getegid"],
            refused: None,
        },
        Case {
            what: "a private name by a use from a sibling",
            files: &[("src/lib.rs", "mod a;\nmod b;\n"), ("src/a.rs", "use crate::b::man;\n#[man(strlen)]\npub fn f() {}\n"), ("src/b.rs", PRIVATE)],
            bindings: &[],
            refused: Some("E0603"),
        },
        Case {
            what: "a private name by a path from a sibling",
            files: &[("src/lib.rs", "mod a;\nmod b;\n"), ("src/a.rs", "#[crate::b::man(strlen)]\npub fn f() {}\n"), ("src/b.rs", PRIVATE)],
            bindings: &[],
            refused: Some("E0603"),
        },
        Case {
            what: "a private name by a glob from a sibling",
            files: &[("src/lib.rs", "mod a;\nmod b;\n"), ("src/a.rs", "use crate::b::*;\n#[man(strlen)]\npub fn f() {}\n"), ("src/b.rs", PRIVATE)],
            bindings: &[],
            refused: Some("cannot find attribute `man`"),
        },
        Case {
            what: "a glob in a function body, which the module around it does not see",
            files: &[
                ("src/lib.rs", "mod a;\nmod b;\nfn body() {\n    use crate::a::*;\n}\n#[man(strlen)]\npub fn f() {}\n"),
                ("src/a.rs", LATER),
                ("src/b.rs", "pub fn g() {}\n"),
            ],
            bindings: &[],
            refused: Some("cannot find attribute `man`"),
        },
    ];
    for case in &cases {
        for reversed in [false, true] {
            let root = write_crate(case.files, reversed);
            let what = format!("{}{}", case.what, if reversed { ", the modules in reverse order" } else { "" });
            let mut tool = listed_bindings(&list_with_tool(&root));
            tool.sort();
            match (expand_or_errors(&root), case.refused) {
                (Ok(expanded), None) => {
                    let mut rustc = expanded_bindings(&expanded);
                    rustc.sort();
                    assert_eq!(rustc, case.bindings, "{}: rustc's bindings", what);
                }
                (Err(errors), Some(refused)) => assert!(errors.contains(refused), "{}: rustc refused otherwise:\n{}", what, errors),
                (Ok(_), Some(_)) => panic!("{}: rustc expands the crate", what),
                (Err(errors), None) => panic!("{}: rustc refused the crate:\n{}", what, errors),
            }
            assert_eq!(tool, case.bindings, "{}: the tool's bindings", what);
        }
    }
}

/// The errors of the tool's JSON objects, failed expansions' and rustc's own
/// refusals of attributes alike, sorted.
fn all_tool_errors(values: &[Value]) -> Vec<Error> {
    let position = |start: &Value, end: &Value| Position {
        line_start: number(start, 0),
        column_start: number(start, 1),
        line_end: number(end, 2),
        column_end: number(end, 3),
    };
    let mut errors = Vec::new();
    for value in values {
        if let Some(message) = value.get("attribute_error").and_then(Value::as_str) {
            errors.push(Error { position: Some(position(&value["at"], &value["at"])), message: message.to_owned() });
        }
        for error in value.get("errors").map(Value::as_array).unwrap_or_default() {
            let message = error["message"].as_str().expect("an error message").to_owned();
            errors.push(Error { position: Some(position(&error["start"], &error["end"])), message });
        }
    }
    errors.sort();
    errors
}

/// The attribute under cfg_attr (several in one, nested, stacked on a plain
/// one) and in the key-value form, which rustc refuses and still expands:
/// the same bindings in the same order, and the same errors at the same
/// spans, rustc's own among them.
#[test]
fn attributes_as_rustc_applies_them() {
    let file = fixture("agreement/attribute_forms.rs");
    let mut rustc = compile(&file).errors;
    rustc.sort();
    let tool = all_tool_errors(&expand_with_tool(&file));
    assert_eq!(tool, rustc, "the errors of corresponds-expand, and rustc's");
    let output = std::process::Command::new(support::corresponds_expand())
        .arg("--list")
        .arg(&file)
        .output()
        .expect("corresponds-expand runs");
    let lines: Vec<String> = String::from_utf8_lossy(&output.stdout).lines().map(str::to_owned).collect();
    assert_eq!(listed_bindings(&lines), expanded_bindings(&expand(&file)), "the bindings listed, and rustc's");
}
