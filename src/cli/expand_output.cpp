/*
 * Writes expansions as readable Rust or as JSON lines. In the text form, tokens are laid out into
 * a chunk, and flush passes the chunk through rustfmt and appends the result to the output, or the
 * chunk as it stands when no formatted text comes back. Title lines go straight to the output, so
 * the chunk is flushed ahead of them. The JSON form has no chunk: begin opens a line, the tokens
 * follow, and end closes it. Both forms need their calls in pairs, tokens with end_expansion and
 * begin with end.
 */
#include "cli/expand_output.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include "cli/process.hpp"
#include "standalone/crate_check.hpp"
#include "standalone/paths.hpp"

namespace corresponds::cli {

namespace fs = std::filesystem;

namespace {

// Compared once an expansion is complete, so a chunk can grow past this by the length of its last
// expansion.
constexpr size_t kChunk = size_t{1} << 20;

// The program `name` in a directory of PATH, as the system would find it; none when it is in none.
std::optional<fs::path> on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
#ifdef _WIN32
    const char separator = ';';
    const std::string file = std::string(name) + ".exe";
#else
    const char separator = ':';
    const std::string file(name);
#endif
    std::string_view dirs = path;
    while (true) {
        // The clamp turns "no separator" into the end of the text, so the last entry is handled
        // like the others before the loop returns.
        const size_t end = std::min(dirs.find(separator), dirs.size());
        std::error_code error;
        // An empty entry stands for the current directory: on a POSIX system `/a::/b` tries `/a`,
        // `.` and `/b`.
        const fs::path candidate = standalone::path_from_utf8(end ? dirs.substr(0, end) : ".") / file;
        if (fs::is_regular_file(candidate, error)) return candidate;
        if (end == dirs.size()) return std::nullopt;
        dirs.remove_prefix(end + 1);
    }
}

}  // namespace

std::optional<std::string> rustfmt(std::string_view text, const std::string& edition, bool& unusable) {
    // PATH is searched once per process, at the first call, and the result is kept even when
    // nothing was found.
    static const std::optional<fs::path> program = on_path("rustfmt");
    if (!program) {
        unusable = true;
        return std::nullopt;
    }
    return format_with(*program, text, edition, kRustfmtTimeout, unusable);
}

std::optional<std::string> format_with(const fs::path& program, std::string_view text, const std::string& edition,
                                       std::chrono::milliseconds timeout, bool& unusable) {
    std::error_code error;
    // The random number makes it unlikely that two runs at the same time pick the same file.
    const fs::path file =
        fs::temp_directory_path(error) / ("cargo-corresponds-" + std::to_string(std::random_device()()) + ".rs");
    if (error) return std::nullopt;
    {
        std::FILE* out = standalone::create_for_writing(file);
        if (!out) return std::nullopt;
        const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        // fclose comes first in the test so that the file is closed even after a short write. It
        // can also report a write that failed only when the buffer was emptied.
        if (std::fclose(out) != 0 || !written) {
            fs::remove(file, error);
            return std::nullopt;
        }
    }
    // rustfmt rewrites the file in place. Its complaints are not shown: the
    // text it refuses (or rustup's rustfmt without the component) is laid
    // out by the tool itself.
    const ProcessOutput run =
        run_bounded({standalone::utf8_of(program), "--edition", edition, standalone::utf8_of(file)}, timeout);
    std::optional<std::string> formatted;
    // Only a program that did not start or did not end in time is given up for good. A non-zero
    // status concerns this text alone, and later chunks are still tried.
    if (!run.ran || run.timed_out) {
        unusable = true;
    } else if (run.status == 0) {
        const uintmax_t size = fs::file_size(file, error);
        std::string read;
        // The size is checked before reading, to avoid loading a huge file, and again on what was
        // read, in case the file changed in between. For a chunk of 1 MiB the limit is 9 MiB.
        if (!error && size <= max_formatted_size(text) && !standalone::read_text_file(file, read) &&
            read.size() <= max_formatted_size(text)) {
            formatted = std::move(read);
        }
    }
    fs::remove(file, error);
    return formatted;
}

void ExpandedText::start_target(const std::string& title, const std::string& edition) {
    if (title == title_) return;
    // Has to come before edition_ changes, as the waiting chunk belongs to the previous target's
    // edition.
    flush();
    title_ = title;
    edition_ = edition;
    // The title waits for the first expansion, so a target without any prints no title.
    title_written_ = false;
}

LayoutTokens& ExpandedText::tokens() {
    if (!title_written_) {
        flush();
        out_.text().append("// ").append(title_).push_back('\n');
        title_written_ = true;
    }
    layout_.restart();
    return layout_;
}

void ExpandedText::add_text(std::string_view text) {
    tokens();  // the title first
    chunk_.text().append(text);
    end_expansion();
}

void ExpandedText::end_expansion() {
    layout_.restart();
    if (chunk_.text().size() >= kChunk) flush();
}

void ExpandedText::flush() {
    std::string& text = chunk_.text();
    if (!text.empty()) {
        std::optional<std::string> formatted;
        // rustfmt sets no_rustfmt_ through its last argument, and later chunks then skip the
        // attempt.
        if (!no_rustfmt_) formatted = rustfmt(text, edition_, no_rustfmt_);
        out_.text().append(formatted ? *formatted : text);
        text.clear();
    }
    // Runs for an empty chunk too, so that a title already in out_ is passed on.
    out_.flush();
}

standalone::TokenSink& ExpandedJson::begin(const TargetContext& context, const standalone::Place& place,
                                           const standalone::Expansion& expansion) {
    std::string& out = out_.text();
    append_cargo_head(out, "corresponds-expansion", context);
    out.append(", \"file\": ");
    standalone::append_json_string(out, place.file);
    out.append(", \"line\": ").append(std::to_string(expansion.line));
    if (!expansion.cfg.empty()) {
        out.append(", \"cfg\": ");
        standalone::append_json_string(out, expansion.cfg);
    }
    // The object and its token array stay open here; nothing else may be written to out_ until end
    // closes them.
    out.append(", \"ok\": true, \"tokens\": [");
    tokens_.restart();
    return tokens_;
}

void ExpandedJson::end() {
    out_.text().append("]}\n");
    out_.flush_if_large();
}

}  // namespace corresponds::cli
