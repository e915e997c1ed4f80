/* The C ABI between the Rust bridge and the C++ core: plain structs only.
 *
 * In: one flat tape of token records in pre-order; a group's contents follow
 * its record directly and `end` is the index just past them, so a reader skips
 * a group in O(1). Identifier and literal texts live in one text arena. Spans
 * are indexes into the host's span table; index 0 is the call site.
 *
 * Out: a tape of instructions that the host replays into one token stream.
 * The core owns the output until `corresponds_release`.
 */
#ifndef CORRESPONDS_ABI_H
#define CORRESPONDS_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { CR_GROUP = 0, CR_IDENT = 1, CR_PUNCT = 2, CR_LITERAL = 3 };
enum { CR_PARENTHESIS = 0, CR_BRACE = 1, CR_BRACKET = 2, CR_NONE = 3 };
enum { CR_ALONE = 0, CR_JOINT = 1 };

typedef struct cr_token {
    uint8_t kind;      /* CR_GROUP .. CR_LITERAL */
    uint8_t delimiter; /* group */
    uint8_t spacing;   /* punct */
    uint8_t raw;       /* ident written as r#name */
    uint32_t ch;       /* punct character */
    uint32_t span;     /* own span; a group's whole span */
    uint32_t span_open, span_close; /* group */
    uint32_t end;      /* group: index just past its contents; others: index + 1 */
    uint32_t text_offset, text_len; /* ident text form (with r#), literal text */
} cr_token;

typedef struct cr_input {
    const cr_token* tokens;
    uint32_t argument_len; /* tokens [0, argument_len) are the argument stream */
    uint32_t token_count;  /* tokens [argument_len, token_count) are the item */
    const char* text;
    size_t text_len;
    uint32_t span_count;   /* spans the host holds; new spans are numbered after */
} cr_input;

enum {
    CR_OP_PUNCT = 0,        /* ch, spacing, span */
    CR_OP_IDENT = 1,        /* text, raw, span */
    CR_OP_COPY = 2,         /* other = input token index: the same token */
    CR_OP_LITERAL = 3,      /* text parsed as one literal, span */
    CR_OP_STRING = 4,       /* Literal::string(text), span */
    CR_OP_EMPTY_STRING = 5, /* the source text "" parsed by the host */
    CR_OP_GROUP_BEGIN = 6,  /* delimiter, span (open, close and whole), resolution */
    CR_OP_GROUP_END = 7,
    CR_OP_CONTENTS = 8,     /* other = input group index: its contents verbatim */
    CR_OP_JOIN = 9          /* new span = join(span, other), or span where join is unavailable */
};

/* Where the names of a new punctuation or identifier resolve. */
enum {
    CR_RESOLVE_AS_LOCATED = 0, /* as its span says */
    CR_RESOLVE_MIXED_SITE = 1  /* at Span::mixed_site(), still located at its span */
};

typedef struct cr_instruction {
    uint8_t op;
    uint8_t delimiter;
    uint8_t spacing;
    uint8_t raw;
    uint8_t resolution; /* punct, ident and group begin: CR_RESOLVE_* */
    uint32_t ch;
    uint32_t span;
    uint32_t other;
    uint32_t text_offset, text_len;
} cr_instruction;

typedef struct cr_output {
    const cr_instruction* ops;
    size_t op_count;
    const char* text;
    size_t text_len;
    const char* failure; /* non-null: the core failed; the text says why */
    size_t failure_len;
    void* owner;
} cr_output;

void corresponds_expand(const cr_input* input, cr_output* output);
void corresponds_release(cr_output* output);

#ifdef __cplusplus
}
#endif

#endif
