#include "standalone/item_scan.hpp"
#include "standalone/utf8.hpp"
#include "standalone/view.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "argument.hpp"

namespace corresponds::standalone {

namespace {

// What a sequence of sibling trees holds, as far as finding items goes:
// only items (the file, module, impl, trait and extern bodies); statements,
// among which an item is known by its keywords (blocks, and any other brace
// group, where an item keyword after attributes cannot stand otherwise); or
// neither (inside parentheses and brackets), where only groups are looked into.
enum class ScanContext { Items, Statements, Other };

// The kinds of item whose body matters here.
enum class ScannedKind { Function, Module, Impl, Trait, ExternBlock, Other };

// A scope's Rust path is a chain of names, so that deep nesting costs no
// copies of long paths; node 0 is the file's, with no name.
struct PathNode {
    uint32_t parent = 0;
    std::string name;
    // An inline module, with the `#[path]` it may take.
    bool module = false;
    PathChoices paths;
};

struct ScanScope {
    uint32_t begin = 0, end = 0;
    ScanContext context = ScanContext::Items;
    uint32_t path = 0;
    bool in_block = false;  // inside a block, where a module needs a `#[path]`
    bool module = false;    // the items of a module (the file's or an inline one's)
    uint32_t call = 0;      // the innermost macro call whose body holds it (see CallNode); 0: none
    bool call_body = false; // the body itself, read as items only when it reads as items
};

// A macro call at item level whose body is read as items, within those
// around it; node 0 stands for none.
struct CallNode {
    uint32_t parent = 0;
    uint32_t path = 0;   // its path's first record
    std::string name;    // its path as written
    uint32_t group = 0;  // its body's group
};

std::string joined_path(const std::string& path, std::string_view name) {
    if (name.empty()) return path;
    if (path.empty()) return std::string(name);
    return path + "::" + std::string(name);
}

// The names of a chain of nodes from node 0 (which has none) to `node`,
// outermost first, each followed by `suffix`, between them `separator`.
template <typename Node>
std::string chain_text(const std::vector<Node>& nodes, uint32_t node, std::string_view separator,
                       std::string_view suffix) {
    std::vector<const std::string*> names;
    for (; node != 0; node = nodes[node].parent) names.push_back(&nodes[node].name);
    std::string text;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!text.empty()) text.append(separator);
        text.append(**name).append(suffix);
    }
    return text;
}

class ItemScanner {
public:
    ItemScanner(const LexedSource& source, const std::vector<AttributeNames>* names)
        : buffer_(source.buffer()), names_(names) {}

    ScanResult run() {
        std::vector<ScanScope> pending{ScanScope{0, buffer_.size(), ScanContext::Items, 0, false, true, 0, false}};
        while (!pending.empty()) {
            ScanScope scope = std::move(pending.back());
            pending.pop_back();
            scan(scope, pending);
        }
        std::sort(found_.begin(), found_.end(),
                  [](const AttributedItem& a, const AttributedItem& b) { return a.pound < b.pound; });
        std::sort(modules_.begin(), modules_.end(),
                  [](const ModuleDeclaration& a, const ModuleDeclaration& b) { return a.item < b.item; });
        std::sort(unread_.begin(), unread_.end(),
                  [](const UnreadMacro& a, const UnreadMacro& b) { return a.path < b.path; });
        std::sort(includes_.begin(), includes_.end(),
                  [](const IncludedFile& a, const IncludedFile& b) { return a.path < b.path; });
        // The scopes, for the names a `use` here or one of another file of
        // the module gives the attribute; the scan is done with their names.
        std::vector<ScopeNode> scopes;
        scopes.reserve(paths_.size());
        for (PathNode& node : paths_) scopes.push_back(ScopeNode{node.parent, std::move(node.name), node.module});
        return ScanResult{std::move(found_), std::move(modules_), std::move(includes_), std::move(unread_),
                          std::move(scopes), std::move(uses_)};
    }

private:
    // One sequence of siblings. Groups are queued in `pending`, not entered.
    void scan(const ScanScope& scope, std::vector<ScanScope>& pending) {
        trees_.clear();
        for (uint32_t index = scope.begin; index < scope.end; index = buffer_.at(index).end) trees_.push_back(index);
        if (scope.call_body && !reads_as_items(scope)) {
            const CallNode& call = calls_[scope.call];
            note_unread(call.path, call.name, call.group, names_of(scope.path));
            return;
        }
        size_t at = 0;
        while (at < trees_.size()) {
            if (scope.context != ScanContext::Other) {
                if (is_inner_attribute(at)) {
                    at += 3;
                    continue;
                }
                std::optional<size_t> marked;  // the first attribute that holds `corresponds`
                bool under_cfg_attr = false;
                size_t body = at;
                const AttributeNames* names = names_of(scope.path);
                for (; is_outer_attribute(body); body += 2) {
                    const RecordRange meta{trees_[body + 1] + 1, buffer_.at(trees_[body + 1]).end};
                    const bool cfg_attr = holds_corresponds_in_cfg_attr(buffer_, meta, names);
                    under_cfg_attr = under_cfg_attr || cfg_attr;
                    if (!marked && (cfg_attr || corresponds_meta(buffer_, meta, names))) marked = body;
                }
                std::optional<ScannedKind> kind = item_kind(body);
                if (kind == ScannedKind::Other) record_use(scope);
                if (!kind && !marked) {
                    if (std::optional<size_t> end = macro_call(scope, body, pending)) {
                        at = *end;
                        continue;
                    }
                }
                if (scope.context == ScanContext::Items || kind) {
                    size_t end = body < trees_.size() ? item_end(body, kind.has_value()) : body;
                    if (marked) record(scope, at, end, *marked, under_cfg_attr);
                    if (kind == ScannedKind::Module && punct_at(end - 1, ';')) record_module(scope, at, body, end);
                    queue_item_groups(scope, at, body, end, kind.value_or(ScannedKind::Other), pending);
                    at = std::max(end, at + 1);
                    continue;
                }
                if (body > at) {  // attributes of a statement or an expression
                    at = body;
                    continue;
                }
            }
            if (is_entered(at)) pending.push_back(group_scope(at, default_context(at), scope));
            ++at;
        }
    }

