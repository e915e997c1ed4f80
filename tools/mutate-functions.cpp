// mutate-functions: token-level mutants of the functions of Rust source files,
// for the differential check against rustc's parser (tools/differential.py).
//
//   mutate-functions [--seed N] [--count N] [--max-edits K] [--controls]
//                    [--files LIST] FILE...
//       writes N mutants as JSON lines: {"id", "origin", "wrap", "edits",
//       "function"}. `wrap` is "impl" for a function found in an `impl` or
//       `trait` body (a method: the driver puts it into `impl S { }` after
//       `struct S;`), else "free". --controls first writes every function
//       unmutated (edits empty), to show that reading and writing back
//       changes nothing. LIST holds one file name a line.
//   mutate-functions --tree FILE
//       writes FILE's token trees as JSON: a leaf is its text, a group
//       {"d": "(", "k": [...]}; the minimiser edits these.
//
// A function is cut into atoms: identifiers, literals, lifetimes, doc
// comments and operators as rustc's parser reads them (`->`, `::`, `..=`),
// and groups of atoms. Mutants are written back with a space between atoms,
// so that no edit glues two atoms into another one; every edit keeps the
// delimiters balanced. The same seed and files give the same mutants.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "standalone/lexer.hpp"

namespace {

using corresponds::standalone::LexedSource;
using corresponds::standalone::SourceSpan;

// A leaf (`open` 0) or a group of atoms with its opening delimiter.
struct Atom {
    std::string text;
    char open = 0;
    std::vector<Atom> kids;
    bool is_group() const { return open != 0; }
};
using Atoms = std::vector<Atom>;

char closing(char open) { return open == '(' ? ')' : open == '[' ? ']' : '}'; }

// ---- Reading atoms from the lexer's token trees ----

// Operators of more than one character, longest first (maximal munch).
constexpr std::string_view operators[] = {
    "<<=", ">>=", "...", "..=", "::", "->", "=>", "<-", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=",
    "*=",  "/=",  "%=",  "^=",  "&=", "|=", "<<", ">>", "..",
};

struct Reader {
    const LexedSource& source;
    std::string_view file;  // the source text the spans count in

    const cr_token& at(uint32_t index) const { return source.tokens[index]; }
    SourceSpan span(uint32_t index) const { return source.spans[at(index).span]; }
    std::string_view slice(const SourceSpan& s) const { return file.substr(s.begin, s.end - s.begin); }

    Atoms read(uint32_t begin, uint32_t end) const {
        Atoms out;
        for (uint32_t i = begin; i < end;) i = read_one(i, end, out);
        return out;
    }

