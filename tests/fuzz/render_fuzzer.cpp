// libFuzzer target: the subcommand's renderer on any bytes as the source,
// with spans of any numbers in any order (small ones, near the file's lines,
// and huge ones alike), an attribute span, a label and a note. Nothing may
// throw, and what it writes is UTF-8 whatever the source's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/snippet.hpp"
#include "fuzz_input.hpp"

namespace {

using corresponds::cli::SourceSpan;

// A line or column: mostly small, so that spans land in the text, at times anything.
uint32_t place(corresponds::fuzz::FuzzInput& input) {
    const uint32_t choice = input.number(1);
    return choice < 224 ? choice % 24 : input.number();
}

SourceSpan span(corresponds::fuzz::FuzzInput& input) {
    SourceSpan at;
    at.line = place(input);
    at.column = place(input);
    at.end_line = place(input);
    at.end_column = place(input);
    return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corresponds::cli;
    corresponds::fuzz::FuzzInput input(data, size);
    const SourceSpan at = span(input), attribute = span(input), elsewhere = span(input);
    const uint32_t flags = input.number(1);
    const SourceText source{std::string(input.rest())};

    MessageParts parts;
    if (flags & 1) parts.attribute = attribute;
    if (flags & 2) parts.label = "a label";
    const SpanNote note{"a note", "other.rs", (flags & 4) ? std::optional(elsewhere) : std::nullopt, &source};
    const SpanNote* with_note = (flags & 8) ? &note : nullptr;
    const std::string out = render_message("error", "message", "fuzz.rs", at, &source, parts, with_note);
    corresponds::fuzz::require_utf8(out);
    if (std::optional<SourceSpan> found = find_attribute(source, at.line)) {
        corresponds::fuzz::require_utf8(render_message("error", "m", "fuzz.rs", *found, &source));
    }
    return 0;
}