    TokenTree tree_at(size_t at) const { return TokenTree(buffer_, trees_[at]); }
    bool has(size_t at) const { return at < trees_.size(); }
    bool punct_at(size_t at, char32_t ch) const { return has(at) && tree_at(at).is_punct(ch); }
    bool ident_at(size_t at, std::string_view word) const { return has(at) && tree_at(at).is_ident(word); }
    bool any_ident_at(size_t at) const { return has(at) && tree_at(at).is_ident(); }

    bool is_outer_attribute(size_t at) const {
        return punct_at(at, '#') && has(at + 1) && tree_at(at + 1).is_group(Delimiter::Bracket);
    }

    bool is_inner_attribute(size_t at) const {
        return punct_at(at, '#') && punct_at(at + 1, '!') && has(at + 2) &&
               tree_at(at + 2).is_group(Delimiter::Bracket);
    }

    // After visibility and qualifiers, the keyword that makes the trees at
    // `at` an item; none for anything else (a statement, an expression, a
    // macro invocation, a field).
    std::optional<ScannedKind> item_kind(size_t at) {
        kind_keyword_ = trees_.size();
        if (ident_at(at, "pub")) {
            ++at;
            if (has(at) && tree_at(at).is_group(Delimiter::Parenthesis)) ++at;
        }
        for (;;) {
            if (ident_at(at, "unsafe") || (ident_at(at, "async") && qualifier_follows(at + 1)) ||
                (ident_at(at, "const") && qualifier_follows(at + 1)) ||
                (ident_at(at, "default") && (qualifier_follows(at + 1) || ident_at(at + 1, "impl"))) ||
                (ident_at(at, "safe") && (ident_at(at + 1, "fn") || ident_at(at + 1, "static"))) ||
                (ident_at(at, "auto") && ident_at(at + 1, "trait"))) {
                ++at;
            } else if (ident_at(at, "extern") && has(at + 1) && tree_at(at + 1).is_literal()) {
                at += 2;
                if (has(at) && tree_at(at).is_group(Delimiter::Brace)) return kind_at(at - 2, ScannedKind::ExternBlock);
                return ident_at(at, "fn") ? kind_at(at, ScannedKind::Function) : std::nullopt;
            } else {
                break;
            }
        }
        if (ident_at(at, "fn")) return kind_at(at, ScannedKind::Function);
        if (ident_at(at, "mod")) return kind_at(at, ScannedKind::Module);
        if (ident_at(at, "impl")) return kind_at(at, ScannedKind::Impl);
        if (ident_at(at, "trait")) return kind_at(at, ScannedKind::Trait);
        if (ident_at(at, "extern")) {
            if (has(at + 1) && tree_at(at + 1).is_group(Delimiter::Brace)) return kind_at(at, ScannedKind::ExternBlock);
            return ident_at(at + 1, "crate") || ident_at(at + 1, "fn") ? kind_at(at, ScannedKind::Other) : std::nullopt;
        }
        for (std::string_view word : {"struct", "enum", "type", "use"}) {
            if (ident_at(at, word)) return kind_at(at, ScannedKind::Other);
        }
        const bool named = any_ident_at(at + 1);
        if ((ident_at(at, "static") && named) || (ident_at(at, "const") && named) ||
            (ident_at(at, "union") && named) || (ident_at(at, "macro_rules") && punct_at(at + 1, '!'))) {
            return kind_at(at, ScannedKind::Other);
        }
        return std::nullopt;
    }

