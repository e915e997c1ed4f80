#include "cli/console.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "cli/messages.hpp"
#include "cli/snippet.hpp"
#include "standalone/crate.hpp"
#include "standalone/utf8.hpp"

#ifdef _WIN32
#include <io.h>

#include "cli/windows_api.hpp"
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace corresponds::cli {

namespace {

// rustc's palette, each style as it writes it: bold, then the colour.
constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kLineNumber = "\x1b[1m\x1b[94m";
constexpr std::string_view kStatus = "\x1b[1m\x1b[92m";

std::string_view level_style(std::string_view level) {
    if (level.starts_with("error")) return "\x1b[1m\x1b[91m";
    if (level.starts_with("warning")) return "\x1b[1m\x1b[33m";
    if (level.starts_with("note")) return "\x1b[1m\x1b[92m";
    if (level.starts_with("help")) return "\x1b[1m\x1b[96m";
    return kBold;
}

void styled(std::string& out, std::string_view style, std::string_view text) {
    if (text.empty()) return;
    out.append(style).append(text).append(kReset);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The level of a header line (`error: ...`, `error[E0308]: ...`), or none.
std::optional<std::string_view> header_level(std::string_view line) {
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view level = line.substr(0, colon);
    const std::string_view bare = level.substr(0, level.find('['));
    if (bare != "error" && bare != "warning" && bare != "note" && bare != "help") return std::nullopt;
    return level;
}

// One block's painter: which level it is of, and whether its span runs
// over several lines (its rows then carry a bar or slash before the code).
class BlockPainter {
public:
    BlockPainter(std::string_view level, bool multi_line) : style_(level_style(level)), multi_line_(multi_line) {}

    // A note of the message's own, `note: ...` with its span: its
    // underlines in the note's colour.
    void child(std::string_view level) { style_ = level_style(level); }

    void line(std::string& out, std::string_view line) const {
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string_view::npos) {
            out.append(line);
            return;
        }
        out.append(line.substr(0, indent));
        const std::string_view rest = line.substr(indent);
        if (rest.starts_with("--> ")) {
            styled(out, kLineNumber, "--> ");
            out.append(rest.substr(4));
        } else if (rest.starts_with("...") && rest.find_first_not_of(' ', 3) != std::string_view::npos &&
                   rest.substr(rest.find_first_not_of(' ', 3)) == "|") {
            // Elided lines; the bar is the span's own when it has one.
            styled(out, kLineNumber, "...");
            out.append(rest.substr(3, rest.size() - 4));
            styled(out, multi_line_ ? style_ : kLineNumber, "|");
        } else if (rest.starts_with("= ") && rest.find(": ") != std::string_view::npos) {
            // A footer, `= help: ...`: its level in bold.
            const size_t colon = rest.find(": ");
            styled(out, kLineNumber, "= ");
            styled(out, kBold, rest.substr(2, colon - 2));
            out.append(rest.substr(colon));
        } else if (rest == "|" || rest.starts_with("| ")) {
            annotation(out, rest);
        } else if (is_digit(rest[0])) {
            code(out, rest, indent);
        } else {
            out.append(rest);
        }
    }

private:
    // `| ` and the underline: blanks, then carets or the bar's underscores.
    void annotation(std::string& out, std::string_view row) const {
        styled(out, kLineNumber, "|");
        if (row.size() <= 2) return;
        std::string_view mark = row.substr(2);
        out.push_back(' ');
        if (!multi_line_) {
            const size_t start = mark.find_first_not_of(' ');
            out.append(mark.substr(0, start));
            mark = start == std::string_view::npos ? std::string_view() : mark.substr(start);
            // A label after the carets, painted apart from them.
            if (const size_t space = mark.find(' '); space != std::string_view::npos) {
                styled(out, style_, mark.substr(0, space));
                out.push_back(' ');
                mark = mark.substr(space + 1);
            }
        }
        styled(out, style_, mark);
    }

    // `N | CODE`, and in a span over several lines `N | | CODE`.
    void code(std::string& out, std::string_view row, size_t indent) const {
        size_t digits = 0;
        while (digits < row.size() && is_digit(row[digits])) ++digits;
        if (row.substr(digits, 2) != " |") {
            out.append(row);
            return;
        }
        styled(out, kLineNumber, row.substr(0, digits));
        out.push_back(' ');
        styled(out, kLineNumber, "|");
        std::string_view rest = row.substr(digits + 2);
        if (multi_line_ && rest.size() >= 2 && (rest[1] == '|' || rest[1] == '/')) {
            out.push_back(' ');
            styled(out, style_, rest.substr(1, 1));
            rest = rest.substr(2);
        }
        // Where a long line is cut, its `...` as the line numbers: at the
        // start (no line of Rust starts so), and at the end of a row as wide
        // as a cut leaves it, 139 or 140 columns.
        if (rest.starts_with(" ...")) {
            out.push_back(' ');
            styled(out, kLineNumber, "...");
            rest = rest.substr(4);
        }
        if (rest.ends_with("...") && indent + columns(row) >= kCutRowWidth) {
            out.append(rest.substr(0, rest.size() - 3));
            styled(out, kLineNumber, "...");
            return;
        }
        out.append(rest);
    }

    static constexpr size_t kCutRowWidth = 139;

    static size_t columns(std::string_view text) {
        size_t width = 0;
        for (size_t at = 0; at < text.size();) {
            const standalone::Utf8Char c = standalone::decode_utf8(text, at);
            width += display_width(c.value);
            at += c.length;
        }
        return width;
    }

    std::string_view style_;
    bool multi_line_;
};

// Whether the block's underline rows draw a bar (a span over several lines).
bool draws_bar(std::string_view block) {
    for (size_t start = 0; start < block.size();) {
        const size_t end = std::min(block.find('\n', start), block.size());
        const std::string_view line = block.substr(start, end - start);
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && line.substr(first).starts_with("| ") &&
            line.find('_') != std::string_view::npos && line.back() == '^') {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Whether standard error is a terminal; on Windows a console is then made
// to show escape sequences, which it does only in that mode.
bool standard_error_is_terminal() {
#ifdef _WIN32
    if (!_isatty(_fileno(stderr))) return false;
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) && SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
    return isatty(fileno(stderr)) == 1;
#endif
}

}  // namespace

std::string paint_diagnostics(std::string_view plain) {
    std::string out;
    std::optional<BlockPainter> painter;
    for (size_t start = 0; start < plain.size();) {
        const size_t end = std::min(plain.find('\n', start), plain.size());
        const std::string_view line = plain.substr(start, end - start);
        if (line.empty()) {
            painter.reset();
        } else if (std::optional<std::string_view> level = header_level(line); level && !painter) {
            const size_t block_end = plain.find("\n\n", start);
            painter.emplace(*level, draws_bar(plain.substr(start, block_end - start)));
            styled(out, level_style(*level), *level);
            styled(out, kBold, line.substr(level->size()));
        } else if (level && painter) {
            // A note of the message's own: its level painted, its text plain.
            painter->child(*level);
            styled(out, level_style(*level), *level);
            out.append(line.substr(level->size()));
        } else if (painter) {
            painter->line(out, line);
        } else {
            out.append(line);
        }
        if (end < plain.size()) out.push_back('\n');
        start = end + 1;
    }
    return out;
}

std::string paint_message(std::string_view level, std::string_view message) {
    std::string out;
    styled(out, level_style(level), level);
    return out.append(": ").append(message);
}

void Console::error(std::string_view message) const {
    const std::string line = colour ? paint_message("error", message) : "error: " + std::string(message);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void Console::warning(std::string_view message) const {
    if (quiet) return;
    const std::string line = colour ? paint_message("warning", message) : "warning: " + std::string(message);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void Console::status(std::string_view status, std::string_view text) const {
    if (verbose == 0) return;
    std::string label(status.size() < 12 ? 12 - status.size() : 0, ' ');
    label.append(status);
    std::string line;
    if (colour) styled(line, kStatus, label);
    else line = label;
    line.append(" ").append(text);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

std::string Console::diagnostics(std::string plain) const { return colour ? paint_diagnostics(plain) : plain; }

void standard_output_failed(int error) {
    if (error == EPIPE) {
#ifndef _WIN32
        std::signal(SIGPIPE, SIG_DFL);
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
        std::raise(SIGPIPE);
#endif
        std::_Exit(1);
    }
    Console{}.error(messages::cli::cannot_write_output(standalone::os_error_reason(error)));
    std::_Exit(1);
}

namespace {

// The variable's value; none when it is not set (an empty one is set).
std::optional<std::string_view> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string_view(value);
}

// `auto` as cargo reads it: a NO_COLOR that is not empty turns colours off,
// then a CLICOLOR_FORCE that is not empty (`0` too) on, CLICOLOR=0 off; else
// a terminal has them where TERM is not `dumb` (unset, only on Windows), or
// CLICOLOR or CI is set.
bool auto_colours() {
#ifdef _WIN32
    constexpr bool kUnsetTermColours = true;
#else
    constexpr bool kUnsetTermColours = false;
#endif
    const std::optional<std::string_view> no_colour = variable("NO_COLOR");
    if (no_colour && !no_colour->empty()) return false;
    const std::optional<std::string_view> force = variable("CLICOLOR_FORCE");
    if (force && !force->empty()) return true;
    const std::optional<std::string_view> clicolor = variable("CLICOLOR");
    if (clicolor == "0") return false;
    if (!standard_error_is_terminal()) return false;
    const std::optional<std::string_view> term = variable("TERM");
    return (term ? *term != "dumb" : kUnsetTermColours) || clicolor || variable("CI");
}

}  // namespace

bool colours_wanted(const Options& options, bool& bad) {
    bad = false;
    std::optional<ColourChoice> choice = options.colour;
    if (!choice) {
        const char* variable = std::getenv("CARGO_TERM_COLOR");
        if (variable && *variable) {
            choice = colour_named(variable);
            if (!choice) {
                bad = true;
                return false;
            }
        }
    }
    if (choice == ColourChoice::Never) return false;
    if (choice == ColourChoice::Always) return true;
    return auto_colours();
}

}  // namespace corresponds::cli
