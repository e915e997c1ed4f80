#include "standalone/render.hpp"

#include <cstdio>
#include <vector>

#include "standalone/utf8.hpp"

namespace corresponds::standalone {

namespace {

char open_char(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return '(';
        case Delimiter::Brace: return '{';
        case Delimiter::Bracket: return '[';
        default: return 0;
    }
}

char close_char(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return ')';
        case Delimiter::Brace: return '}';
        case Delimiter::Bracket: return ']';
        default: return 0;
    }
}

void append_number(std::string& out, uint32_t value) { out.append(std::to_string(value)); }

void append_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    for (unsigned char c : text) {
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out.append(escaped);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

void append_span(std::string& out, const SourceSpan& span) {
    out.push_back('[');
    append_number(out, span.line);
    out.append(", ");
    append_number(out, span.column);
    out.append(", ");
    append_number(out, span.end_line);
    out.append(", ");
    append_number(out, span.end_column);
    out.push_back(']');
}

std::string_view group_name(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return "()";
        case Delimiter::Brace: return "{}";
        case Delimiter::Bracket: return "[]";
        default: return "";
    }
}

void append_json_token(std::string& out, const OutputToken& token) {
    switch (token.kind) {
        case TokenKind::Ident: out.append("{\"ident\": "); append_json_string(out, token.text); break;
        case TokenKind::Literal: out.append("{\"literal\": "); append_json_string(out, token.text); break;
        case TokenKind::Punct: {
            std::string ch;
            append_utf8(ch, token.ch);
            out.append("{\"punct\": ");
            append_json_string(out, ch);
            out.append(token.spacing == Spacing::Joint ? ", \"spacing\": \"joint\"" : ", \"spacing\": \"alone\"");
            break;
        }
        case TokenKind::Group:
            out.append("{\"group\": ");
            append_json_string(out, group_name(token.delimiter));
            break;
    }
    out.append(", \"span\": ");
    append_span(out, token.span);
    if (token.kind == TokenKind::Group) {
        out.append(", \"open\": ");
        append_span(out, token.open);
        out.append(", \"close\": ");
        append_span(out, token.close);
        out.append(", \"tokens\": [");
    } else {
        out.push_back('}');
    }
}

// Walks the pre-order tokens with a stack of open groups, so that no depth
// of nesting recurses.
template <class Open, class Leaf, class Close>
void walk(const std::vector<OutputToken>& tokens, Open open, Leaf leaf, Close close) {
    std::vector<size_t> groups;
    for (size_t at = 0; at <= tokens.size(); ++at) {
        while (!groups.empty() && tokens[groups.back()].end == at) {
            close(tokens[groups.back()]);
            groups.pop_back();
        }
        if (at == tokens.size()) break;
        const bool first_in_group = groups.empty() ? at == 0 : groups.back() + 1 == at;
        if (tokens[at].kind == TokenKind::Group) {
            open(tokens[at], first_in_group);
            groups.push_back(at);
        } else {
            leaf(tokens[at], first_in_group);
        }
    }
}

}  // namespace

std::string render_tokens(const std::vector<OutputToken>& tokens) {
    std::string out;
    bool joint = true;  // no space before the first token
    auto space = [&] {
        if (!joint) out.push_back(' ');
        joint = false;
    };
    walk(
        tokens,
        [&](const OutputToken& group, bool) {
            if (char c = open_char(group.delimiter)) {
                space();
                out.push_back(c);
                joint = true;
            }
        },
        [&](const OutputToken& token, bool) {
            space();
            if (token.kind == TokenKind::Punct) {
                append_utf8(out, token.ch);
                joint = token.spacing == Spacing::Joint;
            } else {
                out.append(token.text);
            }
        },
        [&](const OutputToken& group) {
            if (char c = close_char(group.delimiter)) {
                out.push_back(c);
                joint = false;
            }
        });
    return out;
}

std::string render_text(const Expansion& expansion, std::string_view file) {
    if (expansion.ok()) return render_tokens(expansion.tokens) + "\n";
    std::string out;
    for (const ErrorMessage& message : expansion.errors) {
        out.append("error: ").append(message.text).append("\n --> ").append(file).push_back(':');
        append_number(out, message.start.line);
        out.push_back(':');
        append_number(out, message.start.column);
        out.push_back('\n');
    }
    return out;
}

std::string render_list(const Expansion& expansion, std::string_view file) {
    std::string out;
    if (expansion.ok()) {
        out.append(file).push_back(':');
        append_number(out, expansion.line);
        out.append(": ").append(expansion.rust_path).append(" -> ").append(expansion.c_name).push_back('\n');
        return out;
    }
    for (const ErrorMessage& message : expansion.errors) {
        out.append(file).push_back(':');
        append_number(out, message.start.line);
        out.push_back(':');
        append_number(out, message.start.column);
        out.append(": error: ").append(message.text).push_back('\n');
    }
    return out;
}

std::string render_json(const Expansion& expansion) {
    std::string out = "{\"line\": ";
    append_number(out, expansion.line);
    if (!expansion.ok()) {
        out.append(", \"ok\": false, \"errors\": [");
        for (size_t i = 0; i < expansion.errors.size(); ++i) {
            const ErrorMessage& message = expansion.errors[i];
            if (i) out.append(", ");
            out.append("{\"message\": ");
            append_json_string(out, message.text);
            out.append(", \"start\": ");
            append_span(out, message.start);
            out.append(", \"end\": ");
            append_span(out, message.end);
            out.push_back('}');
        }
        out.append("]}");
        return out;
    }
    out.append(", \"ok\": true, \"tokens\": [");
    auto item = [&](const OutputToken& token, bool first) {
        if (!first) out.append(", ");
        append_json_token(out, token);
    };
    walk(expansion.tokens, item, item, [&](const OutputToken&) { out.append("]}"); });
    out.append("]}");
    return out;
}

std::string render_json_lex_error(std::string_view message, const SourceSpan& at) {
    std::string out = "{\"line\": ";
    append_number(out, at.line);
    out.append(", \"ok\": false, \"lex_error\": ");
    append_json_string(out, message);
    out.append(", \"at\": ");
    append_span(out, at);
    out.push_back('}');
    return out;
}

}  // namespace corresponds::standalone