    bool separator_at(size_t at) const {
        return punct_at(at, ':') && tree_at(at).as_punct().spacing() == Spacing::Joint && punct_at(at + 1, ':');
    }

    // A macro call `PATH!(…)` at `at`, with the `;` after parentheses or
    // brackets: the branches of `cfg_if!` are queued as trees of this scope,
    // and another call at item level that holds `mod NAME;` or the attribute
    // is reported. Where it ends; none when the trees at `at` are no macro call.
    std::optional<size_t> macro_call(const ScanScope& scope, size_t at, std::vector<ScanScope>& pending) {
        const std::optional<MacroCall> call = macro_call_at(at);
        if (!call) return std::nullopt;
        const size_t bang = call->bang, group = bang + 1, end = call->end;
        // `cfg_if`, `cfg_if::cfg_if` or `::cfg_if::cfg_if`.
        const size_t segments = (bang - at + (separator_at(at) ? 0 : 2)) / 3;
        const bool cfg_if = ident_at(bang - 1, "cfg_if") && (segments == 1 || (segments == 2 && ident_at(bang - 4, "cfg_if")));
        if (cfg_if && queue_cfg_if_branches(scope, trees_[group], pending)) return end;
        const bool include = ident_at(bang - 1, "include") &&
                             (segments == 1 || (segments == 2 && (ident_at(bang - 4, "std") || ident_at(bang - 4, "core"))));
        if (include && scope.module && record_include(scope, at, group)) return end;
        if (scope.context == ScanContext::Items) queue_call_body(scope, at, bang, group, pending);
        return end;
    }

    // `if #[cfg(…)] { … } else if #[cfg(…)] { … } else { … }` in the group
    // `call`: every branch is queued in the scope's context. False when the
    // group holds something else.
    bool queue_cfg_if_branches(const ScanScope& scope, uint32_t call, std::vector<ScanScope>& pending) {
        const uint32_t end = buffer_.at(call).end;
        auto tree = [&](uint32_t at) { return TokenTree(buffer_, at); };
        auto next = [&](uint32_t at) { return buffer_.at(at).end; };
        std::vector<uint32_t> branches;
        auto conditional = [&](uint32_t& at) {  // `if #[cfg(…)] { … }`
            if (at >= end || !tree(at).is_ident("if")) return false;
            const uint32_t pound = next(at), brackets = pound + 1;
            if (pound >= end || !tree(pound).is_punct('#') || brackets >= end || !tree(brackets).is_group(Delimiter::Bracket)) {
                return false;
            }
            const uint32_t cfg = brackets + 1, body = next(brackets);
            if (cfg + 1 >= next(brackets) || !tree(cfg).is_ident("cfg") || !tree(cfg + 1).is_group(Delimiter::Parenthesis) ||
                next(cfg + 1) != next(brackets) || body >= end || !tree(body).is_group(Delimiter::Brace)) {
                return false;
            }
            branches.push_back(body);
            at = next(body);
            return true;
        };
        uint32_t at = call + 1;
        if (!conditional(at)) return false;
        while (at < end) {
            if (!tree(at).is_ident("else")) return false;
            at = next(at);
            if (at < end && tree(at).is_group(Delimiter::Brace)) {
                branches.push_back(at);
                if (next(at) != end) return false;
                break;
            }
            if (!conditional(at)) return false;
        }
        for (uint32_t branch : branches) {
            pending.push_back(
                ScanScope{branch + 1, next(branch), scope.context, scope.path, scope.in_block, scope.module, scope.call, false});
        }
        return true;
    }

