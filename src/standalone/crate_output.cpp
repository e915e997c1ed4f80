/*
 * Writes the crate walk's findings as they arrive, giving each expansion its own writer from begin
 * to end. Where results and problems are separate outputs, each is flushed before the other takes
 * over, so they interleave correctly.
 */
#include "standalone/crate_output.hpp"

namespace corresponds::standalone {

void StreamWriter::results_first() {
    // Compares addresses: a single shared output keeps its own order and needs no flush.
    if (&problems_ != &out_) out_.flush();
}

TokenSink* StreamWriter::begin(const Place& place, const Expansion& expansion) {
    // Replaces the previous expansion's writer, so begin and end must pair up without nesting; end
    // dereferences it unchecked.
    writer_.emplace(format_, out_, problems_, place);
    if (!expansion.ok()) results_first();
    return writer_->begin(expansion);
}

void StreamWriter::end(const Place&, const Expansion& expansion) {
    writer_->end(expansion);
    if (!expansion.ok() && &problems_ != &out_) problems_.flush();
}

void StreamWriter::problem(const Place& place, const Problem& problem) {
    results_first();
    switch (problem.severity) {
        case Severity::Error:
            write_problem(problems_, format_, place, problem_key(problem.kind), problem.message, problem.at,
                          &problem.detail);
            break;
        case Severity::Warning:
            write_warning(problems_, format_, place, problem_key(problem.kind), problem.message, problem.at);
            break;
        // Notes are written without the kind's key.
        case Severity::Note: write_note(problems_, format_, place, problem.message, problem.at); break;
    }
    if (&problems_ != &out_) problems_.flush();
}

void StreamWriter::flush() {
    out_.flush();
    problems_.flush();
}

CrateCheckResult check_crate(const std::filesystem::path& root, const CrateCheckOptions& options, Format format,
                             Output& out, Output& problems) {
    StreamWriter writer(format, out, problems);
    // Picks the three-argument overload taking a sink, so this is no recursion.
    const CrateCheckResult result = check_crate(root, options, writer);
    writer.flush();
    return result;
}

}  // namespace corresponds::standalone
