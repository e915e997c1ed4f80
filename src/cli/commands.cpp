/*
 * Carries out one `cargo corresponds` run: the prepared options and targets go in, and each target
 * is walked once by check_crate, which calls back into a sink with every expansion and problem.
 * The sink passes these on by command, to be printed at once or kept until all targets are read.
 * Results and, in JSON, problems share one output buffer, so the order of appends and flushes is
 * the order the user sees. The totals gathered along the way decide the exit status, which is why
 * finish() comes last and once.
 */
#include "cli/commands.hpp"

#include <cstdio>
#include <memory>
#include <optional>

#include "cli/console.hpp"
#include "cli/expand_name.hpp"
#include "cli/expand_output.hpp"
#include "cli/front_end.hpp"
#include "cli/options.hpp"
#include "cli/report.hpp"
#include "cli/messages.hpp"
#include "standalone/crate_check.hpp"
#include "standalone/paths.hpp"
#include "standalone/render.hpp"
#include "standalone/view.hpp"

namespace corresponds::cli {

namespace text = messages::cli;
using standalone::append_json_string;
using standalone::CrateCheckOptions;
using standalone::CrateCheckResult;
using standalone::Expansion;
using standalone::Format;
using standalone::Output;
using standalone::path_from_utf8;
using standalone::Place;
using standalone::SymbolList;

namespace {

// Written by length and not as a format, so a `%` in the text comes out as it is.
void write_error(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// `PACKAGE: KIND "NAME" (ROOT)`, the target named as cargo names it.
std::string target_title(const TargetContext& context) {
    return context.package->name + ": " + std::string(kind_name(context.target->kind)) + " \"" + context.target->name +
           "\" (" + context.root + ")";
}

// Sums over all targets of the run. Under deny_warnings the warnings are counted in `errors` and
// `warnings` stays 0.
struct Totals {
    size_t bindings = 0, files = 0, errors = 0, warnings = 0, notes = 0;
};

// The state of one run: target() is called for each selected target, then finish() once. The
// output objects outlive the single walk, so results can be held back across targets.
class WorkspaceRun {
public:
    WorkspaceRun(const Options& options, SymbolList* symbols, const Console& console)
        : options_(options), symbols_(symbols), console_(console), report_(options.json, options.deny_warnings),
          out_(stdout, standard_output_failed), err_(stderr), text_(out_), json_(out_) {
        // Whether search_ holds a value is what tells `expand NAME` from a plain `expand` in the
        // rest of the class.
        if (options.command == Command::Expand && options.rust_path) search_.emplace(*options.rust_path, options.json);
    }

    // Walks the target once: every problem printed as it comes, and what
    // the command prints of each binding.
    void target(const TargetContext& context) {
        console_.status("Checking", target_title(context));
        // The heading is written before the walk, so a target without bindings is still named in
        // the listing.
        if (options_.command == Command::List && !options_.json) out_.text().append(target_title(context) + "\n");
        CrateCheckOptions walk;
        walk.edition = context.target->parsed_edition;
        walk.symbols = symbols_;
        walk.warn_duplicates = true;
        walk.warn_missing_docs = options_.warn_missing_docs;
        walk.root_of_any_kind = false;  // a manifest's target that is a FIFO would block the run
        walk.hand_texts = true;  // the source lines shown are the ones read
        // The sink keeps a reference to `context`, so it lives no longer than this call.
        TargetSink sink(*this, context);
        const CrateCheckResult result = standalone::check_crate(path_from_utf8(context.root), walk, sink);
        // An unreadable root is reported and counted here, on top of what the walk itself counted
        // in result.errors.
        if (result.root_error) {
            std::string out;
            report_.add_message(
                messages::standalone::cannot_read(context.root, *result.root_error),
                "", context, out);
            write_problem(out);
            ++totals_.errors;
        }
        totals_.bindings += result.bindings;
        totals_.files += result.files;
        // With 2 errors and 3 warnings, deny_warnings adds 5 errors and no warnings, so warnings
        // alone make the exit status 1; without it the sums grow by 2 and 3.
        totals_.errors += result.errors + (options_.deny_warnings ? result.warnings : 0);
        totals_.warnings += options_.deny_warnings ? 0 : result.warnings;
        totals_.notes += result.notes;
        out_.flush_if_large();
    }

    int finish() {
        // The order matters: held text goes out before the search's results, a search that fails
        // adds its error before the summary counts, and the summary closes the output.
        text_.flush();
        if (search_ && !search_->print(text_, out_, console_)) ++totals_.errors;
        if (options_.command == Command::Coverage) coverage();
        summary();
        return totals_.errors == 0 ? 0 : 1;
    }

private:
    // Links the walk of one target to the run. tokens_ is non-null just while an expansion that
    // begin() opened is waiting for its end(). Neither end() nor problem() touches the totals,
    // which come from check_crate's result; counting here as well would count twice.
    class TargetSink final : public standalone::CrateSink {
    public:
        TargetSink(WorkspaceRun& run, const TargetContext& context) : run_(run), context_(context) {}

        // A null return means that the command wants no tokens of this expansion. List and
        // Coverage do their whole work here, before ok() is tested, so they also see the bindings
        // that a failed expansion carries.
        standalone::TokenSink* begin(const Place& place, const Expansion& expansion) override {
            const std::string rust_path = standalone::listed_path(place, expansion);
            switch (run_.options_.command) {
                case Command::Check: return nullptr;
                case Command::List: run_.list(context_, place, expansion, rust_path); return nullptr;
                case Command::Coverage: run_.bound(context_, place, expansion, rust_path); return nullptr;
                case Command::Expand: break;
                case Command::Help: return nullptr;
            }
            if (!expansion.ok()) {
                // The search still learns of the failed binding, so the name it looks for is not
                // simply absent.
                if (run_.search_) run_.search_->failed(rust_path, expansion.bindings);
                return nullptr;
            }
            tokens_ = run_.expansion_sink(context_, place, expansion, rust_path);
            return tokens_;
        }

        void end(const Place& place, const Expansion& expansion) override {
            // Failures are reported under every command, also where begin() returned null.
            if (!expansion.ok()) {
                std::string out;
                run_.report_.add_failed(place, expansion, context_, out);
                run_.write_problem(out);
            }
            if (tokens_) run_.end_expansion();
            // Without this reset, a later expansion for which begin() returns early would close
            // this one a second time.
            tokens_ = nullptr;
        }

        void problem(const Place& place, const standalone::Problem& problem) override {
            std::string out;
            run_.report_.add(place, problem, context_, out);
            run_.write_problem(out);
        }

    private:
        WorkspaceRun& run_;
        const TargetContext& context_;
        standalone::TokenSink* tokens_ = nullptr;
    };

    // Problems go to standard error after the results written so far (in
    // JSON, with them); the text that waits for rustfmt is not hurried.
    void write_problem(const std::string& text) {
        if (options_.json) {
            out_.text().append(text);
            out_.flush_if_large();
            return;
        }
        // Results written so far leave first, so that on a shared terminal a problem follows the
        // output that came before it.
        out_.flush();
        err_.text().append(console_.diagnostics(text));
        err_.flush();
    }

    void list(const TargetContext& context, const Place& place, const Expansion& expansion,
              const std::string& rust_path) {
        for (const standalone::Binding& binding : expansion.bindings) {
            if (options_.json) {
                append_binding_line(out_.text(), "corresponds-binding", context, place.file, binding, rust_path);
            } else {
                out_.text().append(listing_line(place.file, binding, rust_path)).push_back('\n');
            }
        }
        out_.flush_if_large();
    }

    // Coverage: the bindings whose C function the library has.
    void bound(const TargetContext& context, const Place& place, const Expansion& expansion,
               const std::string& rust_path) {
        // Lines are gathered in bound_ and not printed, because the bound list is one section that
        // spans all targets.
        for (const standalone::Binding& binding : expansion.bindings) {
            if (!symbols_->contains(binding.c_name)) continue;
            if (!options_.all_names && SymbolList::is_internal(binding.c_name)) continue;
            if (options_.json) {
                append_binding_line(bound_, "corresponds-bound", context, place.file, binding, rust_path);
                continue;
            }
            bound_ += binding.c_name + " <- " + rust_path + " (" + std::string(place.file) + ":" +
                      std::to_string(binding.line) + ")";
            if (!binding.cfg.empty()) bound_ += " [cfg(" + binding.cfg + ")]";
            if (!binding.in_macro.empty()) bound_ += " [in " + binding.in_macro + "]";
            bound_ += "\n";
        }
    }

    // Where an expansion's tokens go: printed as they come, or, for `expand
    // NAME`, kept when NAME names the binding, until every target is read.
    standalone::TokenSink* expansion_sink(const TargetContext& context, const Place& place,
                                          const Expansion& expansion, const std::string& rust_path) {
        if (!search_) {
            if (options_.json) return &json_.begin(context, place, expansion);
            // Called at each expansion and not in target(), so a target that expands nothing is
            // never started.
            text_.start_target(target_title(context), context.target->edition);
            return &text_.tokens();
        }
        return search_->begin(context, target_title(context), place, expansion, rust_path);
    }

    void end_expansion() {
        // Takes the same branches as expansion_sink, so the writer that was begun is the one that
        // is ended; a change to one needs the same change in the other.
        if (!search_) {
            if (options_.json) {
                json_.end();
            } else {
                text_.end_expansion();
            }
            return;
        }
        search_->end();
    }

    void coverage() {
        // Must run after the last target, when bound_ is complete. Both counts follow all_names,
        // as do the lists, so the figures agree with the names shown.
        const auto [bound, functions] = symbols_->coverage(options_.all_names);
        if (!options_.json) {
            out_.text().append("bound:\n" + bound_ + "unbound:\n");
            standalone::write_coverage(out_, Format::Text, *symbols_, options_.all_names);
            return;
        }
        out_.text().append(bound_);
        for (const std::string& name : symbols_->unbound()) {
            // Here the JSON form filters the internal names itself; the text form leaves that to
            // write_coverage, which is given the same flag.
            if (!options_.all_names && SymbolList::is_internal(name)) continue;
            out_.text().append("{\"reason\": \"corresponds-unbound\", \"uncovered\": ");
            append_json_string(out_.text(), name);
            out_.text().append("}\n");
            out_.flush_if_large();
        }
        out_.text().append("{\"reason\": \"corresponds-coverage\", \"bound\": " + std::to_string(bound) +
                           ", \"functions\": " + std::to_string(functions) + "}\n");
        out_.flush();
    }

    void summary() {
        // The text summary goes to standard error, so results still buffered for standard output
        // have to leave first.
        out_.flush();
        const std::string counts = counted(totals_.bindings, "binding") + " in " + counted(totals_.files, "file") +
                                   ": " + counted(totals_.errors, "error");
        if (!options_.json) {
            // Quiet drops just the text line; the JSON record is written regardless, so a reader
            // can rely on it as the end of the stream.
            if (options_.quiet) return;
            std::string line = "checked " + counts;
            // Warnings and notes appear when there are some, errors also at zero: `checked 3
            // bindings in 1 file: 0 errors, 2 warnings`.
            if (totals_.warnings) line += ", " + counted(totals_.warnings, "warning");
            if (totals_.notes) line += ", " + counted(totals_.notes, "note");
            write_error(line + "\n");
            return;
        }
        out_.text().append("{\"reason\": \"corresponds-finished\", \"success\": " +
                          std::string(totals_.errors == 0 ? "true" : "false") + ", \"bindings\": " +
                          std::to_string(totals_.bindings) + ", \"files\": " + std::to_string(totals_.files) +
                          ", \"errors\": " + std::to_string(totals_.errors) + ", \"warnings\": " +
                          std::to_string(totals_.warnings) + ", \"notes\": " + std::to_string(totals_.notes) + "}\n");
        out_.flush();
    }

    // "1 file", "2 files".
    static std::string counted(size_t count, const char* noun) {
        return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
    }

    // Options, symbols and console are borrowed from the caller and must outlive the run.
    const Options& options_;
    // Null when the run has no symbol list. bound() and coverage() use it untested, so
    // Command::Coverage requires one.
    SymbolList* symbols_;
    const Console& console_;
    ProblemReport report_;
    // Declared before text_ and json_, which are built on out_: members are initialised in the
    // order of declaration, whatever the constructor's list says.
    Output out_, err_;
    ExpandedText text_;
    ExpandedJson json_;
    Totals totals_;
    std::string bound_;
    std::optional<NameSearch> search_;  // expand NAME
};

}  // namespace

int run_cargo_corresponds(const std::vector<std::string>& args) {
    int status = 0;
    const std::unique_ptr<PreparedRun> prepared = prepare_run(args, status);
    // No prepared run means there is nothing to walk, and the status that prepare_run set is the
    // answer.
    if (!prepared) return status;
    // `prepared` stays alive to the end of this function, since the run keeps references into it.
    WorkspaceRun run(prepared->options, prepared->symbols ? &*prepared->symbols : nullptr, prepared->console);
    for (const SelectedTarget& selected : prepared->selection.targets) {
        run.target({selected.package, selected.target, display_path(prepared->workspace, selected.target->src_path)});
    }
    return run.finish();
}

}  // namespace corresponds::cli