    // The body of another macro call at item level, queued as items of the
    // scope: rustc sees them only once the macro has expanded, which may
    // wrap, drop or repeat them, but a body that reads as items is most often
    // given back as written (under `#[cfg]`), and the walk follows every
    // configuration at once already. Whether it does read so is known once
    // its trees are at hand (reads_as_items).
    void queue_call_body(const ScanScope& scope, size_t at, size_t bang, size_t group, std::vector<ScanScope>& pending) {
        const uint32_t open = trees_[group];
        calls_.push_back(CallNode{scope.call, trees_[at], compact(at, bang), open});
        pending.push_back(ScanScope{open + 1, buffer_.at(open).end, ScanContext::Items, scope.path, scope.in_block,
                                    scope.module, static_cast<uint32_t>(calls_.size() - 1), true});
    }

    // Whether the trees are items as a macro's `$($item:item)*` takes them:
    // each one, after its attributes, an item by its keyword or a macro call,
    // with no `$` fragment and no `#` that starts no attribute (as in
    // `quote!`'s `#name`) outside the `macro_rules!` definitions among them.
    bool reads_as_items(const ScanScope& scope) {
        size_t at = 0;
        while (is_inner_attribute(at)) at += 3;
        while (at < trees_.size()) {
            size_t body = at;
            while (is_outer_attribute(body)) body += 2;
            size_t end = 0;
            if (item_kind(body)) {
                end = item_end(body, true);
                // item_end stops at a brace group, as in `use a::{b, c};` or `static S: T = T { … };`
                if (punct_at(end, ';') && end > body && !punct_at(end - 1, ';')) ++end;
            } else if (std::optional<MacroCall> call = macro_call_at(body)) {
                end = call->end;
            } else {
                return false;
            }
            at = std::max(end, body + 1);
        }
        return !holds_fragments(scope.begin, scope.end);
    }

    // The macro call `PATH!(…)` at `at`: its `!`, and where it ends, with the
    // `;` after parentheses or brackets; none when the trees at `at` are no
    // macro call.
    struct MacroCall {
        size_t bang, end;
    };
    std::optional<MacroCall> macro_call_at(size_t at) const {
        size_t bang = at;
        if (separator_at(bang)) bang += 2;
        if (!any_ident_at(bang)) return std::nullopt;
        for (++bang; separator_at(bang) && any_ident_at(bang + 2);) bang += 3;
        if (!punct_at(bang, '!') || !has(bang + 1) || !tree_at(bang + 1).is_group() ||
            is_rejected_word(tree_at(bang - 1).as_ident().text())) {
            return std::nullopt;
        }
        size_t end = bang + 2;
        if (!tree_at(bang + 1).is_group(Delimiter::Brace) && punct_at(end, ';')) ++end;
        return MacroCall{bang, end};
    }

    // A `$`, or a `#` before anything but an attribute's brackets, in the
    // records [begin, end), `macro_rules!` bodies left out. The file's such
    // tokens are counted once, so that nested calls cost no scan per level.
    bool holds_fragments(uint32_t begin, uint32_t end) {
        if (fragments_before_.empty()) count_fragments();
        return fragments_before_[end] != fragments_before_[begin];
    }

    void count_fragments() {
        const uint32_t size = buffer_.size();
        fragments_before_.assign(size + 1, 0);
        uint32_t count = 0;
        for (uint32_t at = 0; at < size; ++at) {
            fragments_before_[at] = count;
            TokenTree token(buffer_, at);
            if (token.is_ident("macro_rules") && at + 3 < size && TokenTree(buffer_, at + 1).is_punct('!') &&
                TokenTree(buffer_, at + 2).is_ident() && TokenTree(buffer_, at + 3).is_group()) {
                for (const uint32_t skip = buffer_.at(at + 3).end; at + 1 < skip;) fragments_before_[++at] = count;
                continue;
            }
            if (token.is_punct('$')) ++count;
            if (token.is_punct('#')) {
                uint32_t next = at + 1;
                if (next < size && TokenTree(buffer_, next).is_punct('!')) ++next;
                if (next >= size || !TokenTree(buffer_, next).is_group(Delimiter::Bracket)) ++count;
            }
        }
        fragments_before_[size] = count;
    }

    const AttributeNames* names_of(uint32_t node) const {
        return names_ && node < names_->size() && !(*names_)[node].empty() ? &(*names_)[node] : nullptr;
    }

