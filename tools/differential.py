#!/usr/bin/env python3
"""Differential check of the macro's reading against rustc's own parser.

Mutants of real functions (build/mutate-functions) go, as files, through the
stand-alone host (`corresponds-expand --json`, with `#[corresponds(c_x)]`
before the function) and through `rustc -Zparse-crate-root-only` (without
it). A mutant that rustc's parser accepts and the macro refuses is a
disagreement; stable rustc then compiles it fully, and only a mutant that
compiles is a fault. The others are classified by rustc's later errors:
a feature gate (unstable syntax), an error of names or types (the function
out of its crate; such mutants are minimised to see whether a compiling one
is behind them), or another refusal (code rustc refuses later, whatever the
names). A function found in an `impl` or `trait` body is checked as a method
of `impl S { }` after `struct S;`; any other as a free function.

  tools/differential.py [--seed N] [--count N] [--edition E] [--jobs J]
                        [--repo] [--controls] [--minimise K] [--out DIR]
                        [--fail-on-fault] [--refusals-only] [--mutants FILE]
                        [SOURCE...]

SOURCE is a Rust file or a directory searched for them (such as the crate
sources Debian's librust-*-dev packages install under
/usr/share/cargo/registry); --repo adds this repository's own test cases,
fixtures and example. Prints a summary; --out DIR also writes every
disagreement (disagreements.jsonl) and a report (report.md). --fail-on-fault
exits 1 when a refusal compiles fully, or when the host crashes or hangs.
"""

import argparse
import collections
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor

ROOT = pathlib.Path(__file__).resolve().parent.parent
ATTRIBUTE = "#[corresponds(c_x)]"
TIMEOUT = 20  # seconds for one run of a tool

# Errors that depend on the names and types around the function, which a
# mutant taken out of its crate lacks: resolution, types, borrows.
CONTEXT_ERRORS = set(
    "E0023 E0026 E0027 E0029 E0040 E0053 E0061 E0063 E0067 E0069 E0070 E0071 E0072 E0080 E0106 E0107 "
    "E0117 E0133 E0164 E0191 E0207 E0220 E0223 E0229 E0261 E0271 E0277 E0282 E0283 E0284 E0308 E0310 "
    "E0364 E0365 E0368 E0369 E0373 E0381 E0382 E0384 E0392 E0401 E0404 E0405 E0407 E0411 E0412 E0422 "
    "E0423 E0424 E0425 E0426 E0429 E0432 E0433 E0434 E0435 E0437 E0438 E0493 E0499 E0502 E0503 E0505 "
    "E0506 E0507 E0515 E0521 E0531 E0532 E0559 E0560 E0592 E0596 E0597 E0599 E0600 E0603 E0604 E0605 "
    "E0606 E0607 E0608 E0609 E0610 E0614 E0615 E0616 E0618 E0620 E0624 E0689 E0700 E0716 E0746 E0792".split()
)
CONTEXT_MESSAGES = ("cannot find", "unresolved import", "failed to resolve")


def tool_env(bootstrap):
    env = dict(os.environ)
    env.pop("RUSTC_BOOTSTRAP", None)
    if bootstrap:
        env["RUSTC_BOOTSTRAP"] = "1"
    return env


