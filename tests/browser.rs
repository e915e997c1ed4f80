//! The example crate's documentation in a real browser: headless Chromium
//! (the one named by `CHROMIUM`, else `chromium`) runs rustdoc's search for
//! each C name the crate binds and must list the binding among the results,
//! found by its alias; the binding's page must show the link line.

mod support;

use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};
use std::time::{Duration, Instant};

/// C names of the crate, one of each kind of binding (a method, a free
/// function, a function in a module): the C name, the end of the address
/// its search result must lead to, and the page and anchor whose
/// documentation must show the link line.
const BINDINGS: [(&str, &str, &str, &str); 3] = [
    ("memcpy", "struct.Buffer.html#method.append", "struct.Buffer.html", "method.append"),
    ("memcmp", "fn.compare.html", "fn.compare.html", "main-content"),
    ("bsearch", "search/fn.find.html", "search/fn.find.html", "main-content"),
];

fn scratch() -> PathBuf {
    option_env!("CARGO_TARGET_TMPDIR").map_or_else(|| support::manifest_dir().join("target").join("tmp"), PathBuf::from)
}

/// `cargo doc` of example/, in a target directory of its own. The old
/// documentation goes first: rustdoc merges its search index into the one it
/// finds, so aliases that the macro no longer adds would stay findable.
fn example_docs() -> PathBuf {
    let target = scratch().join("example");
    let _ = std::fs::remove_dir_all(target.join("doc"));
    let output = support::cargo()
        .current_dir(support::manifest_dir().join("example"))
        .args(["doc", "--no-deps", "--quiet", "--target-dir"])
        .arg(&target)
        .stdin(Stdio::null())
        .output()
        .expect("cannot run cargo doc");
    assert!(output.status.success(), "cargo doc of example/ failed:\n{}", String::from_utf8_lossy(&output.stderr));
    target.join("doc").join("buffer_binding")
}

fn browser() -> PathBuf {
    let browser = PathBuf::from(std::env::var_os("CHROMIUM").unwrap_or_else(|| "chromium".into()));
    let found = Command::new(&browser).arg("--version").stdout(Stdio::null()).stderr(Stdio::null()).status();
    assert!(
        found.is_ok_and(|status| status.success()),
        "no browser: `{}` does not run; install Debian's `chromium` package (.ci/run does) or name one in CHROMIUM",
        browser.display()
    );
    browser
}

/// A `file://` address, with the characters that need it percent-encoded.
fn file_url(path: &Path, query: &str) -> String {
    let mut url = String::from("file://");
    for byte in path.to_str().expect("a UTF-8 path").bytes() {
        match byte {
            b'A'..=b'Z' | b'a'..=b'z' | b'0'..=b'9' | b'/' | b'-' | b'_' | b'.' | b'~' => url.push(byte as char),
            _ => url.push_str(&format!("%{:02X}", byte)),
        }
    }
    url + query
}

/// The page's DOM after its scripts ran, as the headless browser dumps it.
/// `profile` is a fresh user data directory, so that runs do not share one.
fn rendered(browser: &Path, url: &str, profile: &Path) -> String {
    let mut child = Command::new(browser)
        .args(["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--virtual-time-budget=10000"])
        .arg(format!("--user-data-dir={}", profile.display()))
        .args(["--dump-dom", url])
        .stdin(Stdio::null())
        .stdout(Stdio::piped())
        .stderr(Stdio::null())
        .spawn()
        .unwrap_or_else(|e| panic!("cannot run {}: {}", browser.display(), e));
    let start = Instant::now();
    while child.try_wait().expect("waiting for the browser").is_none() {
        if start.elapsed() > Duration::from_secs(60) {
            let _ = child.kill();
            panic!("the browser did not finish {} within a minute", url);
        }
        std::thread::sleep(Duration::from_millis(20));
    }
    let output = child.wait_with_output().expect("the browser's output");
    assert!(output.status.success(), "the browser failed on {}", url);
    String::from_utf8_lossy(&output.stdout).into_owned()
}