    // `use TREE;` or `extern crate NAME …;` whose keyword item_kind found.
    void record_use(const ScanScope& scope) {
        const size_t keyword = kind_keyword_;
        const bool extern_crate = ident_at(keyword, "extern") && ident_at(keyword + 1, "crate");
        if (!ident_at(keyword, "use") && !extern_crate) return;
        size_t end = keyword + (extern_crate ? 2 : 1);
        const uint32_t begin = has(end) ? trees_[end] : scope.end;
        while (has(end) && !punct_at(end, ';')) ++end;
        const bool public_use = keyword >= 1 && (ident_at(keyword - 1, "pub") ||
                                                 (keyword >= 2 && tree_at(keyword - 1).is_group(Delimiter::Parenthesis) &&
                                                  ident_at(keyword - 2, "pub")));
        uses_.push_back(UseItem{scope.path, begin, has(end) ? trees_[end] : scope.end, extern_crate, public_use});
    }

    // The calls around a scope, outermost first: `cfg_rt!, cfg_fs!`.
    std::string call_text(uint32_t node) const { return chain_text(calls_, node, ", ", "!"); }

    // `include!("FILE")`, with an optional trailing comma, as rustc takes it.
    // False when the group holds something else, such as `concat!(…)`.
    bool record_include(const ScanScope& scope, size_t at, size_t group) {
        const uint32_t open = trees_[group], close = buffer_.at(open).end;
        const uint32_t literal = open + 1;
        if (literal >= close || !TokenTree(buffer_, literal).is_literal()) return false;
        const uint32_t after = buffer_.at(literal).end;
        if (after != close && !(TokenTree(buffer_, after).is_punct(',') && buffer_.at(after).end == close)) return false;
        std::optional<std::string> file = string_value(view(TokenTree(buffer_, literal).as_literal().text()));
        if (!file) return false;
        includes_.push_back(IncludedFile{trees_[at], std::move(*file), path_text(scope.path), open});
        return true;
    }

    // Keeps the macro call whose path starts at `path` when its group holds
    // `mod NAME;` or the attribute.
    void note_unread(uint32_t path, std::string name, uint32_t group, const AttributeNames* names) {
        UnreadMacro call{path, std::move(name), std::nullopt, false};
        const uint32_t end = buffer_.at(group).end;
        for (uint32_t at = group + 1; at < end; ++at) {
            TokenTree token(buffer_, at);
            if (!call.module && token.is_ident("mod") && at + 2 < end && TokenTree(buffer_, at + 1).is_ident() &&
                TokenTree(buffer_, at + 2).is_punct(';')) {
                call.module = std::string(view(TokenTree(buffer_, at + 1).as_ident().text()));
            }
            if (!call.attribute && token.is_punct('#') && at + 1 < end &&
                TokenTree(buffer_, at + 1).is_group(Delimiter::Bracket)) {
                call.attribute = holds_corresponds(buffer_, RecordRange{at + 2, buffer_.at(at + 1).end}, names);
            }
        }
        if (call.module || call.attribute) unread_.push_back(std::move(call));
    }

    std::optional<ScannedKind> kind_at(size_t keyword, ScannedKind kind) {
        kind_keyword_ = keyword;
        return kind;
    }

    // A qualifier or item keyword after `async`, `const` or `default`, which
    // tells a qualifier from an `async` block, a `const` item or block, or
    // a field named `default`.
    bool qualifier_follows(size_t at) const {
        for (std::string_view word : {"fn", "unsafe", "extern", "async", "const", "safe", "type"}) {
            if (ident_at(at, word)) return true;
        }
        return false;
    }

    // The item ends at its first `;`, or at its first `Brace` group that is
    // outside angle brackets (inside them it is a const argument, as in
    // `S<{ N }>`) and does not directly follow `=` (as in `= { 1 };`). In an
    // item with a keyword, braces after a name and `!` are a macro call's, as
    // in `fn f() -> ret!{} { 0 }`; a macro call that is the item ends there.
    size_t item_end(size_t at, bool keyword) const {
        uint32_t angle_depth = 0;
        std::optional<TokenTree> previous;
        for (; at < trees_.size(); ++at) {
            TokenTree tree = tree_at(at);
            if (tree.is_punct(';')) return at + 1;
            bool after_equals = previous && previous->is_punct('=');
            bool macro_call = keyword && previous && previous->is_punct('!') && any_ident_at(at - 2);
            if (tree.is_group(Delimiter::Brace) && angle_depth == 0 && !after_equals && !macro_call) return at + 1;
            bool arrow = previous && previous->is_punct('-') && previous->as_punct().spacing() == Spacing::Joint;
            if (tree.is_punct('<')) ++angle_depth;
            if (tree.is_punct('>') && !arrow && angle_depth > 0) --angle_depth;
            previous = tree;
        }
        return at;
    }

