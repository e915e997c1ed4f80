/* A host of the core in C, as a DLL: it reads a function with its
 * #[corresponds(...)] attribute from source text, feeds both token streams
 * to the core through the ABI of abi.h as the Rust bridge does, and
 * renders the result as corresponds-expand prints it for standard input:
 * the expanded tokens on one line, or each error with its position.
 *
 * The lexer knows what the test's cases need: identifiers (raw ones too),
 * numbers, plain string literals, punctuation, groups and line comments. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "abi.h"

#ifdef _WIN32
/* The loader looks host_expand and host_free up by name with GetProcAddress, so both have to be in
   the DLL's export table. */
#define HOST_EXPORT __declspec(dllexport)
#else
/* Keeps the two entry points visible even when the library is built with hidden visibility by
   default. */
#define HOST_EXPORT __attribute__((visibility("default")))
#endif

/* A growable string. All zeroes is a valid empty one, whose data stays NULL until the first
   append; size leaves out the closing NUL. */
typedef struct {
    char* data;
    size_t size, capacity;
} Text;

static void text_append(Text* text, const char* data, size_t size) {
    /* The extra byte is for the NUL. With size 250 and capacity 256, appending 6 bytes needs 257,
       so the buffer doubles to 512. Growing may move data, so pointers into it do not outlive an
       append. */
    if (text->size + size + 1 > text->capacity) {
        size_t capacity = text->capacity ? text->capacity : 256;
        while (text->size + size + 1 > capacity) capacity *= 2;
        char* grown = (char*)realloc(text->data, capacity);
        if (!grown) abort();
        text->data = grown;
        text->capacity = capacity;
    }
    memcpy(text->data + text->size, data, size);
    text->size += size;
    text->data[text->size] = '\0';
}

static void text_add(Text* text, const char* data) { text_append(text, data, strlen(data)); }

static void text_number(Text* text, uint32_t number) {
    /* The largest uint32_t, 4294967295, has ten digits, so sixteen bytes hold any number and its
       NUL. */
    char digits[16];
    snprintf(digits, sizeof digits, "%u", (unsigned)number);
    text_add(text, digits);
}

/* Lines and columns count from 1. Columns count bytes, so a tab is one column and a multi-byte
   character in a string is several. */
typedef struct {
    uint32_t line, column;
} Position;

/* The lexed source: its token records in pre-order, their texts, and the
 * start of every span; span 0 is the call site. */
typedef struct {
    cr_token* tokens;
    uint32_t count, capacity;
    Text text;
    Position* spans;
    uint32_t span_count, span_capacity;
} Tape;

/* Records a position and returns its index. Tokens hold the index and not a pointer, because
   growing the array may move it. */
static uint32_t new_span(Tape* tape, Position at) {
    if (tape->span_count == tape->span_capacity) {
        tape->span_capacity = tape->span_capacity ? 2 * tape->span_capacity : 64;
        tape->spans = (Position*)realloc(tape->spans, tape->span_capacity * sizeof(Position));
        if (!tape->spans) abort();
    }
    tape->spans[tape->span_count] = at;
    return tape->span_count++;
}

/* Appends a zeroed record with a span of its own. The returned pointer holds only until the next
   new_token, which may move the array. */
static cr_token* new_token(Tape* tape, uint8_t kind, Position at) {
    if (tape->count == tape->capacity) {
        tape->capacity = tape->capacity ? 2 * tape->capacity : 64;
        tape->tokens = (cr_token*)realloc(tape->tokens, tape->capacity * sizeof(cr_token));
        if (!tape->tokens) abort();
    }
    cr_token* token = &tape->tokens[tape->count];
    memset(token, 0, sizeof *token);
    token->kind = kind;
    token->span = new_span(tape, at);
    /* end is the index just past the token's last record: its own index + 1 for a leaf. A group
       gets its final value when lex meets the closing delimiter. */
    token->end = ++tape->count;
    return token;
}

