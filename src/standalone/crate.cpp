/*
 * Turns a `mod NAME;` declaration into the files it may stand for, and words the reasons when one
 * cannot be read. A walk starts from `crate_root`; `find_module` then lists the directories to
 * search with `places_of`, tries each with every `#[path]` choice in `find_one`, and merges the
 * answers. Each `ModuleFile` found carries the `directory` and `relative` from which its own
 * modules are looked up in turn, so a wrong value there misplaces the whole subtree. Nothing is
 * kept between calls but what the caller passes back in.
 */
#include "standalone/crate.hpp"
#include "standalone/paths.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "standalone/messages.hpp"

namespace corresponds::standalone {

namespace fs = std::filesystem;
namespace text = messages::standalone;

namespace {



// The name a module's files and directory take: `async` for `r#async`.
std::string file_name(std::string_view name) { return std::string(name.starts_with("r#") ? name.substr(2) : name); }

// Where the modules of the inline modules around a declaration are looked
// for: one place for each choice of their `#[path]`s.
struct SearchPlace {
    fs::path directory;
    std::optional<std::string> relative;  // the name a non-mod-rs file adds, until an inline module
};

// Starts with one place and goes inward through the inline modules, crossing the places so far
// with each module's paths. For `mod b { mod c; }` in `src/a.rs`, `src` with relative `a` becomes
// `src/a/b`, where `find_one` looks for `c.rs`. A module without a `#[path]` needs a nullopt entry
// in `paths`: an empty list would leave no places, and so neither files nor errors.
std::vector<SearchPlace> places_of(const ModuleFile& parent, const ModuleDeclaration& declaration) {
    std::vector<SearchPlace> places{{parent.directory, declaration.in_block ? std::nullopt : parent.relative}};
    for (const InlineModule& module : declaration.inline_modules) {
        std::vector<SearchPlace> next;
        for (const SearchPlace& place : places) {
            for (const std::optional<std::string>& path : module.paths) {
                fs::path directory = place.directory;
                if (path) {
                    // The pending `relative` is not added here, so a path on the outermost inline
                    // module starts from the file's own directory. An absolute path replaces the
                    // directory, as `/=` does.
                    directory /= path_from_utf8(*path);
                } else {
                    if (place.relative) directory /= path_from_utf8(*place.relative);
                    directory /= path_from_utf8(file_name(module.name));
                }
                // Comparing directories is enough, since every place in `next` has no `relative`;
                // without this, choices that meet again would multiply at each level.
                if (std::find_if(next.begin(), next.end(), [&](const SearchPlace& p) { return p.directory == directory; }) ==
                    next.end()) {
                    next.push_back({directory, std::nullopt});
                }
            }
        }
        places = std::move(next);
    }
    return places;
}

// The file of one choice: its `#[path]`, or the file by the module's name.
ModuleLookup find_one(const SearchPlace& place, const ModuleDeclaration& declaration,
                      const std::optional<std::string>& path, const std::string& module_path) {
    if (path) {
        // `place.relative` is left out: `#[path = "x.rs"] mod b;` in `src/a.rs` names `src/x.rs`,
        // not `src/a/x.rs`.
        const fs::path file = place.directory / path_from_utf8(*path);
        if (std::optional<std::string> why = unreadable_reason(file)) {
            return {{}, {text::cannot_read(utf8_of(file), *why)}};
        }
        return {{ModuleFile{file, module_path, file.parent_path(), std::nullopt}}, {}};
    }
    // Only reached without a `#[path]`: a module declared in a block has no file by its name.
    if (declaration.in_block) return {{}, {std::string(text::module_in_block)}};
    const std::string name = file_name(declaration.name);
    const fs::path base = place.relative ? place.directory / path_from_utf8(*place.relative) : place.directory;
    const fs::path plain = base / path_from_utf8(name + ".rs");
    const fs::path mod_rs = base / path_from_utf8(name) / "mod.rs";
    // Both are probed before either is chosen, so that a second file is noticed, and an error on
    // one ends this choice even if the other exists.
    const FileProbe plain_probe = probe_module_file(plain), mod_rs_probe = probe_module_file(mod_rs);
    for (const FileProbe* probe : {&plain_probe, &mod_rs_probe}) {
        if (probe->error) {
            const fs::path& file = probe == &plain_probe ? plain : mod_rs;
            return {{}, {text::cannot_read(utf8_of(file), *probe->error)}};
        }
    }
    const bool has_plain = plain_probe.found, has_mod_rs = mod_rs_probe.found;
    if (has_plain && has_mod_rs) {
        return {{}, {text::module_found_twice(name, utf8_of(plain), utf8_of(mod_rs))}};
    }
    // The directory stays that of the file and the name goes to `relative`: `src/a.rs` gives `src`
    // and `a`, while `src/a/mod.rs` below gives `src/a` and nothing to add.
    if (has_plain) return {{ModuleFile{plain, module_path, plain.parent_path(), name}}, {}};
    if (has_mod_rs) return {{ModuleFile{mod_rs, module_path, mod_rs.parent_path(), std::nullopt}}, {}};
    return {{}, {text::module_not_found(name, utf8_of(plain), utf8_of(mod_rs))}};
}

}  // namespace

ModuleFile crate_root(const fs::path& file) {
    ModuleFile root;
    root.file = file;
    root.directory = file == "-" ? fs::path(".") : file.parent_path();
    return root;
}

ModuleLookup find_module(const ModuleFile& parent, const ModuleDeclaration& declaration) {
    std::string module_path = parent.module_path.empty() ? "" : parent.module_path + "::";
    // The name is used as declared, `r#` included, unlike in file names. Parent `a`, scope `b` and
    // name `c` give `a::b::c`.
    module_path += declaration.scope.empty() ? declaration.name : declaration.scope + "::" + declaration.name;
    ModuleLookup lookup;
    for (const SearchPlace& place : places_of(parent, declaration)) {
        for (const std::optional<std::string>& path : declaration.paths) {
            ModuleLookup one = find_one(place, declaration, path, module_path);
            for (ModuleFile& file : one.found) {
                // Paths are compared as written, so two spellings of one file both stay; the crate
                // walk tells those apart by identity on disk.
                const bool seen = std::any_of(lookup.found.begin(), lookup.found.end(),
                                              [&](const ModuleFile& f) { return f.file == file.file; });
                if (!seen) lookup.found.push_back(std::move(file));
            }
            for (std::string& error : one.errors) {
                if (std::find(lookup.errors.begin(), lookup.errors.end(), error) == lookup.errors.end()) {
                    lookup.errors.push_back(std::move(error));
                }
            }
        }
    }
    if (!lookup.found.empty()) lookup.errors.clear();  // a choice that is missing is another configuration's
    return lookup;
}

std::string os_error_reason(int error) {
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

std::string error_code_reason(const std::error_code& error) {
#ifdef _WIN32
    // The file system's codes on Windows are the system's own, not errno's.
    if (error.category() != std::generic_category()) {
        return error.message() + " (os error " + std::to_string(error.value()) + ")";
    }
#endif
    return os_error_reason(error.value());
}

std::optional<std::string> unreadable_reason(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error) return error_code_reason(error);
    // A directory first: Windows refuses to open one with another reason.
    if (fs::is_directory(status)) return os_error_reason(EISDIR);
    if (std::optional<std::string> why = not_regular_reason(status.type())) return why;
    std::FILE* opened = open_for_reading(file);
    // `errno` has to be read before any other call can change it.
    if (!opened) return os_error_reason(errno);
    std::fclose(opened);
    return std::nullopt;
}

FileProbe probe_module_file(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!error) return FileProbe{fs::exists(status), std::nullopt};
    // Missing, or a part of the path that is no directory: looked for elsewhere.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) return FileProbe{};
    return FileProbe{false, error_code_reason(error)};
}

std::optional<std::string> not_regular_reason(fs::file_type type) {
    namespace text = messages::standalone;
    switch (type) {
        case fs::file_type::regular: return std::nullopt;
        case fs::file_type::fifo: return std::string(text::fifo_file);
        case fs::file_type::character: return std::string(text::character_device_file);
        case fs::file_type::block: return std::string(text::block_device_file);
        case fs::file_type::socket: return std::string(text::socket_file);
        // Directories end up here too, which is why `unreadable_reason` tests for them first.
        default: return std::string(text::other_file);
    }
}

}  // namespace corresponds::standalone
