#include "standalone/attribute_names.hpp"
#include "standalone/attributes.hpp"
#include "standalone/view.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

namespace corresponds::standalone {

namespace {

bool separator_at(const TokenBuffer& buffer, uint32_t at, uint32_t end) {
    return at + 1 < end && TokenTree(buffer, at).is_punct(':') &&
           TokenTree(buffer, at).as_punct().spacing() == Spacing::Joint && TokenTree(buffer, at + 1).is_punct(':');
}

std::string ident_text(const TokenBuffer& buffer, uint32_t at) {
    return std::string(view(TokenTree(buffer, at).as_ident().text()));
}

// The names of `use TREE;`, its groups read with a stack of their own, so
// that no depth of braces recurses.
std::vector<Import> imports_of(const TokenBuffer& buffer, const UseItem& use) {
    std::vector<Import> imports;
    if (use.extern_crate) {  // NAME [as ALIAS]
        if (use.begin >= use.end || !TokenTree(buffer, use.begin).is_ident()) return imports;
        std::string name = ident_text(buffer, use.begin);
        const uint32_t as = use.begin + 1;
        std::string alias = as + 1 < use.end && TokenTree(buffer, as).is_ident("as") && TokenTree(buffer, as + 1).is_ident()
                                ? ident_text(buffer, as + 1)
                                : name;
        imports.push_back(Import{{"", std::move(name)}, std::move(alias)});
        return imports;
    }
    struct Pending {
        std::vector<std::string> prefix;
        uint32_t begin, end;
    };
    std::vector<Pending> pending{{{}, use.begin, use.end}};
    while (!pending.empty()) {
        Pending group = std::move(pending.back());
        pending.pop_back();
        uint32_t at = group.begin;
        while (at < group.end) {
            std::vector<std::string> path = group.prefix;
            if (separator_at(buffer, at, group.end)) {
                if (path.empty()) path.emplace_back();
                at += 2;
            }
            for (; at < group.end && TokenTree(buffer, at).is_ident() && !TokenTree(buffer, at).is_ident("as");) {
                path.push_back(ident_text(buffer, at++));
                if (!separator_at(buffer, at, group.end)) break;
                at += 2;
            }
            if (at < group.end && TokenTree(buffer, at).is_group(Delimiter::Brace)) {
                pending.push_back(Pending{path, at + 1, buffer.at(at).end});
                at = buffer.at(at).end;
            } else if (at < group.end && TokenTree(buffer, at).is_punct('*')) {
                imports.push_back(Import{std::move(path), "*"});
                ++at;
            } else {
                if (!path.empty() && path.back() == "self") path.pop_back();
                std::string name = path.empty() ? "" : path.back();
                if (at + 1 < group.end && TokenTree(buffer, at).is_ident("as") && TokenTree(buffer, at + 1).is_ident()) {
                    name = ident_text(buffer, at + 1);
                }
                if (!path.empty() && !name.empty() && name != "_") imports.push_back(Import{std::move(path), std::move(name)});
            }
            while (at < group.end && !TokenTree(buffer, at).is_punct(',')) at = buffer.at(at).end;
            ++at;  // past the comma
        }
    }
    return imports;
}

// The module that `path[0, count)` names from module `module` (`a::b`), or
// none when it leaves the crate: `crate`, `super` and `self` as rustc reads
// them, and any other first segment as a child of `module` (of the crate
// root on edition 2015, whose `use` paths start there).
std::optional<std::string> module_of(const std::vector<std::string>& path, size_t count, const std::string& module,
                                     bool from_root) {
    const bool relative = count > 0 && path[0] != "crate" && path[0] != "super" && path[0] != "self";
    std::string at = relative && from_root ? "" : module;
    size_t i = 0;
    if (count > 0 && path[0].empty()) return std::nullopt;  // `::name`: another crate
    if (count > 0 && path[0] == "crate") {
        at.clear();
        i = 1;
    }
    for (; i < count && (path[i] == "super" || path[i] == "self"); ++i) {
        if (path[i] == "self") continue;
        if (at.empty()) return std::nullopt;
        const size_t colon = at.rfind("::");
        at = colon == std::string::npos ? "" : at.substr(0, colon);
    }
    for (; i < count; ++i) at = at.empty() ? path[i] : at + "::" + path[i];
    return at;
}

// The paths through a module other than the crate's that the file's
// attributes hold, at any depth (`#[ffi::man(…)]`, `#[cfg_attr(unix,
// super::man(…))]`): those that may name the attribute through the modules.
std::vector<std::vector<std::string>> paths_in_attributes(const TokenBuffer& buffer) {
    std::vector<std::vector<std::string>> paths;
    const uint32_t size = buffer.size();
    for (uint32_t at = 0; at + 1 < size; ++at) {
        if (!TokenTree(buffer, at).is_punct('#') || !TokenTree(buffer, at + 1).is_group(Delimiter::Bracket)) continue;
        const uint32_t end = buffer.at(at + 1).end;
        for (uint32_t inside = at + 2; inside < end; ++inside) {
            if (!TokenTree(buffer, inside).is_ident() || separator_at(buffer, inside - 2, end)) continue;
            std::vector<std::string> path{ident_text(buffer, inside)};
            while (separator_at(buffer, inside + 1, end) && inside + 3 < end && TokenTree(buffer, inside + 3).is_ident()) {
                inside += 3;
                path.push_back(ident_text(buffer, inside));
            }
            if (path.size() >= 2 && path[0] != "corresponds" && std::find(paths.begin(), paths.end(), path) == paths.end()) {
                paths.push_back(std::move(path));
            }
        }
    }
    return paths;
}

// The paths of the file's attributes, and of those a `cfg_attr` holds, at
// any depth, that are not the crate's own (`corresponds…`, `::…`).
std::vector<std::vector<std::string>> attribute_heads(const TokenBuffer& buffer) {
    std::vector<std::vector<std::string>> heads;
    const uint32_t size = buffer.size();
    std::vector<RecordRange> metas;
    for (uint32_t at = 0; at + 1 < size; ++at) {
        if (!TokenTree(buffer, at).is_punct('#') || !TokenTree(buffer, at + 1).is_group(Delimiter::Bracket)) continue;
        metas.push_back(RecordRange{at + 2, buffer.at(at + 1).end});
        while (!metas.empty()) {
            const RecordRange meta = metas.back();
            metas.pop_back();
            if (std::optional<CfgAttr> cfg_attr = cfg_attr_of(buffer, meta)) {
                metas.insert(metas.end(), cfg_attr->attributes.begin(), cfg_attr->attributes.end());
                continue;
            }
            std::vector<std::string> path;
            for (uint32_t inside = meta.begin; inside < meta.end && TokenTree(buffer, inside).is_ident(); inside += 3) {
                path.push_back(ident_text(buffer, inside));
                if (!separator_at(buffer, inside + 1, meta.end)) break;
            }
            if (!path.empty() && path[0] != "corresponds" && std::find(heads.begin(), heads.end(), path) == heads.end()) {
                heads.push_back(std::move(path));
            }
        }
    }
    return heads;
}

std::string joined(const std::vector<std::string>& path, size_t from) {
    std::string text;
    for (size_t i = from; i < path.size(); ++i) text += (i == from ? "" : "::") + path[i];
    return text;
}

bool add_name(AttributeNames& names, std::string name) {
    if (std::find(names.begin(), names.end(), name) != names.end()) return false;
    names.push_back(std::move(name));
    return true;
}

// The module path of each scope of a file: that of its nearest module.
std::vector<std::string> modules_of_scopes(const std::string& module_path, const std::vector<ScopeNode>& scopes) {
    std::vector<std::string> module_of_scope(scopes.size(), module_path);
    for (size_t node = 1; node < scopes.size(); ++node) {
        const std::string& outer = module_of_scope[scopes[node].parent];
        module_of_scope[node] = !scopes[node].module ? outer : outer.empty() ? scopes[node].name : outer + "::" + scopes[node].name;
    }
    return module_of_scope;
}

bool at_module_level(const std::vector<ScopeNode>& scopes, uint32_t node) {
    return node == 0 || scopes[node].module;
}

// rustc's built-in attributes, which no import can make a macro's: rustc
// calls such a name ambiguous (E0659) rather than expand it.
constexpr std::string_view kBuiltinAttributes[] = {
    "allow", "automatically_derived", "cfg", "cfg_attr", "cold", "collapse_debuginfo", "crate_name", "crate_type",
    "debugger_visualizer", "deny", "deprecated", "diagnostic", "doc", "expect", "export_name", "forbid", "ignore",
    "inline", "instruction_set", "link", "link_name", "link_ordinal", "link_section", "macro_export", "macro_use",
    "must_use", "no_builtins", "no_implicit_prelude", "no_link", "no_main", "no_mangle", "no_std", "non_exhaustive",
    "panic_handler", "path", "proc_macro", "proc_macro_attribute", "proc_macro_derive", "recursion_limit", "repr",
    "should_panic", "target_feature", "track_caller", "type_length_limit", "unsafe", "used", "warn",
    "windows_subsystem",
};

bool builtin_attribute(std::string_view name) {
    return std::find(std::begin(kBuiltinAttributes), std::end(kBuiltinAttributes), name) != std::end(kBuiltinAttributes);
}

bool the_crate(const std::vector<std::string>& path) {
    return path == std::vector<std::string>{"corresponds"} || path == std::vector<std::string>{"", "corresponds"};
}

}  // namespace

bool CrateNames::importable(const std::string& from, const std::string& name, const std::string& module) const {
    const auto state = modules_.find(from);
    if (state == modules_.end() || !names_hold(&state->second.hidden, name)) return true;
    return from.empty() || module == from || module.rfind(from + "::", 0) == 0;
}

bool CrateNames::names_through_modules(const std::vector<std::string>& path, const std::string& module) const {
    for (size_t split = 1; split < path.size(); ++split) {
        const std::optional<std::string> from = module_of(path, split, module, false);
        if (!from) continue;
        const auto found = modules_.find(*from);
        const std::string name = joined(path, split);
        if (found != modules_.end() && names_hold(&found->second.names, name) && importable(*from, name, module)) {
            return true;
        }
    }
    return false;
}

bool CrateNames::add_module_name(ModuleState& state, const std::string& name, bool public_use) {
    const bool added = add_name(state.names, name);
    module_names_ = module_names_ || added;
    if (!public_use) {
        if (added) state.hidden.push_back(name);
        return added;
    }
    const auto was = std::find(state.hidden.begin(), state.hidden.end(), name);
    if (was == state.hidden.end()) return added;
    state.hidden.erase(was);
    return true;
}

bool names_hold(const AttributeNames* names, std::string_view path) {
    return names && std::find(names->begin(), names->end(), path) != names->end();
}

AttributeNames CrateNames::brought(const Import& import, const std::string& module) {
    const std::vector<std::string>& path = import.path;
    if (the_crate(path) && import.name != "*") {  // the crate itself under a name
        if (import.name == "corresponds") return {};  // its own name, taken everywhere
        return {import.name + "::corresponds"};
    }
    AttributeNames names;
    if (import.name == "*") {
        const std::optional<std::string> from = module_of(path, path.size(), module, edition_2015_);
        if (!from || *from == module) return names;
        const auto found = modules_.find(*from);
        if (found == modules_.end()) return names;
        for (const std::string& name : found->second.names) {
            if (importable(*from, name, module)) names.push_back(name);
        }
        return names;
    }
    // `corresponds::corresponds`, `c::corresponds`, or a name another module gives it.
    const std::string& last = path.back();
    bool names_it = path.size() >= 2 && last == "corresponds" &&
                    (path[path.size() - 2] == "corresponds" ||
                     names_hold(&crate_wide_, path[path.size() - 2] + "::corresponds") ||
                     names_hold(&modules_[module].names, path[path.size() - 2] + "::corresponds"));
    if (!names_it) {
        const std::optional<std::string> from = module_of(path, path.size() - 1, module, edition_2015_);
        if (from) {
            const auto found = modules_.find(*from);
            names_it =
                found != modules_.end() && names_hold(&found->second.names, last) && importable(*from, last, module);
        }
    }
    // `corresponds` too, which is taken everywhere, for the `use`s that name it from here.
    if (names_it) names.push_back(import.name);
    return names;
}

void CrateNames::changed(const ModuleState& module) {
    for (const uint32_t import : module.readers) {
        if (queued_[import]) continue;
        queued_[import] = true;
        unsettled_.push_back(import);
    }
}

void CrateNames::add_import(ModuleImport import) {
    const uint32_t index = static_cast<uint32_t>(imports_.size());
    const std::vector<std::string>& path = import.import.path;
    // The modules whose names it reads: a glob's, a name's, and its own for `c::corresponds`.
    const bool glob = import.import.name == "*";
    if (std::optional<std::string> from = module_of(path, glob ? path.size() : path.size() - 1, *import.module, edition_2015_)) {
        modules_[*from].readers.push_back(index);
    }
    ModuleState& own = modules_[*import.module];
    if (!glob && path.back() == "corresponds") own.readers.push_back(index);
    own.imports.push_back(index);
    imports_.push_back(std::move(import));
    queued_.push_back(false);  // applied already: settled again when a module it reads changes
}

void CrateNames::settle() {
    // Each name enters a module once and turns public once, so each import
    // is settled again at most as often as the modules it reads change.
    while (!unsettled_.empty()) {
        const uint32_t index = unsettled_.back();
        unsettled_.pop_back();
        queued_[index] = false;
        apply(imports_[index]);
    }
}

bool CrateNames::apply(ModuleImport& import) {
    if (import.done) return false;
    bool grew = false;
    const AttributeNames names = brought(import.import, *import.module);
    ModuleState& own = modules_[*import.module];
    for (const std::string& name : names) {
        if (import.crate_wide && the_crate(import.import.path)) {
            if (!add_name(crate_wide_, name)) continue;
            // Rare: a crate-wide alias may make any `c::corresponds` path one of ours.
            for (uint32_t other = 0; other < imports_.size(); ++other) {
                if (!queued_[other]) unsettled_.push_back(other);
                queued_[other] = true;
            }
            grew = true;
            continue;
        }
        if (add_module_name(own, name, import.public_use)) {
            grew = true;
            changed(own);
        }
    }
    if (!names.empty() && import.import.name != "*") {  // a name, once brought, brings nothing more
        import.done = true;
        std::vector<std::string>().swap(import.import.path);
    }
    return grew;
}

bool CrateNames::final_now(const ModuleImport& import, std::unordered_map<std::string, bool>& known) const {
    if (import.done) return true;
    const std::vector<std::string>& path = import.import.path;
    const bool glob = import.import.name == "*";
    if (!glob && path.back() == "corresponds") return false;  // may name the crate once an alias is known
    const std::optional<std::string> from = module_of(path, glob ? path.size() : path.size() - 1, *import.module, edition_2015_);
    if (!from || (glob && *from == *import.module)) return true;  // nothing of ours, ever
    // A module of this file is not settled before all its imports are kept.
    if (const auto state = modules_.find(*from); state != modules_.end() && state->second.in_this_file) return false;
    return settled(*from, known);
}

bool CrateNames::of_the_crate(const std::vector<std::string>& path, const std::vector<std::string>& modules) const {
    if (path.empty()) return false;
    const std::string& first = path[0];
    if (first.empty()) return false;  // `::name`
    return first == "crate" || first == "self" || first == "super" || edition_2015_ ||
           std::find(modules.begin(), modules.end(), first) != modules.end();
}

void CrateNames::add_file(const std::string& module_path, const TokenBuffer& buffer, const std::vector<ScopeNode>& scopes,
                          const std::vector<UseItem>& uses, const std::vector<std::string>& modules) {
    const std::vector<std::string> module_of_scope = modules_of_scopes(module_path, scopes);
    std::vector<ModuleImport> found;
    for (const UseItem& use : uses) {
        if (!at_module_level(scopes, use.node)) continue;
        for (Import& import : imports_of(buffer, use)) {
            const std::vector<std::string>& path = import.path;
            // Another crate's path names nothing of ours, but for this crate's
            // under its names (`corresponds::corresponds`, `c::corresponds`).
            if (path.empty() || (path.back() != "corresponds" && !of_the_crate(path, modules))) continue;
            const bool crate_wide = use.extern_crate && module_path.empty() && use.node == 0;
            const std::string* module = &modules_.try_emplace(module_of_scope[use.node]).first->first;
            found.push_back(ModuleImport{module, std::move(import), use.public_use, crate_wide});
        }
    }
    // Kept are only those that may bring more once other files are read, so
    // that a crate's common imports cost nothing after their file: each is
    // applied, and kept unless it is final (imports from the file's own
    // modules are kept, and settle as the others do).
    std::vector<ModuleState*> file_modules;
    for (size_t node = 0; node < scopes.size(); ++node) {
        if (!at_module_level(scopes, static_cast<uint32_t>(node))) continue;
        file_modules.push_back(&modules_[module_of_scope[node]]);
        file_modules.back()->in_this_file = true;
    }
    std::unordered_map<std::string, bool> known;
    for (ModuleImport& import : found) {
        apply(import);
        if (!final_now(import, known)) add_import(std::move(import));
    }
    for (ModuleState* module : file_modules) {
        module->read = true;
        module->in_this_file = false;
    }
    settle();
}

std::vector<AttributeNames> CrateNames::names_in_file(const std::string& module_path, const TokenBuffer& buffer,
                                                      const std::vector<ScopeNode>& scopes,
                                                      const std::vector<UseItem>& uses) {
    const std::vector<std::vector<std::string>> paths =
        module_names_ || !uses.empty() ? paths_in_attributes(buffer) : std::vector<std::vector<std::string>>{};
    const auto module_names = modules_.find(module_path);  // perhaps from another file of the module (include!)
    if (uses.empty() && paths.empty() && (module_names == modules_.end() || module_names->second.names.empty())) {
        // Only the crate's names, the same in every scope.
        return crate_wide_.empty() ? std::vector<AttributeNames>{} : std::vector<AttributeNames>(scopes.size(), crate_wide_);
    }
    const std::vector<std::string> module_of_scope = modules_of_scopes(module_path, scopes);
    // What the scopes that are no module (function bodies, impls) import
    // themselves, from the modules' names as they stand.
    std::vector<AttributeNames> own(scopes.size());
    for (const UseItem& use : uses) {
        if (at_module_level(scopes, use.node)) continue;
        for (const Import& import : imports_of(buffer, use)) {
            for (std::string& name : brought(import, module_of_scope[use.node])) add_name(own[use.node], std::move(name));
        }
    }
    // What each scope sees: its own imports, those of the scopes around it up
    // to its module, and the crate's.
    std::vector<AttributeNames> visible(scopes.size());
    std::unordered_map<std::string, AttributeNames> paths_from;  // those of `paths` that name it, by module
    for (size_t node = 0; node < scopes.size(); ++node) {
        AttributeNames& names = visible[node];
        names = crate_wide_;
        for (size_t at = node;; at = scopes[at].parent) {
            const bool module = at_module_level(scopes, static_cast<uint32_t>(at));
            const AttributeNames& imported = module ? modules_[module_of_scope[at]].names : own[at];
            for (const std::string& name : imported) {
                if (name != "corresponds") add_name(names, name);
            }
            if (module) break;
        }
        if (paths.empty()) continue;
        const std::string& module = module_of_scope[node];
        auto found = paths_from.find(module);
        if (found == paths_from.end()) {
            AttributeNames naming;
            for (const std::vector<std::string>& path : paths) {
                if (names_through_modules(path, module)) naming.push_back(joined(path, 0));
            }
            found = paths_from.emplace(module, std::move(naming)).first;
        }
        for (const std::string& path : found->second) add_name(names, path);
    }
    return visible;
}

bool CrateNames::settled(const std::string& module, std::unordered_map<std::string, bool>& known, size_t depth) const {
    const auto state = modules_.find(module);
    if (state == modules_.end() || !state->second.read || state->second.never_settled) return false;
    if (state->second.settled) return true;
    if (const auto answer = known.find(module); answer != known.end()) return answer->second;
    if (depth >= kSettledDepth) return false;
    known[module] = false;  // while the answer is made: a cycle is no
    for (const uint32_t index : state->second.imports) {
        if (imports_[index].done) continue;
        const Import& import = imports_[index].import;
        const std::vector<std::string>& path = import.path;
        if (path.back() == "corresponds") continue;  // the crate, or an alias of it in this module
        const bool glob = import.name == "*";
        if (!glob && names_hold(&state->second.names, import.name)) continue;  // brought
        const std::optional<std::string> from = module_of(path, glob ? path.size() : path.size() - 1, module, edition_2015_);
        if (from && *from != module && !settled(*from, known, depth + 1)) return false;
    }
    known[module] = true;
    state->second.settled = true;  // no file read later adds to it
    return true;
}

bool CrateNames::may_grow(const std::string& module_path, const TokenBuffer& buffer, const std::vector<ScopeNode>& scopes,
                          const std::vector<UseItem>& uses, const std::vector<AttributeNames>& names,
                          const std::vector<std::string>& modules, bool includes) const {
    // The attributes' paths that may yet come to name it: not taken in every
    // scope already, and for a single name, none of rustc's own.
    std::vector<std::vector<std::string>> open;
    for (std::vector<std::string>& path : attribute_heads(buffer)) {
        const std::string text = joined(path, 0);
        const bool everywhere = !names.empty() && std::all_of(names.begin(), names.end(), [&](const AttributeNames& scope) {
            return names_hold(&scope, text);
        });
        if (!everywhere && (path.size() >= 2 || !builtin_attribute(path[0]))) open.push_back(std::move(path));
    }
    if (open.empty()) return false;
    const std::vector<std::string> module_of_scope = modules_of_scopes(module_path, scopes);
    std::unordered_map<std::string, bool> known;
    // The single names the file's `use`s may yet bring from a module of the crate, `*` for a glob.
    std::vector<std::string> importable_names;
    for (const UseItem& use : uses) {
        if (use.extern_crate) continue;
        const std::string& module = module_of_scope[use.node];
        for (Import& import : imports_of(buffer, use)) {
            if (!of_the_crate(import.path, modules)) continue;
            const bool glob = import.name == "*";
            const std::optional<std::string> from =
                module_of(import.path, import.path.size() - (glob ? 0 : 1), module, edition_2015_);
            if (from && (glob ? *from != module : true) && !settled(*from, known)) {
                importable_names.push_back(std::move(import.name));
            }
        }
    }
    const bool glob = std::find(importable_names.begin(), importable_names.end(), "*") != importable_names.end();
    // The modules a path through the modules may start from.
    std::vector<const std::string*> scope_modules;
    for (size_t node = 0; node < scopes.size(); ++node) {
        if (at_module_level(scopes, static_cast<uint32_t>(node))) scope_modules.push_back(&module_of_scope[node]);
    }
    const auto through_unsettled = [&](const std::vector<std::string>& path) {
        for (const std::string* module_path : scope_modules) {
            const std::string& module = *module_path;
            for (size_t split = 1; split < path.size(); ++split) {
                const std::optional<std::string> from = module_of(path, split, module, false);
                if (from && !settled(*from, known)) return true;
            }
        }
        return false;
    };
    for (const std::vector<std::string>& path : open) {
        if (path.size() >= 2) {
            // An attribute's path through the modules starts at the module, on edition 2015 too.
            const bool through_modules = path[0] == "crate" || path[0] == "self" || path[0] == "super" ||
                                         std::find(modules.begin(), modules.end(), path[0]) != modules.end();
            if ((through_modules && through_unsettled(path)) || path.back() == "corresponds") return true;
        } else if (includes || glob ||
                   std::find(importable_names.begin(), importable_names.end(), path[0]) != importable_names.end()) {
            return true;
        }
    }
    return false;
}

}  // namespace corresponds::standalone
