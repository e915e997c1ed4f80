#include "cli/commands.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/cargo.hpp"
#include "cli/library_symbols.hpp"
#include "cli/options.hpp"
#include "cli/report.hpp"
#include "cli/version.hpp"
#include "cli/messages.hpp"
#include "standalone/crate_check.hpp"
#include "standalone/paths.hpp"
#include "standalone/render.hpp"
#include "standalone/view.hpp"

namespace corresponds::cli {

namespace fs = std::filesystem;
namespace text = messages::cli;
using standalone::append_json_string;
using standalone::CrateCheckOptions;
using standalone::CrateCheckResult;
using standalone::Format;
using standalone::Output;
using standalone::path_from_utf8;
using standalone::SymbolList;

namespace {

void write(std::FILE* stream, const std::string& text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

int usage_error(const std::string& why) {
    write(stderr, "error: " + why + "\n\n" + kUsage);
    return 2;
}

int workspace_error(const std::string& why) {
    write(stderr, "error: " + why + "\n");
    return 2;
}

// `PACKAGE: KIND "NAME" (ROOT)`, the target named as cargo names it.
std::string target_title(const TargetContext& context) {
    return context.package->name + ": " + std::string(kind_name(context.target->kind)) + " \"" + context.target->name +
           "\" (" + context.root + ")";
}

struct Totals {
    size_t bindings = 0, files = 0, errors = 0, notes = 0;
};

class WorkspaceRun {
public:
    WorkspaceRun(const Options& options, SymbolList* symbols)
        : options_(options), symbols_(symbols), report_(options.json) {}

    void target(const TargetContext& context) {
        check(context);
        switch (options_.command) {
            case Command::Check: break;
            case Command::List: list(context); break;
            case Command::Expand: expand(context); break;
            case Command::Coverage: bound(context); break;
        }
    }

    int finish() {
        if (options_.command == Command::Expand && options_.rust_path && !found_ && totals_.errors == 0) {
            write(stderr, "error: " + text::no_binding_listed(*options_.rust_path) + "\n");
            return 1;
        }
        if (options_.command == Command::Coverage) coverage();
        summary();
        return totals_.errors == 0 ? 0 : 1;
    }

private:
    CrateCheckOptions walk_options(const TargetContext& context, Format format, std::optional<std::string> only) const {
        CrateCheckOptions walk;
        walk.edition = context.target->parsed_edition;
        walk.format = format;
        walk.only_path = std::move(only);
        return walk;
    }

    // The check every command makes first: each binding expanded (and its C
    // name looked up), every problem printed, the counts added up.
    void check(const TargetContext& context) {
        CrateCheckOptions walk = walk_options(context, Format::Json, std::nullopt);
        walk.results = false;
        walk.symbols = symbols_;
        Output results, problems;
        const CrateCheckResult result = standalone::check_crate(path_from_utf8(context.root), walk, results, problems);
        std::string out;
        if (result.root_error) {
            report_.add_message(
                "error",
                messages::standalone::cannot_read(context.root, *result.root_error), "",
                context, out);
            ++totals_.errors;
        }
        report_.add(problems.text(), context, out);
        write(options_.json ? stdout : stderr, out);
        totals_.bindings += result.bindings;
        totals_.files += result.files;
        totals_.errors += result.errors;
        totals_.notes += result.notes;
    }

    // The walk's results for one target in `format`, its problems (already
    // printed by check) left out.
    std::string results(const TargetContext& context, Format format, std::optional<std::string> only) {
        Output results, problems;
        standalone::check_crate(path_from_utf8(context.root), walk_options(context, format, std::move(only)), results, problems);
        return std::move(results.text());
    }

    void list(const TargetContext& context) {
        const std::string lines = results(context, Format::List, std::nullopt);
        if (!options_.json) {
            write(stdout, target_title(context) + "\n" + lines);
            return;
        }
        std::string out;
        for_each_binding(
            lines, [&](const ListedBinding& binding) { append_binding(out, "corresponds-binding", context, binding); });
        write(stdout, out);
    }

    void expand(const TargetContext& context) {
        const std::string expansions =
            results(context, options_.json ? Format::Json : Format::Text, options_.rust_path);
        if (expansions.empty()) return;
        found_ = true;
        if (!options_.json) {
            write(stdout, "// " + target_title(context) + "\n" + expansions);
            return;
        }
        std::string out;
        for_each_line(expansions,
                      [&](std::string_view line) { append_cargo_line(out, "corresponds-expansion", context, line); });
        write(stdout, out);
    }

    // Coverage: the bindings whose C function the library has.
    void bound(const TargetContext& context) {
        const std::string lines = results(context, Format::List, std::nullopt);
        for_each_binding(lines, [&](const ListedBinding& binding) {
            if (!symbols_->contains(binding.c_name)) return;
            if (!options_.all_names && SymbolList::is_internal(binding.c_name)) return;
            if (options_.json) {
                append_binding(bound_, "corresponds-bound", context, binding);
            } else {
                bound_ += binding.c_name + " <- " + binding.rust_path + " (" + binding.file + ":" + binding.line + ")";
                if (!binding.cfg.empty()) bound_ += " [cfg(" + binding.cfg + ")]";
                if (!binding.in_macro.empty()) bound_ += " [in " + binding.in_macro + "]";
                bound_ += "\n";
            }
        });
    }

    void coverage() {
        Output unbound;
        standalone::write_coverage(unbound, options_.json ? Format::Json : Format::Text, *symbols_, options_.all_names);
        if (!options_.json) {
            write(stdout, "bound:\n" + bound_ + "unbound:\n" + unbound.text());
            return;
        }
        std::string out = bound_;
        for_each_line(unbound.text(), [&](std::string_view line) {
            const bool last = line.starts_with("{\"bound\"");
            out.append("{\"reason\": \"").append(last ? "corresponds-coverage" : "corresponds-unbound").append("\", ");
            out.append(line.substr(1)).push_back('\n');
        });
        write(stdout, out);
    }

    void summary() {
        const std::string counts = counted(totals_.bindings, "binding") + " in " + counted(totals_.files, "file") +
                                   ": " + counted(totals_.errors, "error");
        if (!options_.json) {
            std::string line = "checked " + counts;
            if (totals_.notes) line += ", " + counted(totals_.notes, "note");
            write(stderr, line + "\n");
            return;
        }
        write(stdout, "{\"reason\": \"corresponds-finished\", \"success\": " +
                          std::string(totals_.errors == 0 ? "true" : "false") + ", \"bindings\": " +
                          std::to_string(totals_.bindings) + ", \"files\": " + std::to_string(totals_.files) +
                          ", \"errors\": " + std::to_string(totals_.errors) +
                          ", \"notes\": " + std::to_string(totals_.notes) + "}\n");
    }

    // "1 file", "2 files".
    static std::string counted(size_t count, const char* noun) {
        return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
    }

    template <class F>
    static void for_each_line(std::string_view lines, F&& f) {
        while (!lines.empty()) {
            const size_t end = std::min(lines.find('\n'), lines.size());
            if (end > 0) f(lines.substr(0, end));
            lines.remove_prefix(std::min(end + 1, lines.size()));
        }
    }

    template <class F>
    static void for_each_binding(std::string_view lines, F&& f) {
        for_each_line(lines, [&](std::string_view line) {
            if (std::optional<ListedBinding> binding = parse_listing_line(line)) f(*binding);
        });
    }

    static void append_binding(std::string& out, std::string_view reason, const TargetContext& context,
                               const ListedBinding& binding) {
        append_cargo_head(out, reason, context);
        out.append(", \"file\": ");
        append_json_string(out, binding.file);
        out.append(", \"line\": ").append(binding.line).append(", \"rust_path\": ");
        append_json_string(out, binding.rust_path);
        out.append(", \"c_name\": ");
        append_json_string(out, binding.c_name);
        if (!binding.cfg.empty()) {
            out.append(", \"cfg\": ");
            append_json_string(out, binding.cfg);
        }
        if (!binding.in_macro.empty()) {
            out.append(", \"in_macro\": ");
            append_json_string(out, binding.in_macro);
        }
        out.append("}\n");
    }

    const Options& options_;
    SymbolList* symbols_;
    ProblemReport report_;
    Totals totals_;
    std::string bound_;
    bool found_ = false;
};

std::vector<std::string> cargo_arguments(const Options& options) {
    std::vector<std::string> extra = options.cargo_flags;
    if (options.manifest_path) {
        extra.push_back("--manifest-path");
        extra.push_back(*options.manifest_path);
    }
    return extra;
}

}  // namespace

int run_cargo_corresponds(const std::vector<std::string>& args) {
    std::string error;
    std::optional<Options> options = parse_options(args, error);
    if (!options) return usage_error(error);
    if (options->help) {
        write(stdout, std::string(kUsage) + kHelp);
        return 0;
    }
    if (options->version) {
        write(stdout, std::string("cargo-corresponds ") + kVersion + "\n");
        return 0;
    }
    std::optional<SymbolList> symbols;
    if (!options->symbol_files.empty() || !options->libraries.empty()) {
        std::vector<std::string> warnings;
        symbols = read_symbols({options->symbol_files, options->libraries}, error, warnings);
        if (!symbols) return usage_error(error);
        for (const std::string& warning : warnings) write(stderr, "warning: " + warning + "\n");
    }
    std::optional<Workspace> workspace = load_workspace(cargo_arguments(*options), error);
    if (!workspace) return workspace_error(error);
    std::optional<std::vector<SelectedTarget>> targets = select_targets(*workspace, options->filter, error);
    if (!targets) return usage_error(error);
    // The walk names files as they are found from the roots: relative to the
    // workspace root, as cargo names a member's files to rustc.
    std::error_code cd_error;
    fs::current_path(path_from_utf8(workspace->root), cd_error);
    if (cd_error)
        return workspace_error(messages::standalone::cannot_read(workspace->root, cd_error.message()));
    WorkspaceRun run(*options, symbols ? &*symbols : nullptr);
    for (const SelectedTarget& selected : *targets) {
        run.target({selected.package, selected.target, display_path(*workspace, selected.target->src_path)});
    }
    return run.finish();
}

}  // namespace corresponds::cli
