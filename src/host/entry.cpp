// The C entry points the Rust bridge calls. Nothing thrown inside the core
// crosses them: every failure becomes a text in the output.
#include <new>

#include "expand.hpp"
#include "abi.h"
#include "tokens.hpp"
#include "messages.hpp"

namespace {

void fail(cr_output* output, corresponds::Str text) {
    *output = cr_output{};
    output->failure = text.data();  // static: failing may mean nothing can be allocated
    output->failure_len = text.size();
}

}  // namespace

extern "C" void corresponds_expand(const cr_input* input, cr_output* output) {
    *output = cr_output{};
    try {
        corresponds::TokenBuffer buffer(input->tokens, input->token_count,
                                        corresponds::Str(input->text, input->text_len),
                                        input->span_count);
        corresponds::TokenStream argument(buffer, 0, input->argument_len);
        corresponds::TokenStream item(buffer, input->argument_len, input->token_count);
        // rustc's parser has already checked the words against the caller's edition.
        const corresponds::ReadOptions options{.edition_2015_words = true};
        auto* stream = new corresponds::OutputStream(corresponds::corresponds(argument, item, options));
        output->owner = stream;
        output->ops = stream->instructions().data();
        output->op_count = stream->instructions().size();
        output->text = stream->text().data();
        output->text_len = stream->text().size();
    } catch (const std::bad_alloc&) {
        fail(output, corresponds::messages::out_of_memory);
    } catch (...) {
        fail(output, corresponds::messages::internal_error);
    }
}

extern "C" void corresponds_release(cr_output* output) {
    delete static_cast<corresponds::OutputStream*>(output->owner);
    *output = cr_output{};
}
