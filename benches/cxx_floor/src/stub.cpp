// The stub core: the item comes back as it came, one copy instruction for
// each of its top-level token trees, without reading it.
#include <stdlib.h>

#include "../../../src/abi.h"

extern "C" void corresponds_expand(const cr_input* input, cr_output* output) {
    *output = cr_output{};
    size_t count = input->token_count - input->argument_len;
    auto* ops = static_cast<cr_instruction*>(calloc(count + 1, sizeof(cr_instruction)));
    size_t used = 0;
    for (uint32_t at = input->argument_len; at < input->token_count; at = input->tokens[at].end) {
        ops[used].op = CR_OP_COPY;
        ops[used].other = at;
        ++used;
    }
    output->ops = ops;
    output->op_count = used;
    output->owner = ops;
}

extern "C" void corresponds_release(cr_output* output) {
    free(output->owner);
    *output = cr_output{};
}