/// The text between `start` and the next `end` after it.
fn between<'a>(text: &'a str, start: &str, end: &str) -> Option<&'a str> {
    let from = text.find(start)? + start.len();
    Some(&text[from..from + text[from..].find(end)?])
}

/// The search results as (address, alias shown or ""), in their order: the
/// links in the active results list, up to the text shown when there are none.
fn search_results(dom: &str) -> Vec<(String, String)> {
    let Some(results) = between(dom, "class=\"search-results active\">", "class=\"search-failed\"") else {
        return Vec::new();
    };
    results
        .split("<a class=\"result-")
        .skip(1)
        .filter_map(|result| {
            let address = between(result, "href=\"", "\"")?.to_owned();
            let alias = between(result, "<div class=\"alias\"><b>", "</b>").unwrap_or("").to_owned();
            Some((address, alias))
        })
        .collect()
}

/// The results of rustdoc's search for `name`; none when the page shows
/// neither results nor their absence (the search has not finished: tried
/// again, as a loaded machine may need).
const SEARCH_TRIES: usize = 6;

fn search(browser: &Path, docs: &Path, name: &str, profile: &Path) -> Option<Vec<(String, String)>> {
    let url = file_url(&docs.join("index.html"), &format!("?search={}", name));
    for attempt in 0..SEARCH_TRIES {
        if attempt > 0 {
            // A loaded machine, or a browser that is still setting up its
            // fresh profile, may dump the page before the search has run.
            std::thread::sleep(Duration::from_millis(500 * attempt as u64));
        }
        let dom = rendered(browser, &url, profile);
        if dom.contains("class=\"search-results active\"") {
            return Some(search_results(&dom));
        }
        if dom.contains("class=\"search-failed active\"") {
            return Some(Vec::new());
        }
    }
    None
}

/// What is wrong with one binding in the browser; none when it is found by
/// its C name and its page shows the link line.
fn check_binding(browser: &Path, docs: &Path, binding: (&str, &str, &str, &str), profile: &Path) -> Vec<String> {
    let (name, target, page, anchor) = binding;
    let mut failures = Vec::new();
    match search(browser, docs, name, profile) {
        Some(results) if results.iter().any(|(address, alias)| address.ends_with(target) && alias == name) => {}
        Some(results) => failures.push(format!(
            "searching `{}`: no result leads to `{}` by the alias `{}`; the results were {:?}",
            name, target, name, results
        )),
        None => failures.push(format!("searching `{}`: the search did not finish in {} tries", name, SEARCH_TRIES)),
    }
    let dom = rendered(browser, &file_url(&docs.join(page), ""), profile);
    let line = format!(
        "<p>This corresponds to <a href=\"https://man.example.org/docs/manmaster/man3/{name}.html\"><code>{name}</code></a>.</p>"
    );
    let documented = dom
        .find(&format!("id=\"{}\"", anchor))
        .and_then(|at| between(&dom[at..], "<div class=\"docblock", "</div>"))
        .is_some_and(|docblock| docblock.contains(&line));
    if !documented {
        failures.push(format!("{}: the documentation of `{}` does not show the link line {}", page, anchor, line));
    }
    failures
}

#[test]
fn search_by_c_name_finds_each_binding_and_its_link_line() {
    let browser = browser();
    let docs = example_docs();
    let profiles = scratch().join("browser-profiles");
    let failures: Vec<String> = std::thread::scope(|scope| {
        let runs: Vec<_> = BINDINGS
            .iter()
            .map(|&binding| {
                let (browser, docs) = (&browser, &docs);
                let profile = profiles.join(format!("{}-{}", std::process::id(), binding.0));
                scope.spawn(move || {
                    let failures = check_binding(browser, docs, binding, &profile);
                    let _ = std::fs::remove_dir_all(&profile);
                    failures
                })
            })
            .collect();
        runs.into_iter().flat_map(|run| run.join().expect("a browser run panicked")).collect()
    });
    assert!(failures.is_empty(), "in the browser, {}:\n{}", docs.display(), failures.join("\n"));
}
