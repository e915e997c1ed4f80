// The cost of one expansion in the core, without lexing: a function with
// many attributes and a body of N statements, as the host hands it over.
#include <benchmark/benchmark.h>

#include <string>

#include "expand.hpp"
#include "standalone/lexer.hpp"

namespace {

std::string function_source(int statements) {
    std::string text = "/// Documentation.\n#[inline]\n#[must_use = \"x\"]\npub(crate) unsafe fn f<T>(x: T) -> u8 {\n";
    for (int i = 0; i < statements; ++i) text += "    let a" + std::to_string(i) + " = (x, [1, 2], b\"s\");\n";
    return text + "    0\n}\n";
}

void BM_Expand(benchmark::State& state) {
    corresponds::standalone::LexedSource source;
    corresponds::standalone::lex_append(source, "memcpy");
    const uint32_t argument_len = static_cast<uint32_t>(source.tokens.size());
    corresponds::standalone::lex_append(source, function_source(static_cast<int>(state.range(0))));
    const corresponds::TokenBuffer buffer = source.buffer();
    const corresponds::TokenStream argument(buffer, 0, argument_len);
    const corresponds::TokenStream item(buffer, argument_len, buffer.size());
    for (auto _ : state) {
        corresponds::OutputStream out = corresponds::corresponds(argument, item);
        benchmark::DoNotOptimize(out.instructions().data());
    }
    state.SetItemsProcessed(state.iterations() * buffer.size());
}
BENCHMARK(BM_Expand)->Arg(1)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
