#include "standalone/crate.hpp"
#include "standalone/paths.hpp"
#include "standalone/view.hpp"

#include "messages.hpp"

namespace corresponds::standalone {

namespace fs = std::filesystem;
namespace text = messages::preview;

namespace {

std::string quoted_path(const fs::path& path) { return "\"" + utf8_of(path) + "\""; }
std::string backquoted(std::string_view name) { return "`" + std::string(name) + "`"; }

bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

ModuleFile crate_root(const fs::path& file) {
    ModuleFile root;
    root.file = file;
    root.directory = file == "-" ? fs::path(".") : file.parent_path();
    return root;
}

ModuleLookup find_module(const ModuleFile& parent, const ModuleDeclaration& declaration) {
    fs::path directory = parent.directory;
    std::optional<std::string> relative = declaration.in_block ? std::nullopt : parent.relative;
    for (const InlineModule& module : declaration.inline_modules) {
        if (module.path) {
            directory /= path_from_utf8(*module.path);
        } else {
            if (relative) directory /= path_from_utf8(*relative);
            directory /= path_from_utf8(module.name);
        }
        relative.reset();
    }
    std::string module_path = parent.module_path.empty() ? "" : parent.module_path + "::";
    module_path += declaration.scope.empty() ? declaration.name : declaration.scope + "::" + declaration.name;

    if (declaration.path) {
        const fs::path file = directory / path_from_utf8(*declaration.path);
        if (!is_file(file)) return {std::nullopt, std::string(view(text::cannot_read)) + quoted_path(file)};
        return {ModuleFile{file, module_path, file.parent_path(), std::nullopt}, ""};
    }
    if (declaration.in_block) return {std::nullopt, std::string(view(text::module_in_block))};
    const fs::path base = relative ? directory / path_from_utf8(*relative) : directory;
    const fs::path plain = base / path_from_utf8(declaration.name + ".rs");
    const fs::path mod_rs = base / path_from_utf8(declaration.name) / "mod.rs";
    const bool has_plain = is_file(plain), has_mod_rs = is_file(mod_rs);
    if (has_plain && has_mod_rs) {
        return {std::nullopt, std::string(view(text::module_found_twice)) + backquoted(declaration.name) + " found at both " +
                                  quoted_path(plain) + " and " + quoted_path(mod_rs)};
    }
    if (has_plain) return {ModuleFile{plain, module_path, plain.parent_path(), declaration.name}, ""};
    if (has_mod_rs) return {ModuleFile{mod_rs, module_path, mod_rs.parent_path(), std::nullopt}, ""};
    return {std::nullopt, std::string(view(text::module_not_found)) + backquoted(declaration.name) +
                              std::string(view(text::module_create)) + quoted_path(plain) + " or " + quoted_path(mod_rs)};
}

}  // namespace corresponds::standalone