static int is_word_start(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static int is_word(char c) { return is_word_start(c) || (c >= '0' && c <= '9'); }
/* strchr also matches the terminating NUL of its list, so a zero byte has to be ruled out first. */
static int is_punct(char c) { return c && strchr("~!@#$%^&*-=+|;:,.<>/?'", c) != NULL; }

/* Lexes `source` into `tape`; returns NULL or what it cannot read. */
static const char* lex(Tape* tape, const char* source, size_t length) {
    static const char opens[] = "([{", closes[] = ")]}";
    static const uint8_t delimiters[] = {CR_PARENTHESIS, CR_BRACKET, CR_BRACE};
    /* The stack of groups still open, innermost last. It holds record indices, since pointers
       would go stale when the token array grows. */
    uint32_t open[64], depth = 0;
    Position at = {1, 1};
    new_span(tape, at); /* the call site, set once the attribute is found */
    size_t i = 0;
    while (i < length) {
        const char c = source[i];
        const size_t start = i;
        const Position here = at;
        if (c == '\n') {
            at.line++, at.column = 1, i++;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            at.column++, i++;
            continue;
        }
        if (c == '/' && i + 1 < length && source[i + 1] == '/') {
            while (i < length && source[i] != '\n') i++;
            /* The column can stay behind here: what follows is a newline, which resets it, or the
               end of the source. */
            continue;
        }
        const char* delimiter = strchr(opens, c);
        if (c && delimiter) {
            if (depth == sizeof open / sizeof open[0]) return "too deep";
            cr_token* group = new_token(tape, CR_GROUP, here);
            group->delimiter = delimiters[delimiter - opens];
            /* A group takes three spans: its own, the opening and the closing one. The closing
               span starts at the opening position and is overwritten once the closer is found. */
            group->span_open = new_span(tape, here);
            group->span_close = new_span(tape, here);
            open[depth++] = tape->count - 1;
            at.column++, i++;
            continue;
        }
        if (c && strchr(closes, c)) {
            if (depth == 0) return "unbalanced delimiter";
            cr_token* group = &tape->tokens[open[--depth]];
            if (group->delimiter != delimiters[strchr(closes, c) - closes]) return "mismatched delimiter";
            tape->spans[group->span_close] = here;
            /* A closer adds no record, it only fixes the end. In `#[a(b)]` the records are `#` 0,
               `[` 1, a 2, `(` 3, b 4, so both groups end at 5. */
            group->end = tape->count;
            at.column++, i++;
            continue;
        }
        uint8_t kind;
        if (is_word_start(c) || (c == 'r' && i + 1 < length && source[i + 1] == '#')) {
            kind = CR_IDENT;
            /* Steps over `r#` so that the loop below reads the name; the prefix stays in the
               token's text because start does not move. */
            if (c == 'r' && i + 2 < length && source[i + 1] == '#' && is_word_start(source[i + 2])) i += 2;
            while (i < length && is_word(source[i])) i++;
        } else if (c >= '0' && c <= '9') {
            /* Word characters take in suffixes, underscores and hex digits, as in 0x1F or 10u32. A
               dot is not one, so 1.5 becomes three tokens. */
            kind = CR_LITERAL;
            while (i < length && is_word(source[i])) i++;
        } else if (c == '"') {
            kind = CR_LITERAL;
            for (i++; i < length && source[i] != '"'; i++) {
                if (source[i] == '\\') i++;
                if (source[i] == '\n') return "a string over several lines";
            }
            /* Compares i before stepping: at the closing quote it is still below length, and the
               step puts that quote into the token's text. */
            if (i++ >= length) return "an unterminated string";
        } else if (is_punct(c)) {
            cr_token* punct = new_token(tape, CR_PUNCT, here);
            punct->ch = (uint8_t)c;
            /* A lifetime's quote is joint with its name, as rustc lexes it. */
            const char next = i + 1 < length ? source[i + 1] : '\0';
            /* In `-> T` the `-` is joint as `>` touches it, while the `>` before a space is alone.
               This flag is what lets the printer put `->` back together. */
            punct->spacing = is_punct(next) || (c == '\'' && is_word_start(next)) ? CR_JOINT : CR_ALONE;
            at.column++, i++;
            continue;
        } else {
            return "a character the test host does not lex";
        }
        cr_token* token = new_token(tape, kind, here);
        token->raw = kind == CR_IDENT && source[start] == 'r' && source[start + 1] == '#';
        token->text_offset = (uint32_t)tape->text.size;
        token->text_len = (uint32_t)(i - start);
        text_append(&tape->text, source + start, i - start);
        /* A token that gets here lies on one line, since strings with a line break were refused,
           so its byte length is the column advance. */
        at.column += (uint32_t)(i - start);
    }
    return depth == 0 ? NULL : "an unclosed delimiter";
}

/* Appends the records [begin, end) of `from` to `to`, their group ends
 * moved along. */
static void copy_records(cr_token* to, uint32_t* count, const cr_token* from, uint32_t begin, uint32_t end) {
    const uint32_t base = *count;
    for (uint32_t i = begin; i < end; i++) {
        to[base + i - begin] = from[i];
        /* Ends are absolute indices and must be rebased. Copying from 5 to base 1, a group at 7
           with end 8 lands at 3 with end 8 - 5 + 1 = 4. The range must hold whole groups, or an
           end would point outside the copy. */
        to[base + i - begin].end = from[i].end - begin + base;
    }
    *count = base + (end - begin);
}

/* The text tokens as corresponds-expand prints them: a space between
 * tokens, none after joint punctuation or an opening delimiter. */
typedef struct {
    Text* out;
    /* Nonzero when the next token must follow without a space; print_space uses it up. */
    int joint;
} Printer;

static void print_space(Printer* printer) {
    if (!printer->joint) text_add(printer->out, " ");
    printer->joint = 0;
}

static void print_leaf(Printer* printer, const char* text, size_t size) {
    print_space(printer);
    text_append(printer->out, text, size);
}

static void print_punct(Printer* printer, uint32_t ch, int joint) {
    char c = (char)ch;
    print_space(printer);
    text_append(printer->out, &c, 1);
    printer->joint = joint;
}

static void print_open(Printer* printer, uint8_t delimiter) {
    /* A group without delimiters prints nothing and leaves joint alone, so its contents are spaced
       as if they stood outside. */
    if (delimiter == CR_NONE) return;
    print_space(printer);
    text_add(printer->out, delimiter == CR_PARENTHESIS ? "(" : delimiter == CR_BRACE ? "{" : "[");
    printer->joint = 1;
}

static void print_close(Printer* printer, uint8_t delimiter) {
    if (delimiter == CR_NONE) return;
    /* No space goes before a closer, but one follows it: `f(a);` comes out as `f (a) ;`. */
    text_add(printer->out, delimiter == CR_PARENTHESIS ? ")" : delimiter == CR_BRACE ? "}" : "]");
    printer->joint = 0;
}

static void print_input(Printer* printer, const cr_input* input, uint32_t begin, uint32_t end);

static void print_input_token(Printer* printer, const cr_input* input, uint32_t index) {
    const cr_token* token = &input->tokens[index];
    switch (token->kind) {
        case CR_GROUP:
            print_open(printer, token->delimiter);
            /* The contents start right after the group's own record and run to its end.
               print_input calls back here for nested groups. */
            print_input(printer, input, index + 1, token->end);
            print_close(printer, token->delimiter);
            break;
        case CR_PUNCT: print_punct(printer, token->ch, token->spacing == CR_JOINT); break;
        /* The text is printed as it stood in the source, so a raw identifier brings its `r#` along
           and a string its quotes. */
        default: print_leaf(printer, input->text + token->text_offset, token->text_len); break;
    }
}

static void print_input(Printer* printer, const cr_input* input, uint32_t begin, uint32_t end) {
    /* Stepping to end skips the records inside a group, which print_input_token has already
       printed. */
    for (uint32_t i = begin; i < end; i = input->tokens[i].end) print_input_token(printer, input, i);
}

/* A string literal as Literal::string writes it. */
static void print_string(Printer* printer, const char* text, size_t size) {
    /* The literal is built in a buffer of its own so that print_leaf can place it as one token,
       with a single space decision. */
    Text literal = {0};
    text_add(&literal, "\"");
    for (size_t i = 0; i < size; i++) {
        const char c = text[i];
        /* Bytes outside this list go through unchanged. The loop runs by size, so a zero byte
           inside the text is escaped and does not cut it short. */
        const char* escape = c == '"' ? "\\\"" : c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\t' ? "\\t"
                           : c == '\r' ? "\\r" : c == '\0' ? "\\0" : NULL;
        if (escape) text_add(&literal, escape);
        else text_append(&literal, &c, 1);
    }
    text_add(&literal, "\"");
    print_leaf(printer, literal.data, literal.size);
    free(literal.data);
}

static void print_instructions(Text* out, const cr_input* input, const cr_output* output) {
    /* Starting joint keeps a space from being printed before the first token. */
    Printer printer = {out, 1};
    /* A group's end is printed with the delimiter its begin carried, so the delimiters of open
       groups are stacked here. */
    uint8_t open[64];
    size_t depth = 0;
    for (size_t at = 0; at < output->op_count; at++) {
        const cr_instruction* op = &output->ops[at];
        const char* text = output->text + op->text_offset;
        switch (op->op) {
            case CR_OP_PUNCT: print_punct(&printer, op->ch, op->spacing == CR_JOINT); break;
            case CR_OP_IDENT:
                /* The prefix is written apart from the name, and joint is set so that print_leaf
                   adds no space between them: `r#` and `type` give `r#type`. */
                if (op->raw) {
                    print_space(&printer);
                    text_add(out, "r#");
                    printer.joint = 1;
                }
                print_leaf(&printer, text, op->text_len);
                break;
            /* other is an index into the input's records; if it names a group, the whole group is
               printed, delimiters included. */
            case CR_OP_COPY: print_input_token(&printer, input, op->other); break;
            case CR_OP_LITERAL: print_leaf(&printer, text, op->text_len); break;
            case CR_OP_STRING: print_string(&printer, text, op->text_len); break;
            case CR_OP_EMPTY_STRING: print_leaf(&printer, "\"\"", 2); break;
            case CR_OP_GROUP_BEGIN:
                if (depth < sizeof open) open[depth] = op->delimiter;
                depth++;
                print_open(&printer, op->delimiter);
                break;
            case CR_OP_GROUP_END:
                if (depth > 0 && --depth < sizeof open) print_close(&printer, open[depth]);
                break;
            case CR_OP_CONTENTS:
                /* Prints only what is inside the group at other, without its delimiters. */
                print_input(&printer, input, op->other + 1, input->tokens[op->other].end);
                break;
            case CR_OP_JOIN: break;
            default: text_add(out, "<unknown instruction>"); break;
        }
    }
    text_add(out, "\n");
}

/* The messages of an output that is all `::core::compile_error! { "text" }`,
 * ten instructions each, with the position of the path's span; 0 when the
 * output is no such list. */
static int print_errors(Text* out, const cr_output* output, const Position* spans, uint32_t span_count) {
    /* The ten are `:` `:` core `:` `:` compile_error `!` `{` text `}`, counted from 0, which puts
       the name at 5 and the text at 8. */
    const size_t per_message = 10;
    /* An empty output is not an error list: host_expand then prints it as an expansion, a bare
       newline with status 0. */
    if (output->op_count == 0 || output->op_count % per_message != 0) return 0;
    /* All messages are checked before the first is written, so a return of 0 leaves out untouched
       for print_instructions. */
    for (size_t at = 0; at < output->op_count; at += per_message) {
        const cr_instruction* name = &output->ops[at + 5];
        const cr_instruction* literal = &output->ops[at + 8];
        /* The length is compared before memcmp, so the 13 bytes read lie within the name's text. */
        if (output->ops[at].op != CR_OP_PUNCT || name->op != CR_OP_IDENT || literal->op != CR_OP_STRING ||
            name->text_len != 13 || memcmp(output->text + name->text_offset, "compile_error", 13) != 0) {
            return 0;
        }
    }
    for (size_t at = 0; at < output->op_count; at += per_message) {
        const cr_instruction* literal = &output->ops[at + 8];
        const uint32_t span = output->ops[at].span;
        text_add(out, "error: ");
        text_append(out, output->text + literal->text_offset, literal->text_len);
        text_add(out, "\n --> <stdin>:");
        text_number(out, span < span_count ? spans[span].line : 0);
        text_add(out, ":");
        text_number(out, span < span_count ? spans[span].column : 0);
        text_add(out, "\n");
    }
    return 1;
}

/* Expands the attributed function in `source`. The result is text the
 * caller frees with host_free; *status is 0 when the function expanded, 1
 * when the core gave errors, 2 when the host could not read the source or
 * the core failed. */
HOST_EXPORT char* host_expand(const char* source, size_t length, int* status) {
    Tape tape = {0};
    Text out = {0};
    /* Appending nothing still allocates and writes the NUL, so out.data is a string from here on
       and can be returned as it is. */
    text_add(&out, "");
    const char* problem = lex(&tape, source, length);
    /* `#`, `[corresponds(ARGUMENT)]`, then the item. */
    if (!problem && (tape.count < 4 || tape.tokens[0].kind != CR_PUNCT || tape.tokens[0].ch != '#' ||
                     tape.tokens[1].kind != CR_GROUP || tape.tokens[2].kind != CR_IDENT ||
                     tape.tokens[3].kind != CR_GROUP || tape.tokens[3].delimiter != CR_PARENTHESIS)) {
        problem = "no #[corresponds(...)] first";
    }
    *status = 2;
    if (problem) {
        text_add(&out, "host: ");
        text_add(&out, problem);
        text_add(&out, "\n");
    } else {
        /* Until now span 0 held 1:1. It takes the position of the `#`, so errors reported at the
           call site point to the attribute. */
        tape.spans[0] = tape.spans[tape.tokens[0].span];
        cr_token* records = (cr_token*)malloc((tape.count + 1) * sizeof(cr_token));
        if (!records) abort();
        uint32_t count = 0;
        /* Record 4 is the first one inside the parentheses; an empty argument gives an empty range
           and an argument_len of 0. */
        copy_records(records, &count, tape.tokens, 4, tape.tokens[3].end);
        const uint32_t argument_len = count;
        /* The item starts where the attribute's bracket group ends, and is laid right behind the
           argument in the same array. */
        copy_records(records, &count, tape.tokens, tape.tokens[1].end, tape.count);
        /* argument_len marks where the argument stops and the item begins. The copied records
           still hold offsets and span indices into the tape, so its text and spans must stay until
           the rendering is done. */
        const cr_input input = {records, argument_len, count, tape.text.data ? tape.text.data : "", tape.text.size,
                                tape.span_count};
        cr_output output;
        corresponds_expand(&input, &output);
        if (output.failure) {
            text_add(&out, "core failure: ");
            text_append(&out, output.failure, output.failure_len);
            text_add(&out, "\n");
        } else if (print_errors(&out, &output, tape.spans, tape.span_count)) {
            *status = 1;
        } else {
            print_instructions(&out, &input, &output);
            *status = 0;
        }
        /* Comes after the rendering, which reads the output's instructions and text; out holds
           copies and is not affected. */
        corresponds_release(&output);
        free(records);
    }
    free(tape.tokens);
    free(tape.text.data);
    free(tape.spans);
    /* Ownership of the buffer passes to the caller. */
    return out.data;
}

/* Memory has to be freed by the C runtime that allocated it, and a DLL may have another one than
   its loader, so the caller must hand the text back here. */
HOST_EXPORT void host_free(char* text) { free(text); }