    void record(const ScanScope& scope, size_t at, size_t end, size_t marked, bool under_cfg_attr) {
        AttributedItem item;
        item.pound = trees_[marked];
        item.brackets = trees_[marked + 1];
        item.under_cfg_attr = under_cfg_attr;
        for (size_t i = at; i < end; ++i) {
            if (i != marked && i != marked + 1) item.trees.push_back(trees_[i]);
        }
        item.begin = trees_[at];
        item.end = buffer_.at(trees_[end - 1]).end;
        item.scope = path_text(scope.path);
        item.in_macro = call_text(scope.call);
        if (const AttributeNames* names = names_of(scope.path)) item.names = *names;
        found_.push_back(std::move(item));
    }

    // Queues the groups of the item [body, end); its own body holds items
    // when it is that of a module, an impl, a trait or an extern block.
    void queue_item_groups(const ScanScope& scope, size_t attributes, size_t body, size_t end, ScannedKind kind,
                           std::vector<ScanScope>& pending) {
        const size_t keyword = kind_keyword_;
        ScanScope inner = scope;
        // A scope for each that may hold items: not `mod NAME;`, whose items are in a file of their own.
        const bool file_module = kind == ScannedKind::Module && punct_at(end - 1, ';');
        if (std::string name = file_module ? std::string() : scope_name(kind, keyword, end); !name.empty()) {
            inner.path = static_cast<uint32_t>(paths_.size());
            const bool module = kind == ScannedKind::Module;
            paths_.push_back(PathNode{scope.path, std::move(name), module,
                                      module ? path_choices_of(attributes, body) : PathChoices{}});
        }
        const bool container = kind == ScannedKind::Module || kind == ScannedKind::Impl || kind == ScannedKind::Trait ||
                               kind == ScannedKind::ExternBlock;
        for (size_t i = body; i < end; ++i) {
            if (!is_entered(i)) continue;
            const bool own_body = i + 1 == end && tree_at(i).is_group(Delimiter::Brace);
            ScanScope group = group_scope(i, container && own_body ? ScanContext::Items : default_context(i), inner);
            group.module = own_body && kind == ScannedKind::Module;
            pending.push_back(group);
        }
    }

    // The name that an item adds to the path of what it holds.
    std::string scope_name(ScannedKind kind, size_t keyword, size_t end) const {
        if (kind == ScannedKind::Impl) return impl_name(keyword + 1, end);
        if (kind == ScannedKind::ExternBlock || !has(keyword)) return "";
        size_t at = keyword + 1;
        if (ident_at(at, "mut")) ++at;  // static mut
        if (!any_ident_at(at) || ident_at(at, "_") || punct_at(keyword + 1, '!')) return "";
        return std::string(view(tree_at(at).as_ident().text()));
    }

    // `Type` for an inherent impl of a path type (its generic arguments left
    // out, as the methods are called), `<Type>` for one of another type, and
    // `<Type as Trait>` for a trait impl.
    std::string impl_name(size_t at, size_t end) const {
        if (has(end - 1) && (tree_at(end - 1).is_group(Delimiter::Brace) || punct_at(end - 1, ';'))) --end;
        if (punct_at(at, '<')) at = past_angle_brackets(at, end);
        if (ident_at(at, "const")) ++at;
        if (punct_at(at, '!')) ++at;
        size_t stop = at, separator = end;
        for (uint32_t depth = 0; stop < end && !(depth == 0 && ident_at(stop, "where")); ++stop) {
            if (punct_at(stop, '<')) ++depth;
            if (punct_at(stop, '>') && depth > 0 && !is_arrow_head(stop)) --depth;
            if (depth == 0 && separator == end && ident_at(stop, "for") && !punct_at(stop + 1, '<')) separator = stop;
        }
        if (separator != end) return "<" + compact(separator + 1, stop) + " as " + compact(at, separator) + ">";
        if (is_plain_path(at, stop)) return path_without_arguments(at, stop);
        return "<" + compact(at, stop) + ">";
    }

    bool is_arrow_head(size_t at) const {
        return at > 0 && punct_at(at - 1, '-') && tree_at(at - 1).as_punct().spacing() == Spacing::Joint;
    }

