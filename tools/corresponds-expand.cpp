// corresponds-expand [--json | --list] [FILE]: expands every item of a Rust
// source file that carries #[corresponds…], as the compiler would, and prints
// the results in file order: as source text, as JSON, or as a list of the
// bindings. FILE absent or "-" reads standard input.
#include <cstdio>
#include <cstring>
#include <string>

#include "standalone/expansion.hpp"
#include "standalone/lexer.hpp"
#include "standalone/render.hpp"

namespace {

bool read_all(std::FILE* file, std::string& out) {
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.append(chunk, got);
    return !std::ferror(file);
}

int usage() {
    std::fputs("usage: corresponds-expand [--json | --list] [FILE]\n", stderr);
    return 2;
}

void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int main(int argc, char** argv) {
    bool json = false, list = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0 && !list) {
            json = true;
        } else if (std::strcmp(argv[i], "--list") == 0 && !json) {
            list = true;
        } else if (!path && (std::strcmp(argv[i], "-") == 0 || argv[i][0] != '-')) {
            path = argv[i];
        } else {
            return usage();
        }
    }
    const bool from_stdin = !path || std::strcmp(path, "-") == 0;
    std::FILE* file = from_stdin ? stdin : std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "corresponds-expand: cannot open %s: %s\n", path, std::strerror(errno));
        return 2;
    }
    std::string source;
    bool read = read_all(file, source);
    if (!from_stdin) std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "corresponds-expand: cannot read %s\n", from_stdin ? "standard input" : path);
        return 2;
    }
    const std::string name = from_stdin ? "<stdin>" : path;

    using namespace corresponds::standalone;
    LexResult lexed = lex(source);
    if (!lexed.ok()) {
        if (json) {
            print(render_json_lex_error(lexed.error->message, lexed.error->span) + "\n");
        } else {
            print("error: " + lexed.error->message + "\n --> " + name + ":" +
                  std::to_string(lexed.error->span.line) + ":" + std::to_string(lexed.error->span.column) + "\n");
        }
        return 1;
    }
    for (const Expansion& expansion : expand_items(lexed.source)) {
        if (json) {
            print(render_json(expansion) + "\n");
        } else {
            print(list ? render_list(expansion, name) : render_text(expansion, name));
        }
    }
    return 0;
}