class Checker:
    """Runs the host and rustc on one mutant's text, in a directory per thread."""

    def __init__(self, expand, rustc, edition, refusals_only=False):
        self.expand, self.rustc, self.edition = expand, rustc, edition
        self.refusals_only = refusals_only
        self.base = tempfile.mkdtemp(prefix="differential-")  # removed by main
        self.local = threading.local()
        self.bootstrap_env, self.stable_env = tool_env(True), tool_env(False)
        self.edition_flag = self._host_takes_edition()

    def _dir(self):
        if not hasattr(self.local, "dir"):
            self.local.dir = tempfile.mkdtemp(dir=self.base)
        return self.local.dir

    def _host_takes_edition(self):
        with tempfile.NamedTemporaryFile("w", suffix=".rs") as empty:
            run = subprocess.run([self.expand, "--edition", self.edition, "--json", empty.name],
                                 capture_output=True, timeout=TIMEOUT)
        return ["--edition", self.edition] if run.returncode != 2 else []

    @staticmethod
    def texts(function, wrap):
        """The file with the attribute and the one without; the attribute's line."""
        if wrap == "impl":
            head, tail, line = "struct S;\nimpl S {\n", "\n}\n", 3
        else:
            head, tail, line = "", "\n", 1
        return (head + ATTRIBUTE + "\n" + function + tail, head + "\n" + function + tail, line)

    def _write(self, name, text):
        path = os.path.join(self._dir(), name)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        return path

    def macro(self, text, line):
        """("ok" | "refused" | "lex" | "none" | "crash" | "hang", first message)."""
        path = self._write("attributed.rs", text)
        try:
            run = subprocess.run([self.expand, "--json", *self.edition_flag, path], capture_output=True,
                                 timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return "hang", ""
        if run.returncode not in (0, 1):
            return "crash", "exit %d: %s" % (run.returncode, run.stderr.decode(errors="replace")[:200])
        for record in run.stdout.decode(errors="replace").splitlines():
            result = json.loads(record)
            if "lex_error" in result:
                return "lex", result["lex_error"]
            # The expansion itself, not a note, a module or attribute problem on its line.
            if result.get("line") == line and ("tokens" in result or "errors" in result):
                return ("ok", "") if result["ok"] else ("refused", result["errors"][0]["message"])
        return "none", ""

    def parses(self, text):
        """True when rustc's parser accepts the file; None for a crash of rustc."""
        path = self._write("plain.rs", text)
        try:
            run = subprocess.run([self.rustc, "-Zparse-crate-root-only", "--edition", self.edition, path],
                                 capture_output=True, env=self.bootstrap_env, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return None
        return None if run.returncode == 101 else run.returncode == 0

    def compiles(self, text):
        """How stable rustc's full compilation ends: ("compiles" | "feature gate" |
        "names or types" | "refused later" | "rustc crash", first error)."""
        path = self._write("plain.rs", text)
        try:
            run = subprocess.run([self.rustc, "--edition", self.edition, "--crate-type", "lib",
                                  "--emit=metadata", "--cap-lints", "allow", "--error-format=json",
                                  "--out-dir", self._dir(), path],
                                 capture_output=True, env=self.stable_env, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return "rustc crash", "timeout"
        if run.returncode == 0:
            return "compiles", ""
        if run.returncode == 101:
            return "rustc crash", ""
        errors = []
        for record in run.stderr.decode(errors="replace").splitlines():
            try:
                diagnostic = json.loads(record)
            except ValueError:
                continue
            if diagnostic.get("level") == "error" and not diagnostic["message"].startswith("aborting"):
                errors.append(((diagnostic.get("code") or {}).get("code"), diagnostic["message"]))
        if not errors:
            return "refused later", ""
        unstable = [m for c, m in errors if c == "E0658" or "unstable" in m or "experimental" in m]
        if unstable:
            return "feature gate", unstable[0]
        other = [m for c, m in errors if c not in CONTEXT_ERRORS and not m.startswith(CONTEXT_MESSAGES)]
        if other:
            return "refused later", other[0]
        return "names or types", errors[0][1]

    def check(self, mutant):
        attributed, plain, line = self.texts(mutant["function"], mutant["wrap"])
        verdict, message = self.macro(attributed, line)
        parsed = "not run" if self.refusals_only and verdict == "ok" else self.parses(plain)
        result = dict(mutant, macro=verdict, message=message, rustc_parses=parsed)
        if verdict in ("refused", "lex") and parsed:
            result["compile"], result["compile_error"] = self.compiles(plain)
        return result


# ---- Minimising a disagreement ----

def render(tree):
    out = []

    def walk(atoms):
        for atom in atoms:
            if out and not out[-1].endswith("\n"):
                out.append(" ")
            if isinstance(atom, str):
                out.append(atom)
            else:
                out.append(atom["d"])
                walk(atom["k"])
                out.append(" " + {"(": ")", "[": "]", "{": "}"}[atom["d"]])

    walk(tree)
    return "".join(out)


def lists_of(tree):
    """Every list of siblings in the tree, the outermost first."""
    found, queue = [], [tree]
    while queue:
        atoms = queue.pop(0)
        found.append(atoms)
        queue.extend(atom["k"] for atom in atoms if not isinstance(atom, str))
    return found


def minimise(tree, keeps, innermost_first):
    """Removes runs of siblings and group delimiters while `keeps(text)` holds."""
    changed = True
    while changed:
        changed = False
        lists = lists_of(tree)
        for atoms in reversed(lists) if innermost_first else lists:
            chunk = max(1, len(atoms) // 2)
            while chunk >= 1:
                i = 0
                while i < len(atoms):
                    removed = atoms[i:i + chunk]
                    del atoms[i:i + chunk]
                    if keeps(render(tree)):
                        changed = True
                    else:
                        atoms[i:i] = removed
                        i += chunk
                chunk //= 2
            for i, atom in enumerate(atoms):
                if isinstance(atom, str):
                    continue
                atoms[i:i + 1] = atom["k"]
                if keeps(render(tree)):
                    changed = True
                    break
                atoms[i:i + len(atom["k"])] = [atom]
    return tree


def minimise_result(checker, mutate, result):
    """The smallest form found that the macro refuses with the same message,
    rustc's parser accepts, and stable rustc refuses for names or types at
    most (once a form compiles, every smaller one must compile too); with
    its compilation result."""
    message = result["message"]
    must_compile = [False]

    def keeps_in(wrap):
        def keeps(function):
            attributed, plain, line = checker.texts(function, wrap)
            if checker.macro(attributed, line) != ("refused", message) or not checker.parses(plain):
                return False
            compiled = checker.compiles(plain)[0]
            if compiled == "compiles":
                must_compile[0] = True
            return compiled == "compiles" or (compiled == "names or types" and not must_compile[0])
        return keeps

    path = os.path.join(checker._dir(), "function.rs")
    with open(path, "w", encoding="utf-8") as out:
        out.write(result["function"])
    original = subprocess.run([mutate, "--tree", path], capture_output=True, check=True).stdout
    wrap = result["wrap"]
    if not keeps_in(wrap)(render(json.loads(original))):
        return None
    if wrap == "impl" and keeps_in("free")(render(json.loads(original))):
        wrap = "free"
    # Outermost lists first makes it small; innermost first (statements
    # before the signature) more often keeps a form that compiles.
    for innermost_first in (False, True):
        function = render(minimise(json.loads(original), keeps_in(wrap), innermost_first))
        _, plain, _ = checker.texts(function, wrap)
        compiled = checker.compiles(plain)
        if compiled[0] == "compiles":
            break
    return {"function": function, "wrap": wrap, "compile": compiled}


# ---- Running and reporting ----

def rust_files(sources, repo):
    paths = [pathlib.Path(s) for s in sources]
    if repo:
        paths += [ROOT / "tests" / "cases", ROOT / "tests" / "fixtures", ROOT / "example"]
    files = []
    for path in paths:
        files += sorted(str(p) for p in path.rglob("*.rs")) if path.is_dir() else [str(path)]
    return files


def generate(args, files):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as listing:
        listing.write("\n".join(files) + "\n")
    command = [args.mutate, "--seed", str(args.seed), "--count", str(args.count), "--files", listing.name]
    if args.controls:
        command.append("--controls")
    run = subprocess.run(command, capture_output=True, text=True)
    os.unlink(listing.name)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        sys.exit("differential: mutate-functions failed")
    return [json.loads(line) for line in run.stdout.splitlines()]


def is_disagreement(result):
    return result["macro"] in ("refused", "lex") and result["rustc_parses"] is True


def is_fault(result):
    return result["macro"] in ("crash", "hang") or (is_disagreement(result) and result["compile"] == "compiles")


def summary(results, checker):
    lines = []
    pairs = collections.Counter((r["macro"], r["rustc_parses"]) for r in results)
    lines.append("mutants: %d (edition %s%s)" % (len(results), checker.edition,
                                               "" if checker.edition_flag else "; the host has no --edition"))
    for (verdict, parsed), n in sorted(pairs.items(), key=lambda item: -item[1]):
        rustc = {True: "rustc parses", False: "rustc refuses", None: "rustc crashes"}.get(parsed, "rustc not run")
        lines.append("  macro %-8s %-14s %d" % (verdict, rustc, n))
    disagreements = [r for r in results if is_disagreement(r)]
    lines.append("disagreements (rustc parses, the macro refuses): %d" % len(disagreements))
    classes = collections.Counter((r["compile"], r["message"]) for r in disagreements)
    for (compile_class, message), n in sorted(classes.items(), key=lambda item: (item[0][0], -item[1])):
        lines.append("  %-15s %5d  %s" % (compile_class, n, message))
    return lines


def example_block(title, function, wrap):
    attributed, _, _ = Checker.texts(function, wrap)
    return ["", title, "```rust", attributed.rstrip("\n"), "```"]


def write_report(out_dir, results, minimised, lines, command):
    out_dir.mkdir(parents=True, exist_ok=True)
    with open(out_dir / "disagreements.jsonl", "w") as out:
        for result in results:
            if is_disagreement(result) or is_fault(result):
                out.write(json.dumps(result) + "\n")
    report = ["# Differential run", "", "`" + " ".join(command) + "`", "", "```"] + lines + ["```"]
    for result in results:
        if result["macro"] in ("crash", "hang"):
            report += example_block("Host %s (%s), %s" % (result["macro"], result["message"], result["origin"]),
                                    result["function"], result["wrap"])
    for (compile_class, message), found in minimised.items():
        for original, small in found:
            title = "`%s`, %s: %s (from %s, %s)" % (message, compile_class, small["compile"][0],
                                                     original["origin"], "; ".join(original["edits"]))
            report += example_block(title, small["function"], small["wrap"])
    (out_dir / "report.md").write_text("\n".join(report) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("sources", nargs="*")
    parser.add_argument("--repo", action="store_true")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--edition", default="2021")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--controls", action="store_true", help="also check every function unmutated")
    parser.add_argument("--minimise", type=int, default=0, metavar="K",
                        help="minimise up to K disagreements per message and class")
    parser.add_argument("--out", type=pathlib.Path)
    parser.add_argument("--mutants", help="check the mutants of this file (JSON lines, as mutate-functions or "
                                          "disagreements.jsonl has them) instead of making new ones")
    parser.add_argument("--fail-on-fault", action="store_true")
    parser.add_argument("--refusals-only", action="store_true",
                        help="run rustc's parser only on what the macro refuses (faster, for the test command)")
    parser.add_argument("--expand", default=str(ROOT / "build" / "corresponds-expand"))
    parser.add_argument("--mutate", default=str(ROOT / "build" / "mutate-functions"))
    parser.add_argument("--rustc", default="rustc")
    args = parser.parse_args()

    if args.mutants:
        with open(args.mutants) as given:
            mutants = [json.loads(line) for line in given if line.strip()]
    else:
        mutants = generate(args, rust_files(args.sources, args.repo))
    checker = Checker(args.expand, args.rustc, args.edition, args.refusals_only)
    try:
        return run(args, mutants, checker)
    finally:
        shutil.rmtree(checker.base, ignore_errors=True)


def run(args, mutants, checker):
    done, lock = [0], threading.Lock()

    def check(mutant):
        result = checker.check(mutant)
        with lock:
            done[0] += 1
            if done[0] % 10000 == 0:
                sys.stderr.write("differential: %d of %d mutants checked\n" % (done[0], len(mutants)))
        return result

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(check, mutants))

    minimised = collections.defaultdict(list)
    if args.minimise:
        groups = collections.defaultdict(list)
        for result in results:
            if is_disagreement(result) and result["compile"] in ("compiles", "names or types"):
                key = (result["compile"], result["message"])
                if len(groups[key]) < args.minimise:
                    groups[key].append(result)
        work = [(key, r) for key, found in groups.items() for r in found]
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            smalls = pool.map(lambda item: minimise_result(checker, args.mutate, item[1]), work)
            for (key, result), small in zip(work, smalls):
                if small:
                    minimised[key].append((result, small))

    lines = summary(results, checker)
    faults = [r for r in results if is_fault(r)]
    for key, found in minimised.items():
        for original, small in found:
            lines.append("minimised (%s, `%s`) -> %s: %s" % (key[0], key[1], small["compile"][0],
                                                            small["function"].replace("\n", " ")))
            if small["compile"][0] == "compiles" and not is_fault(original):
                faults.append(dict(original, function=small["function"], wrap=small["wrap"], compile="compiles"))
    for result in faults:
        lines.append("FAULT %s: macro %s `%s` on %s (%s)" % (
            result["id"], result["macro"], result["message"], result["origin"], "; ".join(result["edits"])))
        lines.append("  " + result["function"].replace("\n", " "))
    print("\n".join(lines))
    if args.out:
        write_report(args.out, results, minimised, lines, sys.argv)
    if args.fail_on_fault and faults:
        print("%d refusals of code that stable rustc compiles, or host crashes" % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