    size_t past_angle_brackets(size_t at, size_t end) const {
        uint32_t depth = 0;
        for (; at < end; ++at) {
            if (punct_at(at, '<')) ++depth;
            if (punct_at(at, '>') && !is_arrow_head(at) && --depth == 0) return at + 1;
        }
        return at;
    }

    // Identifiers joined by `::`, each perhaps with generic arguments.
    // Identifiers joined by `::`, each perhaps with generic arguments: no two
    // words side by side, as in `dyn Trait`, which is a type but no path.
    bool is_plain_path(size_t at, size_t end) const {
        if (separator_at(at)) at += 2;
        bool segment = true;  // a name is expected next
        for (size_t i = at; i < end; ++i) {
            if (segment) {
                if (!any_ident_at(i)) return false;
                segment = false;
            } else if (separator_at(i)) {
                ++i;
                segment = !punct_at(i + 1, '<');  // `Vec::<u8>`
            } else if (punct_at(i, '<')) {
                i = past_angle_brackets(i, end) - 1;
            } else {
                return false;
            }
        }
        return !segment;
    }

    std::string path_without_arguments(size_t at, size_t end) const {
        std::string path;
        for (size_t i = at; i < end; ++i) {
            if (punct_at(i, '<')) {
                i = past_angle_brackets(i, end) - 1;
            } else if (any_ident_at(i)) {
                path = joined_path(path, view(tree_at(i).as_ident().text()));
            }
        }
        return path;
    }

    // The trees [at, end) as compact source text (see compact_text).
    std::string compact(size_t at, size_t end) const {
        if (at >= end) return "";
        return compact_text(buffer_, trees_[at], buffer_.at(trees_[end - 1]).end);
    }

    // Whether the group trees[at] is looked into: not an attribute's
    // brackets, nor the input of a macro invocation or `macro_rules!`.
    bool is_entered(size_t at) const {
        if (!tree_at(at).is_group()) return false;
        if (at >= 1 && punct_at(at - 1, '#')) return false;
        if (at >= 2 && punct_at(at - 1, '!') && punct_at(at - 2, '#')) return false;
        if (at >= 2 && punct_at(at - 1, '!') && any_ident_at(at - 2) &&
            !is_rejected_word(tree_at(at - 2).as_ident().text())) {
            return false;
        }
        return !(at >= 3 && any_ident_at(at - 1) && punct_at(at - 2, '!') && ident_at(at - 3, "macro_rules"));
    }

    ScanContext default_context(size_t at) const {
        return tree_at(at).is_group(Delimiter::Brace) ? ScanContext::Statements : ScanContext::Other;
    }

    std::string path_text(uint32_t node) const { return chain_text(paths_, node, "::", ""); }

    ScanScope group_scope(size_t at, ScanContext context, const ScanScope& outer) const {
        const uint32_t index = trees_[at];
        return ScanScope{index + 1, buffer_.at(index).end, context, outer.path,
                         outer.in_block || context == ScanContext::Statements, false, outer.call, false};
    }

    // The `#[path]` choices of the module whose attributes are [at, body).
    PathChoices path_choices_of(size_t at, size_t body) const {
        std::vector<uint32_t> brackets;
        for (; at + 1 < body; at += 2) brackets.push_back(trees_[at + 1]);
        return path_choices(buffer_, brackets);
    }

    void record_module(const ScanScope& scope, size_t at, size_t body, size_t end) {
        ModuleDeclaration module;
        module.item = trees_[body];
        module.last = trees_[end - 1];
        module.name = scope_name(ScannedKind::Module, kind_keyword_, trees_.size());
        module.paths = path_choices_of(at, body);
        module.in_block = scope.in_block;
        module.scope = path_text(scope.path);
        module.in_macro = call_text(scope.call);
        for (uint32_t node = scope.path; node != 0; node = paths_[node].parent) {
            if (!paths_[node].module) {
                module.in_block = true;
                continue;
            }
            module.inline_modules.insert(module.inline_modules.begin(),
                                         InlineModule{paths_[node].name, paths_[node].paths});
        }
        if (!module.name.empty()) modules_.push_back(std::move(module));
    }