    // Reads the atom at `i` into `out`; returns the index after it.
    uint32_t read_one(uint32_t i, uint32_t end, Atoms& out) const {
        const cr_token& token = at(i);
        std::string_view text = slice(span(i));
        if (text.starts_with("//") || text.starts_with("/*")) {  // a doc comment's tokens
            out.push_back({std::string(text) + (text.starts_with("//") ? "\n" : ""), 0, {}});
            uint32_t next = i;
            while (next < end && span(next) == span(i)) next = at(next).end;
            return next;
        }
        if (token.kind == CR_GROUP) {
            if (token.delimiter == CR_NONE) {  // not from source text; read its contents
                Atoms inner = read(i + 1, token.end);
                out.insert(out.end(), inner.begin(), inner.end());
                return token.end;
            }
            const char open = token.delimiter == CR_PARENTHESIS ? '(' : token.delimiter == CR_BRACKET ? '[' : '{';
            out.push_back({"", open, read(i + 1, token.end)});
            return token.end;
        }
        if (token.kind == CR_PUNCT && i + 1 < end && span(i + 1) == span(i)) {  // a lifetime: `'` and its name
            out.push_back({std::string(text), 0, {}});
            return i + 2;
        }
        if (token.kind != CR_PUNCT) {
            out.push_back({std::string(text), 0, {}});
            return i + 1;
        }
        // A run of joint punctuation, cut into operators.
        std::string run;
        uint32_t next = i;
        while (next < end && at(next).kind == CR_PUNCT && !(next + 1 < end && span(next + 1) == span(next))) {
            run += slice(span(next));
            bool joint = at(next).spacing == CR_JOINT;
            ++next;
            if (!joint) break;
        }
        for (size_t k = 0; k < run.size();) {
            size_t length = 1;
            for (std::string_view op : operators) {
                if (std::string_view(run).substr(k).starts_with(op)) {
                    length = op.size();
                    break;
                }
            }
            out.push_back({run.substr(k, length), 0, {}});
            k += length;
        }
        return next;
    }
};

void render(const Atoms& atoms, std::string& out) {
    for (const Atom& atom : atoms) {
        if (!out.empty() && out.back() != '\n') out += ' ';
        if (!atom.is_group()) {
            out += atom.text;
            continue;
        }
        out += atom.open;
        render(atom.kids, out);
        out += ' ';
        out += closing(atom.open);
    }
}

std::string render(const Atoms& atoms) {
    std::string out;
    render(atoms, out);
    return out;
}

// ---- Finding functions ----

struct Function {
    std::string origin;  // FILE:LINE NAME
    bool method = false;  // found in an impl or trait body
    Atoms atoms;          // from its qualifiers to its body, attributes left out
};

bool is_word(const Atom& atom, std::string_view word) { return !atom.is_group() && atom.text == word; }

bool is_qualifier(const Atoms& siblings, size_t k) {
    const Atom& atom = siblings[k];
    for (std::string_view word : {"const", "async", "unsafe", "safe", "extern", "default", "pub"}) {
        if (is_word(atom, word)) return true;
    }
    if (!atom.is_group() && !atom.text.empty() && atom.text[0] == '"' && k > 0 && is_word(siblings[k - 1], "extern"))
        return true;
    return atom.open == '(' && k > 0 && is_word(siblings[k - 1], "pub");
}

// The index of the body after `fn NAME` at `k`, or 0 when the function has
// none (a `;` comes first outside angle brackets).
size_t body_of(const Atoms& siblings, size_t k) {
    int angles = 0;
    for (size_t j = k + 2; j < siblings.size(); ++j) {
        const Atom& atom = siblings[j];
        if (is_word(atom, "<") || is_word(atom, "<<")) angles += static_cast<int>(atom.text.size());
        if (is_word(atom, ">") || is_word(atom, ">>")) angles -= static_cast<int>(atom.text.size());
        if (is_word(atom, ";") && angles <= 0) return 0;
        if (atom.open == '{' && angles <= 0 && !is_word(siblings[j - 1], "=")) return j;
    }
    return 0;
}

size_t count_atoms(const Atoms& atoms) {
    size_t n = 0;
    for (const Atom& atom : atoms) n += 1 + count_atoms(atom.kids);
    return n;
}

size_t depth_of(const Atoms& atoms) {
    size_t deepest = 0;
    for (const Atom& atom : atoms) deepest = std::max(deepest, atom.is_group() ? 1 + depth_of(atom.kids) : 0);
    return deepest;
}

constexpr size_t max_atoms = 1500;  // longer functions cost more than they find
constexpr size_t max_depth = 48;

// Functions at any depth of `siblings`, but not inside macro invocations.
void find_functions(const Atoms& siblings, bool in_impl, const std::string& file, std::vector<Function>& out) {
    size_t item_start = 0;  // where the current item began, to tell impl bodies
    for (size_t k = 0; k < siblings.size(); ++k) {
        const Atom& atom = siblings[k];
        if (is_word(atom, ";")) item_start = k + 1;
        if (atom.is_group()) {
            bool macro = (k > 0 && is_word(siblings[k - 1], "!")) || (k > 1 && is_word(siblings[k - 2], "!"));
            bool impl_body = false;
            for (size_t j = item_start; j < k && atom.open == '{'; ++j) {
                if (is_word(siblings[j], "impl") || is_word(siblings[j], "trait")) impl_body = true;
            }
            if (!macro) find_functions(atom.kids, impl_body, file, out);
            if (atom.open == '{' || atom.open == '[') item_start = k + 1;
            continue;
        }
        if (!is_word(atom, "fn") || k + 1 >= siblings.size() || siblings[k + 1].is_group()) continue;
        size_t body = body_of(siblings, k);
        if (body == 0) continue;
        size_t start = k;
        while (start > 0 && is_qualifier(siblings, start - 1)) --start;
        Function function{file + " " + siblings[k + 1].text, in_impl,
                          Atoms(siblings.begin() + static_cast<long>(start), siblings.begin() + static_cast<long>(body) + 1)};
        if (count_atoms(function.atoms) <= max_atoms && depth_of(function.atoms) <= max_depth) {
            out.push_back(std::move(function));
        }
    }
}

bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// The atoms of a file; false when it does not lex.
bool read_atoms(const std::string& path, Atoms& out) {
    std::string text;
    if (!read_file(path, text)) return false;
    corresponds::standalone::LexResult lexed = corresponds::standalone::lex(text);
    if (!lexed.ok()) return false;
    Reader reader{lexed.source, text};
    out = reader.read(0, static_cast<uint32_t>(lexed.source.tokens.size()));
    return true;
}

// ---- Edits ----

// A place in a function: the sibling list and an index into it.
struct Place {
    Atoms* list;
    size_t index;
};

class Mutator {
public:
    Mutator(uint64_t seed, const std::vector<Function>& functions) : rng_(seed), functions_(functions) {
        for (const Function& function : functions) collect_runs(function.atoms, true);
    }

