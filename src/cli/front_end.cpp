/*
 * Turns the command line into a PreparedRun, or into an exit status when there is nothing to run.
 * prepare_run settles colours and options first, answers help and version, then reads the symbol
 * files, loads the workspace through cargo, selects targets and finally moves to the workspace
 * root. Each early exit sets the status and returns null. The order matters: relative paths from
 * the user have to be resolved before the directory changes, and the selection has to be made on
 * the workspace where it will stay.
 */
#include "cli/front_end.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/cargo.hpp"
#include "cli/console.hpp"
#include "cli/library_symbols.hpp"
#include "cli/messages.hpp"
#include "cli/process.hpp"
#include "cli/version.hpp"
#include "standalone/messages.hpp"
#include "standalone/paths.hpp"
#include "standalone/render.hpp"

namespace corresponds::cli {

namespace fs = std::filesystem;
namespace text = messages::cli;

namespace {

// A failed write does not return to the caller: Output is given standard_output_failed, which ends
// the process.
void write_out(const std::string& text) {
    standalone::Output out(stdout, standard_output_failed);
    out.text() = text;
    out.flush();
}

// A malformed command line: the error, then the usage, as cargo's parser does.
int usage_error(const Console& console, const std::string& why) {
    console.error(why);
    std::fprintf(stderr, "\n%s", usage_text().c_str());
    std::fflush(stderr);
    return 2;
}

// A file, a workspace or a selection that does not hold: the error alone.
int input_error(const Console& console, const std::string& why) {
    console.error(why);
    return 2;
}

// `help`, `help COMMAND`, `COMMAND --help`.
int help(const Options& options, const Console& console) {
    // A topic named outright wins over the command, so the command's own name is used only when no
    // topic was given.
    std::optional<std::string> topic = options.help_topic;
    // `check --help` is the whole help, as check is the default command.
    if (!topic && options.command != Command::Help && options.command != Command::Check) {
        topic = std::string(command_name(options.command));
    }
    if (!topic) {
        write_out(help_text());
        return 0;
    }
    std::optional<std::string> text = command_help(*topic);
    // An unknown topic counts as a malformed command line: error and usage on standard error,
    // status 2. The local variable text does not hide the namespace in `text::`, since variables
    // are ignored in a lookup before `::`.
    if (!text) return usage_error(console, text::unknown_command(*topic));
    write_out(*text);
    return 0;
}

// The manifest path is held apart from the other cargo flags because manifest_of needs it too, so
// it is put back here for cargo.
std::vector<std::string> cargo_arguments(const Options& options) {
    std::vector<std::string> extra = options.cargo_flags;
    if (options.manifest_path) {
        extra.push_back("--manifest-path");
        extra.push_back(*options.manifest_path);
    }
    return extra;
}

// The manifest cargo reads: the one given, else the nearest Cargo.toml
// from the current directory up; as an absolute path.
std::string manifest_of(const Options& options) {
    std::error_code error;
    if (options.manifest_path) {
        // The path is tidied as text, without following links: `../a/Cargo.toml` given in `/w/b`
        // becomes `/w/a/Cargo.toml`.
        return standalone::utf8_of(fs::absolute(standalone::path_from_utf8(*options.manifest_path), error)
                                       .lexically_normal());
    }
    for (fs::path dir = fs::current_path(error); !error && !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / "Cargo.toml", error)) return standalone::utf8_of(dir / "Cargo.toml");
        if (dir == dir.parent_path()) break;
    }
    return {};
}

}  // namespace

std::unique_ptr<PreparedRun> prepare_run(const std::vector<std::string>& args, int& status) {
    auto run = std::make_unique<PreparedRun>();
    std::string error;
    bool bad_colour = false;
    // Colours are settled once with default options, so that an error from parse_options is
    // already painted suitably. The call after parsing takes --color into account.
    run->console.colour = colours_wanted(Options{}, bad_colour);
    std::optional<Options> options = parse_options(args, error);
    if (!options) {
        status = usage_error(run->console, error);
        return nullptr;
    }
    run->options = std::move(*options);
    Console& console = run->console;
    console.colour = colours_wanted(run->options, bad_colour);
    if (bad_colour) {
        status = input_error(console, text::bad_colour_variable(std::getenv("CARGO_TERM_COLOR")));
        return nullptr;
    }
    // Set before the first status line or warning below, both of which depend on these fields.
    console.quiet = run->options.quiet;
    console.verbose = run->options.verbose;
    // Help and version are answered before any file or workspace is touched, so they work outside
    // a cargo project. With both asked for, help wins.
    if (run->options.help || run->options.command == Command::Help) {
        status = help(run->options, console);
        return nullptr;
    }
    if (run->options.version) {
        write_out(std::string("cargo-corresponds ") + kVersion + "\n");
        status = 0;
        return nullptr;
    }
    // Without such options symbols stays empty, which differs from a list that was read. Reading
    // comes before cargo is run, so a bad file ends the run early, and before the directory
    // change, so relative names still start from the user's directory.
    if (!run->options.symbol_files.empty() || !run->options.libraries.empty()) {
        run->symbols = read_symbols({run->options.symbol_files, run->options.libraries}, error);
        if (!run->symbols) {
            status = input_error(console, error);
            return nullptr;
        }
    }
    const std::vector<std::string> extra = cargo_arguments(run->options);
    // Built from the same extra arguments that load_workspace gets; a new cargo flag belongs in
    // cargo_arguments so that both see it.
    console.status("Running", "`" + shell_command(metadata_command(extra)) + "`");
    std::optional<Workspace> workspace = load_workspace(extra, error);
    if (!workspace) {
        // load_workspace can fail with an empty error; the status is then 2 and no message is
        // printed here.
        status = error.empty() ? 2 : input_error(console, error);
        return nullptr;
    }
    // Moved into its final place before the selection is made, because the selection points into
    // it. The run lives on the heap, so returning the unique_ptr leaves those pointers valid;
    // copying or moving the PreparedRun itself might not.
    run->workspace = std::move(*workspace);
    // Has to run while the current directory is still the user's, as both a relative
    // --manifest-path and the search for Cargo.toml start from it.
    run->options.packages.manifest = manifest_of(run->options);
    std::optional<Selection> selection =
        select_targets(run->workspace, run->options.packages, run->options.filter, error);
    if (!selection) {
        status = input_error(console, error);
        return nullptr;
    }
    run->selection = std::move(*selection);
    for (const std::string& warning : run->selection.warnings) console.warning(warning);
    // The walk names files as they are found from the roots: relative to the
    // workspace root, as cargo names a member's files to rustc.
    std::error_code cd_error;
    // This changes the directory of the whole process, so a step that uses the user's relative
    // paths has to go above it.
    fs::current_path(standalone::path_from_utf8(run->workspace.root), cd_error);
    if (cd_error) {
        status = input_error(console, messages::standalone::cannot_read(run->workspace.root, cd_error.message()));
        return nullptr;
    }
    return run;
}

}  // namespace corresponds::cli
