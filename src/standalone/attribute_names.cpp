#include "standalone/attribute_names.hpp"
#include "standalone/view.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

namespace corresponds::standalone {

namespace {

// One name a `use` binds: the path it names (`""` first for a leading `::`),
// and the name, or `*` for a glob.
struct Import {
    std::vector<std::string> path;
    std::string name;
};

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

}  // namespace

bool CrateNames::importable(const std::string& from, const std::string& name, const std::string& module) const {
    const auto hidden = private_.find(from);
    if (hidden == private_.end() || !names_hold(&hidden->second, name)) return true;
    return from.empty() || module == from || module.rfind(from + "::", 0) == 0;
}

bool CrateNames::names_through_modules(const std::vector<std::string>& path, const std::string& module) const {
    for (size_t split = 1; split < path.size(); ++split) {
        const std::optional<std::string> from = module_of(path, split, module, false);
        if (!from) continue;
        const auto found = modules_.find(*from);
        const std::string name = joined(path, split);
        if (found != modules_.end() && names_hold(&found->second, name) && importable(*from, name, module)) return true;
    }
    return false;
}

bool CrateNames::add_module_name(const std::string& module, const std::string& name, bool public_use) {
    AttributeNames& hidden = private_[module];
    const bool added = add_name(modules_[module], name);
    module_names_ = module_names_ || added;
    if (public_use) {
        const auto was = std::find(hidden.begin(), hidden.end(), name);
        if (was != hidden.end()) {
            hidden.erase(was);
            return true;
        }
    } else if (added) {
        hidden.push_back(name);
    }
    return added;
}

bool names_hold(const AttributeNames* names, std::string_view path) {
    return names && std::find(names->begin(), names->end(), path) != names->end();
}

std::vector<AttributeNames> CrateNames::resolve_file(const std::string& module_path, const TokenBuffer& buffer,
                                                      const std::vector<ScopeNode>& scopes,
                                                      const std::vector<UseItem>& uses) {
    const std::vector<std::vector<std::string>> paths =
        module_names_ || !uses.empty() ? paths_in_attributes(buffer) : std::vector<std::vector<std::string>>{};
    if (uses.empty() && paths.empty()) {  // only the crate's names, the same in every scope
        return crate_wide_.empty() ? std::vector<AttributeNames>{} : std::vector<AttributeNames>(scopes.size(), crate_wide_);
    }
    // The module path of each scope: that of its nearest module.
    std::vector<std::string> module_of_scope(scopes.size(), module_path);
    for (size_t node = 1; node < scopes.size(); ++node) {
        const std::string& outer = module_of_scope[scopes[node].parent];
        module_of_scope[node] = !scopes[node].module ? outer : outer.empty() ? scopes[node].name : outer + "::" + scopes[node].name;
    }
    std::vector<std::vector<Import>> imports;
    for (const UseItem& use : uses) imports.push_back(imports_of(buffer, use));
    // What each scope imports itself; a module's, in modules_ as well, so that
    // its own children and later files see it. Imports of imports within the
    // file settle in as many rounds as there are links.
    std::vector<AttributeNames> own(scopes.size());
    const bool root = module_path.empty();
    for (size_t round = 0, changed = 1; changed && round <= uses.size(); ++round) {
        changed = 0;
        for (size_t u = 0; u < uses.size(); ++u) {
            const uint32_t node = uses[u].node;
            const std::string& module = module_of_scope[node];
            AttributeNames& names = scopes[node].module || node == 0 ? modules_[module] : own[node];
            for (const Import& import : imports[u]) {
                const std::vector<std::string>& path = import.path;
                const bool crate = path == std::vector<std::string>{"corresponds"} ||
                                   path == std::vector<std::string>{"", "corresponds"};
                if (crate && import.name != "*") {  // the crate itself under a name
                    if (import.name == "corresponds") continue;  // its own name, taken everywhere
                    const std::string alias_path = import.name + "::corresponds";
                    if (uses[u].extern_crate && root && node == 0) {
                        changed += add_name(crate_wide_, alias_path);
                    } else {
                        changed += scopes[node].module || node == 0
                                       ? add_module_name(module, alias_path, uses[u].public_use)
                                       : add_name(names, alias_path);
                    }
                    continue;
                }
                if (import.name == "*") {
                    std::optional<std::string> from = module_of(path, path.size(), module, edition_2015_);
                    if (!from || *from == module) continue;
                    const auto found = modules_.find(*from);
                    if (found == modules_.end()) continue;
                    const AttributeNames brought = found->second;  // modules_ may grow below
                    for (const std::string& name : brought) {
                        if (importable(*from, name, module)) changed += add_module_name(module, name, uses[u].public_use);
                    }
                    continue;
                }
                // `corresponds::corresponds`, `c::corresponds`, or a name another module gives it.
                const std::string last = path.back();
                bool names_it = path.size() >= 2 && last == "corresponds" &&
                                (path[path.size() - 2] == "corresponds" ||
                                 names_hold(&crate_wide_, path[path.size() - 2] + "::corresponds") ||
                                 names_hold(&modules_[module], path[path.size() - 2] + "::corresponds"));
                if (!names_it) {
                    std::optional<std::string> from = module_of(path, path.size() - 1, module, edition_2015_);
                    if (from) {
                        const auto found = modules_.find(*from);
                        names_it = found != modules_.end() && names_hold(&found->second, last) &&
                                   importable(*from, last, module);
                    }
                }
                // `corresponds` too, which is taken everywhere, for the `use`s that name it from here.
                if (names_it) {
                    changed += scopes[node].module || node == 0 ? add_module_name(module, import.name, uses[u].public_use)
                                                                : add_name(names, import.name);
                }
            }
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
            const AttributeNames& imported = at == 0 || scopes[at].module ? modules_[module_of_scope[at]] : own[at];
            for (const std::string& name : imported) {
                if (name != "corresponds") add_name(names, name);
            }
            if (at == 0 || scopes[at].module) break;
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

}  // namespace corresponds::standalone