    uint64_t below(uint64_t n) { return n == 0 ? 0 : rng_() % n; }
    const Function& pick_function() { return functions_[below(functions_.size())]; }

    // One edit of `atoms`; returns its description ("" when it could not apply).
    std::string edit(Atoms& atoms) {
        switch (below(10)) {
            case 0:
            case 1: return remove(atoms);
            case 2: return duplicate(atoms);
            case 3: return swap(atoms);
            case 4:
            case 5:
            case 6: return insert(atoms);
            case 7: return change_delimiter(atoms);
            case 8: return splice(atoms, expressions_, "expression");
            default: return splice(atoms, types_, "type");
        }
    }

private:
    std::mt19937_64 rng_;
    const std::vector<Function>& functions_;
    std::vector<Atoms> expressions_, types_;  // runs of atoms to splice in

    // Every place in `atoms`, groups' contents included; `with_end` adds the
    // place after the last atom of each list (where an insertion can go).
    void places(Atoms& atoms, bool with_end, std::vector<Place>& out) {
        for (size_t i = 0; i < atoms.size(); ++i) {
            out.push_back({&atoms, i});
            if (atoms[i].is_group()) places(atoms[i].kids, with_end, out);
        }
        if (with_end) out.push_back({&atoms, atoms.size()});
    }

    Place random_place(Atoms& atoms, bool with_end) {
        std::vector<Place> all;
        places(atoms, with_end, all);
        if (all.empty()) return {&atoms, 0};
        return all[below(all.size())];
    }

    static std::string describe(const Atom& atom) {
        if (!atom.is_group()) return "`" + atom.text + "`";
        return std::string("`") + atom.open + "…" + closing(atom.open) + "`";
    }

    std::string remove(Atoms& atoms) {
        Place place = random_place(atoms, false);
        if (place.index >= place.list->size()) return "";
        std::string what = "delete " + describe((*place.list)[place.index]);
        place.list->erase(place.list->begin() + static_cast<long>(place.index));
        return what;
    }

    std::string duplicate(Atoms& atoms) {
        Place place = random_place(atoms, false);
        if (place.index >= place.list->size()) return "";
        Atom copy = (*place.list)[place.index];
        std::string what = "duplicate " + describe(copy);
        place.list->insert(place.list->begin() + static_cast<long>(place.index), std::move(copy));
        return what;
    }

    // Two siblings: the next one half the time, else any other in the list.
    std::string swap(Atoms& atoms) {
        Place place = random_place(atoms, false);
        Atoms& list = *place.list;
        if (list.size() < 2 || place.index >= list.size()) return "";
        size_t other = place.index + 1 < list.size() && below(2) ? place.index + 1 : below(list.size());
        if (other == place.index) return "";
        std::string what = "swap " + describe(list[place.index]) + " " + describe(list[other]);
        std::swap(list[place.index], list[other]);
        return what;
    }

