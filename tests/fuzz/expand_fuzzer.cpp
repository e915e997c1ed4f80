// libFuzzer target: arbitrary bytes through the lexer, every expansion of the
// lexed file, and every rendering of the results.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string_view>

#include "messages.hpp"
#include "standalone/expansion.hpp"
#include "standalone/lexer.hpp"
#include "standalone/render.hpp"
#include "standalone/view.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corresponds::standalone;
    LexResult lexed = lex(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!lexed.ok()) {
        render_json_lex_error(lexed.error->message, lexed.error->span);
        return 0;
    }
    for (const Expansion& expansion : expand_items(lexed.source)) {
        // A fault of the core is reported as a failed expansion: here it is a finding.
        for (const ErrorMessage& error : expansion.errors) {
            if (error.text == corresponds::view(corresponds::messages::internal_error)) std::abort();
        }
        render_json(expansion);
        render_text(expansion, "fuzz.rs");
        render_list(expansion, "fuzz.rs");
    }
    return 0;
}
