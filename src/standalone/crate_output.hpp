// The crate walk's findings as corresponds-expand prints them: expansions as
// source text, one JSON object each, or listing lines, with the problems
// in the same format; see render.hpp for the forms.
#pragma once

#include <optional>

#include "standalone/crate_check.hpp"
#include "standalone/render.hpp"

namespace corresponds::standalone {

// Results go to `out`, problems to `problems` (which may be `out` itself,
// to keep them in order); where they are two, the results so far are
// flushed before each problem, so that both read in order on a terminal.
class StreamWriter final : public CrateSink {
public:
    StreamWriter(Format format, Output& out, Output& problems) : format_(format), out_(out), problems_(problems) {}
    TokenSink* begin(const Place& place, const Expansion& expansion) override;
    void end(const Place& place, const Expansion& expansion) override;
    void problem(const Place& place, const Problem& problem) override;
    void flush();

private:
    void results_first();
    Format format_;
    Output& out_;
    Output& problems_;
    std::optional<ExpansionWriter> writer_;  // the current expansion's
};

// check_crate with its findings written by a StreamWriter, both outputs
// flushed before it returns.
CrateCheckResult check_crate(const std::filesystem::path& root, const CrateCheckOptions& options, Format format,
                             Output& out, Output& problems);

}  // namespace corresponds::standalone