    static constexpr std::string_view pool[] = {
        // keywords, strict, reserved and weak
        "as", "async", "await", "break", "const", "continue", "crate", "dyn", "else", "enum", "extern", "false",
        "fn", "for", "if", "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref", "return",
        "self", "Self", "static", "struct", "super", "trait", "true", "type", "unsafe", "use", "where", "while",
        "yield", "union", "safe", "raw", "try", "macro_rules", "default", "gen", "auto", "box", "do", "become",
        "abstract", "final", "override", "priv", "typeof", "unsized", "virtual", "macro", "_", "x", "r#x",
        "'a", "'static", "'_",
        // punctuation
        "+", "-", "*", "/", "%", "^", "!", "&", "|", "&&", "||", "<<", ">>", "+=", "-=", "*=", "/=", "%=", "^=",
        "&=", "|=", "<<=", ">>=", "=", "==", "!=", ">", "<", ">=", "<=", "@", ".", "..", "...", "..=", ",", ";",
        ":", "::", "->", "=>", "#", "$", "?", "~",
        // literals
        "0", "1", "1u8", "1.0", "1e3", "2.5f32", "0x1F", "1_000", "\"s\"", "b\"b\"", "c\"c\"", "r\"raw\"",
        "r#\"x\"#", "'c'", "b'c'",
    };

    std::string insert(Atoms& atoms) {
        Place place = random_place(atoms, true);
        Atom atom;
        uint64_t choice = below(std::size(pool) + 3);
        if (choice < std::size(pool)) {
            atom.text = pool[choice];
        } else {
            atom.open = "([{"[choice - std::size(pool)];
        }
        std::string what = "insert " + describe(atom);
        place.list->insert(place.list->begin() + static_cast<long>(place.index), std::move(atom));
        return what;
    }

    std::string change_delimiter(Atoms& atoms) {
        std::vector<Place> all, groups;
        places(atoms, false, all);
        for (const Place& place : all) {
            if ((*place.list)[place.index].is_group()) groups.push_back(place);
        }
        if (groups.empty()) return "";
        const Place& place = groups[below(groups.size())];
        Atom& group = (*place.list)[place.index];
        std::string_view others = group.open == '(' ? "[{" : group.open == '[' ? "({" : "([";
        char before = group.open;
        group.open = others[below(2)];
        return std::string("delimiter ") + before + " to " + group.open;
    }

    // ---- Runs of atoms that stand for an expression or a type ----

    static bool separates(const Atom& atom) {
        for (std::string_view word : {",", ";", "=", "=>"}) {
            if (is_word(atom, word)) return true;
        }
        return false;
    }

    static constexpr size_t max_run = 12;

    // The run of siblings from `from` to the next separator, or none.
    static std::pair<size_t, size_t> expression_run(const Atoms& list, size_t from) {
        size_t to = from;
        while (to < list.size() && !separates(list[to]) && to - from < max_run) ++to;
        return {from, to};
    }

    // After `:` or `->`: the run up to a separator, a body or `where`, with
    // angle brackets balanced.
    static std::pair<size_t, size_t> type_run(const Atoms& list, size_t colon) {
        size_t from = colon + 1, to = from;
        int angles = 0;
        for (; to < list.size() && to - from < max_run; ++to) {
            const Atom& atom = list[to];
            if (angles == 0 && (separates(atom) || atom.open == '{' || is_word(atom, "where") || is_word(atom, ">") ||
                                is_word(atom, "|")))
                break;
            if (is_word(atom, "<")) ++angles;
            if (is_word(atom, ">")) --angles;
            if (is_word(atom, ">>")) angles -= 2;
        }
        if (angles != 0) return {from, from};
        return {from, to};
    }

    static bool starts_expression(const Atoms& list, size_t i) { return i == 0 || separates(list[i - 1]); }
    static bool before_type(const Atoms& list, size_t i) {
        return i + 1 < list.size() && (is_word(list[i], ":") || is_word(list[i], "->"));
    }

