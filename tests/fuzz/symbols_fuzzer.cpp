// libFuzzer target: symbol lists and nm's output of any shape through the
// parser, in one text or two, and the coverage written from them, whose
// JSON lines must be UTF-8 and JSON whatever the names held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/json.hpp"
#include "fuzz_input.hpp"
#include "standalone/crate_check.hpp"
#include "standalone/symbols.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corresponds::standalone;
    corresponds::fuzz::FuzzInput input(data, size);
    const uint32_t split = input.number(2);
    const std::string_view text = input.rest();
    const std::string_view first = text.substr(0, split), second = text.substr(std::min<size_t>(split, text.size()));
    size_t bad_line = 0;
    std::optional<SymbolList> list = SymbolList::parse(first, bad_line);
    if (!list) return 0;
    list->add_text(second, bad_line);
    for (const std::string& name : list->unbound()) {
        if (!list->contains(name)) std::abort();
        list->mark_bound(name);
        break;  // one bound, the rest not
    }
    Output out;
    write_coverage(out, Format::Json, *list, true);
    const std::string& lines = out.text();
    corresponds::fuzz::require_utf8(lines);
    for (size_t start = 0; start < lines.size();) {
        const size_t end = lines.find('\n', start);
        corresponds::cli::JsonError error;
        if (!corresponds::cli::parse_json(std::string_view(lines).substr(start, end - start), error)) std::abort();
        start = end + 1;
    }
    return 0;
}