    const TokenBuffer buffer_;
    std::vector<uint32_t> trees_;  // the siblings being scanned
    size_t kind_keyword_ = 0;      // where item_kind found the item's keyword
    std::vector<PathNode> paths_{PathNode{}};
    std::vector<CallNode> calls_{CallNode{}};
    std::vector<uint32_t> fragments_before_;  // the fragment tokens before each record (holds_fragments)
    const std::vector<AttributeNames>* names_;
    std::vector<UseItem> uses_;
    std::vector<AttributedItem> found_;
    std::vector<ModuleDeclaration> modules_;
    std::vector<IncludedFile> includes_;
    std::vector<UnreadMacro> unread_;
};

}  // namespace

std::vector<AttributedItem> find_attributed_items(const LexedSource& source) { return ItemScanner(source, nullptr).run().items; }

ScanResult scan_items(const LexedSource& source, const std::vector<AttributeNames>* names) {
    return ItemScanner(source, names).run();
}

namespace {

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character of `\u{...}` whose braces start at `at`, `at` then after
// them; none when it names no character.
std::optional<char32_t> cooked_unicode_escape(std::string_view body, size_t& at) {
    if (at >= body.size() || body[at] != '{') return std::nullopt;
    char32_t value = 0;
    int digits = 0;
    for (++at; at < body.size() && body[at] != '}'; ++at) {
        if (body[at] == '_' && digits > 0) continue;
        const int digit = hex_digit_value(body[at]);
        if (digit < 0 || ++digits > 6) return std::nullopt;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    if (at >= body.size() || digits == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    ++at;
    return value;
}

}  // namespace

std::optional<std::string> string_value(std::string_view literal) {
    if (literal.starts_with('r')) {
        const size_t hashes = literal.find('"') - 1;
        if (literal.size() < 2 * hashes + 3) return std::nullopt;
        return std::string(literal.substr(hashes + 2, literal.size() - 2 * hashes - 3));
    }
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
    const std::string_view body = literal.substr(1, literal.size() - 2);
    std::string value;
    for (size_t at = 0; at < body.size();) {
        if (body[at] != '\\') {
            value.push_back(body[at++]);
            continue;
        }
        if (++at >= body.size()) return std::nullopt;
        const char escaped = body[at++];
        switch (escaped) {
            case 'n': value.push_back('\n'); break;
            case 't': value.push_back('\t'); break;
            case 'r': value.push_back('\r'); break;
            case '0': value.push_back('\0'); break;
            case '\\': case '"': case '\'': value.push_back(escaped); break;
            case 'x': {
                const int high = at + 1 < body.size() ? hex_digit_value(body[at]) : -1;
                const int low = high >= 0 ? hex_digit_value(body[at + 1]) : -1;
                if (low < 0 || high > 7) return std::nullopt;  // a string's \x is ASCII
                value.push_back(static_cast<char>(high * 16 + low));
                at += 2;
                break;
            }
            case 'u': {
                const std::optional<char32_t> c = cooked_unicode_escape(body, at);
                if (!c) return std::nullopt;
                append_utf8(value, *c);
                break;
            }
            case '\r':
                if (at >= body.size() || body[at] != '\n') return std::nullopt;
                [[fallthrough]];  // CR LF: a line end, as rustc reads it
            case '\n':  // a line continuation: the blanks after it are no part of the value
                at = std::min(body.find_first_not_of(" \t\n\r", at), body.size());
                break;
            default: return std::nullopt;
        }
    }
    return value;
}

std::optional<CorrespondsArgument> corresponds_argument(const TokenBuffer& buffer, uint32_t brackets,
                                                       const AttributeNames* names) {
    return corresponds_meta(buffer, RecordRange{brackets + 1, buffer.at(brackets).end}, names);
}

std::optional<uint32_t> first_corresponds_attribute(const TokenBuffer& buffer, uint32_t begin, uint32_t end,
                                                   const AttributeNames* names) {
    for (uint32_t at = begin; at + 1 < end; at = buffer.at(at + 1).end) {
        TokenTree pound(buffer, at), brackets(buffer, at + 1);
        if (!pound.is_punct('#') || !brackets.is_group(Delimiter::Bracket)) return std::nullopt;
        if (corresponds_argument(buffer, at + 1, names)) return at;
    }
    return std::nullopt;
}

std::string function_name(const LexedSource& source, const std::vector<uint32_t>& trees) {
    const TokenBuffer buffer = source.buffer();
    for (size_t at = 0; at + 1 < trees.size(); ++at) {
        TokenTree keyword(buffer, trees[at]), name(buffer, trees[at + 1]);
        if (keyword.is_ident("fn") && name.is_ident()) return std::string(view(name.as_ident().text()));
    }
    return "";
}

}  // namespace corresponds::standalone