    void collect_runs(const Atoms& list, bool signature) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!signature && starts_expression(list, i)) {
                auto [from, to] = expression_run(list, i);
                if (to > from) expressions_.emplace_back(list.begin() + static_cast<long>(from), list.begin() + static_cast<long>(to));
            }
            if (before_type(list, i)) {
                auto [from, to] = type_run(list, i);
                if (to > from) types_.emplace_back(list.begin() + static_cast<long>(from), list.begin() + static_cast<long>(to));
            }
            if (list[i].is_group()) collect_runs(list[i].kids, false);
        }
    }

    // Replaces a run of `atoms` of the kind `kind` by one from the pool.
    std::string splice(Atoms& atoms, const std::vector<Atoms>& runs, std::string_view kind) {
        if (runs.empty()) return "";
        std::vector<Place> all, starts;
        places(atoms, false, all);
        const bool types = kind == "type";
        for (const Place& place : all) {
            // Expressions stand inside groups only, not among the signature's trees.
            if (types ? before_type(*place.list, place.index)
                      : place.list != &atoms && starts_expression(*place.list, place.index))
                starts.push_back(place);
        }
        if (starts.empty()) return "";
        Place place = starts[below(starts.size())];
        Atoms& list = *place.list;
        auto [from, to] = types ? type_run(list, place.index) : expression_run(list, place.index);
        if (to == from) return "";
        const Atoms& donor = runs[below(runs.size())];
        list.erase(list.begin() + static_cast<long>(from), list.begin() + static_cast<long>(to));
        list.insert(list.begin() + static_cast<long>(from), donor.begin(), donor.end());
        return "splice " + std::string(kind) + " `" + render(donor) + "`";
    }
};

// ---- Output ----

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void write_tree(const Atoms& atoms, std::string& out) {
    out += '[';
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (i > 0) out += ", ";
        if (!atoms[i].is_group()) {
            out += json_string(atoms[i].text);
            continue;
        }
        out += "{\"d\": ";
        out += json_string(std::string(1, atoms[i].open));
        out += ", \"k\": ";
        write_tree(atoms[i].kids, out);
        out += '}';
    }
    out += ']';
}

void write_mutant(uint64_t id, const Function& function, const std::vector<std::string>& edits, const Atoms& atoms) {
    std::string line = "{\"id\": " + std::to_string(id) + ", \"origin\": " + json_string(function.origin) +
                       ", \"wrap\": " + (function.method ? "\"impl\"" : "\"free\"") + ", \"edits\": [";
    for (size_t i = 0; i < edits.size(); ++i) line += (i ? ", " : "") + json_string(edits[i]);
    line += "], \"function\": " + json_string(render(atoms)) + "}\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

int usage() {
    std::fputs(
        "usage: mutate-functions [--seed N] [--count N] [--max-edits K] [--controls] [--files LIST] FILE...\n"
        "       mutate-functions --tree FILE\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1, count = 100, max_edits = 3;
    bool controls = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "--tree" && has_value && i + 2 == argc) {
            Atoms atoms;
            if (!read_atoms(argv[i + 1], atoms)) {
                std::fprintf(stderr, "mutate-functions: %s: cannot read or lex\n", argv[i + 1]);
                return 1;
            }
            std::string out;
            write_tree(atoms, out);
            std::cout << out << "\n";
            return 0;
        } else if (arg == "--seed" && has_value) {
            seed = std::stoull(argv[++i]);
        } else if (arg == "--count" && has_value) {
            count = std::stoull(argv[++i]);
        } else if (arg == "--max-edits" && has_value) {
            max_edits = std::max<uint64_t>(1, std::stoull(argv[++i]));
        } else if (arg == "--controls") {
            controls = true;
        } else if (arg == "--files" && has_value) {
            std::ifstream list(argv[++i]);
            for (std::string line; std::getline(list, line);) {
                if (!line.empty()) files.push_back(line);
            }
        } else if (!arg.starts_with("--")) {
            files.emplace_back(arg);
        } else {
            return usage();
        }
    }
    std::vector<Function> functions;
    for (const std::string& file : files) {
        Atoms atoms;
        if (read_atoms(file, atoms)) find_functions(atoms, false, file, functions);
    }
    std::fprintf(stderr, "mutate-functions: %zu functions from %zu files\n", functions.size(), files.size());
    if (functions.empty()) return 1;
    uint64_t id = 0;
    if (controls) {
        for (const Function& function : functions) write_mutant(id++, function, {}, function.atoms);
    }
    Mutator mutator(seed, functions);
    for (uint64_t n = 0; n < count; ++n) {
        const Function& function = mutator.pick_function();
        Atoms atoms = function.atoms;
        std::vector<std::string> edits;
        uint64_t wanted = 1 + mutator.below(max_edits);
        for (uint64_t tries = 0; edits.size() < wanted && tries < 4 * wanted; ++tries) {
            std::string what = mutator.edit(atoms);
            if (!what.empty()) edits.push_back(std::move(what));
        }
        write_mutant(id++, function, edits, atoms);
    }
    return 0;
}
