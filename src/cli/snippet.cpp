#include "cli/snippet.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "standalone/utf8.hpp"

namespace corresponds::cli {

namespace {

// A line's text, the line end and a leading byte order mark left out.
std::string_view line_text(std::string_view source, uint32_t line) {
    size_t start = 0;
    for (uint32_t at = 1; at < line; ++at) {
        const size_t end = source.find('\n', start);
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
    std::string_view text = source.substr(start, source.find('\n', start) - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (line == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

// The line as rustc shows it (tabs as four spaces) and the display column
// before each of the line's characters, with one more for the end.
struct ShownLine {
    std::string text;
    std::vector<uint32_t> columns;

    explicit ShownLine(std::string_view line) {
        uint32_t column = 0;
        for (size_t at = 0; at < line.size();) {
            const standalone::Utf8Char c = standalone::decode_utf8(line, at);
            columns.push_back(column);
            if (c.value == '\t') {
                text.append("    ");
            } else {
                text.append(line.substr(at, c.length));
            }
            column += display_width(c.value);
            at += c.length;
        }
        columns.push_back(column);
    }

    // The display column of character column `column` (from 1); columns past
    // the end continue one a character.
    uint32_t at(uint32_t column) const {
        const size_t index = column == 0 ? 0 : column - 1;
        if (index < columns.size()) return columns[index];
        return columns.back() + static_cast<uint32_t>(index - (columns.size() - 1));
    }

    // Leading white space in characters; none when the line is blank.
    std::optional<size_t> indent() const {
        const size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) return std::nullopt;
        return first;
    }
};

// The part of long lines that rustc shows when its output is no terminal,
// rows of 140 columns, gutter included: around the spans, with `...` where
// it cut (rustc's own margin rules, padding of six columns included).
class Margin {
public:
    static constexpr size_t kRowWidth = 140;

    // `code_offset`: the columns before the code, gutter and bars.
    Margin(size_t code_offset, size_t whitespace_left, size_t span_left, size_t span_right, size_t label_right,
           size_t max_line_len)
        : columns_(kRowWidth > code_offset ? kRowWidth - code_offset : 0),
          whitespace_left_(whitespace_left > 6 ? whitespace_left - 6 : 0),
          span_left_(span_left > 6 ? span_left - 6 : 0),
          span_right_(span_right + 6),
          label_right_(label_right + 6) {
        computed_left_ = whitespace_left_ > 20 ? whitespace_left_ - 16 : 0;
        computed_right_ = std::max(max_line_len, computed_left_);
        if (computed_right_ - computed_left_ <= columns_) return;
        if (fits(label_right_, whitespace_left_)) {
            computed_left_ = whitespace_left_;
        } else if (fits(label_right_, span_left_)) {
            computed_left_ = below(span_left_, (columns_ - (label_right_ - span_left_)) / 2);
        } else if (fits(span_right_, span_left_)) {
            computed_left_ = below(span_left_, (columns_ - (span_right_ - span_left_)) / 5 * 2);
        } else {
            computed_left_ = span_left_;
            computed_right_ = span_right_;
            return;
        }
        computed_right_ = computed_left_ + columns_;
    }

    size_t left(size_t line_length) const { return std::min(computed_left_, line_length); }

    // `line` cut to the margin, as rustc cuts it by characters.
    std::string cut(const std::string& line) const {
        const size_t length = line.size();  // rustc measures the line in bytes
        const size_t from = left(length);
        const size_t to =
            length - std::min(length, computed_left_) <= columns_ ? length : std::min(length, computed_right_);
        std::vector<std::string> characters;
        size_t taken = 0, skipped = 0;
        for (size_t at = 0; at < line.size();) {
            const standalone::Utf8Char c = standalone::decode_utf8(line, at);
            if (skipped++ >= from) {
                if (taken + display_width(c.value) > (to > from ? to - from : 0)) break;
                taken += display_width(c.value);
                characters.emplace_back(line.substr(at, c.length));
            }
            at += c.length;
        }
        if (computed_left_ > 0) put_dots(characters, 0);
        if (cut_right(length)) put_dots(characters, taken >= 3 ? taken - 3 : 0);
        std::string out;
        for (const std::string& c : characters) out += c;
        return out;
    }

private:
    // `a - b <= columns_`, false where rustc's unsigned difference would wrap.
    bool fits(size_t a, size_t b) const { return a >= b && a - b <= columns_; }
    static size_t below(size_t value, size_t padding) { return value > padding ? value - padding : 0; }

    bool cut_right(size_t length) const {
        // A line that ends within the padding after the span is shown whole.
        return computed_right_ < length && computed_left_ + columns_ < length;
    }

    static void put_dots(std::vector<std::string>& characters, size_t at) {
        if (characters.size() < at + 3) characters.resize(at + 3, " ");
        for (size_t i = 0; i < 3; ++i) characters[at + i] = ".";
    }

    size_t columns_, whitespace_left_, span_left_, span_right_, label_right_;
    size_t computed_left_ = 0, computed_right_ = 0;
};

// Whether only white space stands before character column `column`.
bool blank_before(std::string_view line, uint32_t column) {
    size_t at = 0;
    for (uint32_t seen = 1; seen < column && at < line.size(); ++seen) {
        const standalone::Utf8Char c = standalone::decode_utf8(line, at);
        if (c.value != ' ' && c.value != '\t') return false;
        at += c.length;
    }
    return true;
}

uint32_t digits(uint32_t value) {
    uint32_t count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

void trim_end(std::string& row) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
}

class Renderer {
public:
    Renderer(std::string_view source, const SourceRegion& at, const std::optional<SourceRegion>& label)
        : source_(source), at_(at), label_(label), width_(digits(at.end_line)), margin_(margin()) {}

    std::string single_line() {
        const ShownLine line(line_text(source_, at_.line));
        code_row(at_.line, line, "");
        const size_t left = margin_.left(line.text.size());
        const uint32_t start = line.at(at_.column);
        const uint32_t end = std::max(line.at(at_.end_column), start + 1);
        row(gutter() + std::string(below(start, left), ' ') + std::string(end - start, '^'));
        return std::move(out_);
    }

    // The start line, up to three lines after it and the line before the
    // end that hold more than white space, a comment or a lone delimiter,
    // and the end line; a gap of one line is shown, a longer one elided.
    std::string multi_line() {
        const std::string_view first_text = line_text(source_, at_.line);
        const ShownLine first(first_text);
        const bool slash = blank_before(first_text, at_.column);
        code_row(at_.line, first, slash ? "/ " : "  ");
        if (!slash) {
            const size_t start = below(first.at(at_.column), margin_.left(first.text.size()));
            row(gutter() + " " + std::string(start + 1, '_') + "^");
        }
        uint32_t previous = at_.line;
        for (uint32_t line : middle_lines()) {
            gap(previous, line);
            code_row(line, ShownLine(line_text(source_, line)), "| ");
            previous = line;
        }
        gap(previous, at_.end_line);
        const ShownLine last(line_text(source_, at_.end_line));
        code_row(at_.end_line, last, "| ");
        const size_t caret = below(last.at(std::max<uint32_t>(at_.end_column, 2) - 1), margin_.left(last.text.size()));
        row(gutter() + "|" + std::string(caret + 1, '_') + "^");
        return std::move(out_);
    }

private:
    static size_t below(size_t value, size_t left) { return value > left ? value - left : 0; }

    static bool worth_showing(std::string_view line) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) return false;
        line = line.substr(start, line.find_last_not_of(" \t") + 1 - start);
        if (line.starts_with("//") && !line.starts_with("///") && !line.starts_with("//!")) return false;
        return !(line.size() == 1 && std::string_view("{}()[]").find(line[0]) != std::string_view::npos);
    }

    std::vector<uint32_t> middle_lines() const {
        std::vector<uint32_t> lines;
        const uint32_t middle = std::min(at_.line + 4, at_.end_line);
        uint32_t until = at_.line;
        for (uint32_t line = middle; line-- > at_.line;) {
            if (worth_showing(line_text(source_, line))) {
                until = line + 1;
                break;
            }
        }
        for (uint32_t line = at_.line + 1; line < until; ++line) lines.push_back(line);
        const uint32_t before_end = at_.end_line - 1;
        if (middle < before_end && worth_showing(line_text(source_, before_end))) lines.push_back(before_end);
        return lines;
    }

    // The margin of the lines that carry the span: their least indentation,
    // the columns where the span starts and ends (a bar at column 0), and
    // their longest length.
    Margin margin() const {
        std::vector<uint32_t> lines{at_.line};
        size_t span_left = 0, span_right = 0;
        if (at_.end_line > at_.line) {
            const std::vector<uint32_t> middle = middle_lines();
            lines.insert(lines.end(), middle.begin(), middle.end());
            lines.push_back(at_.end_line);
            const size_t start = ShownLine(line_text(source_, at_.line)).at(at_.column);
            const size_t end = ShownLine(line_text(source_, at_.end_line)).at(at_.end_column);
            span_left = middle.empty() ? std::min(start, end > 0 ? end - 1 : 0) : 0;
            span_right = std::max(start + 1, end);
        } else {
            const ShownLine line(line_text(source_, at_.line));
            span_left = line.at(at_.column);
            span_right = std::max<size_t>(line.at(at_.end_column), span_left);
        }
        size_t label_right = span_right;
        if (label_) {
            // rustc's label at the attribute, which it shows and this rendering leaves out.
            const ShownLine line(line_text(source_, label_->line));
            span_left = std::min<size_t>(span_left, line.at(label_->column));
            span_right = std::max<size_t>(span_right, line.at(label_->end_column));
            label_right = std::max(label_right, line.at(label_->end_column) + kExpansionLabel.size() + 1);
            lines.push_back(label_->line);
        }
        size_t indent = SIZE_MAX, longest = 0;
        for (uint32_t number : lines) {
            const ShownLine line(line_text(source_, number));
            if (std::optional<size_t> spaces = line.indent()) indent = std::min(indent, *spaces);
            longest = std::max(longest, line.text.size());
        }
        const size_t code_offset = width_ + 3 + (at_.end_line > at_.line ? 2 : 0);
        return Margin(code_offset, indent == SIZE_MAX ? 0 : indent, span_left, span_right, label_right, longest);
    }

    // The lines between two shown ones: one is shown with the bar, more elided.
    void gap(uint32_t from, uint32_t to) {
        if (to == from + 2) {
            code_row(from + 1, ShownLine(line_text(source_, from + 1)), "| ");
        } else if (to > from + 2) {
            row("..." + std::string(width_, ' ') + "|");
        }
    }

    std::string gutter() const { return std::string(width_, ' ') + " | "; }

    // A source line as rustc writes it: its own trailing blanks kept.
    void code_row(uint32_t number, const ShownLine& line, std::string_view margin) {
        const std::string number_text = std::to_string(number);
        std::string prefix = std::string(width_ - number_text.size(), ' ') + number_text + " | " + std::string(margin);
        const std::string code = margin_.cut(line.text);
        if (code.empty()) trim_end(prefix);
        out_.append(prefix).append(code).push_back('\n');
    }

    void row(std::string text) {
        trim_end(text);
        out_.append(text).push_back('\n');
    }

    static constexpr std::string_view kExpansionLabel = "in this attribute macro expansion";

    std::string_view source_;
    SourceRegion at_;
    std::optional<SourceRegion> label_;
    uint32_t width_;
    Margin margin_;
    std::string out_;
};

}  // namespace

uint32_t display_width(char32_t c) {
    if (c == '\t') return 4;
    if ((c >= 0x300 && c <= 0x36F) || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0x20D0 && c <= 0x20FF)) {
        return 0;
    }
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
                      (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

namespace {

// The byte after the delimited group that opens at `open`, brackets of
// every kind counted; the end of the line when it does not close there.
size_t group_end(std::string_view text, size_t open) {
    int depth = 0;
    for (size_t at = open; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if ((c == ')' || c == ']' || c == '}') && --depth == 0) return at + 1;
    }
    return text.size();
}

uint32_t column_of(std::string_view text, size_t byte) {
    uint32_t column = 1;
    for (size_t at = 0; at < byte && at < text.size(); at += standalone::decode_utf8(text, at).length) ++column;
    return column;
}

bool is_path_character(char c) {
    return c == ':' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<SourceRegion> find_attribute(std::string_view source, uint32_t line) {
    const std::string_view text = line_text(source, line);
    const size_t name = text.find("corresponds");
    if (name == std::string_view::npos) return std::nullopt;
    size_t path = name;
    while (path > 0 && is_path_character(text[path - 1])) --path;
    size_t before = path;
    while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
    size_t begin = path, end = path + (name - path) + 11;
    if (before > 0 && text[before - 1] == '[') {
        // `#[corresponds(...)]`: the whole attribute.
        size_t pound = before - 1;
        while (pound > 0 && text[pound - 1] != '#') --pound;
        begin = pound > 0 ? pound - 1 : before - 1;
        end = group_end(text, before - 1);
    } else {
        // Inside `cfg_attr`: the meta item, its path and group.
        size_t open = end;
        while (open < text.size() && (text[open] == ' ' || text[open] == '\t')) ++open;
        if (open < text.size() && (text[open] == '(' || text[open] == '[' || text[open] == '{')) {
            end = group_end(text, open);
        }
    }
    return SourceRegion{line, column_of(text, begin), line, column_of(text, end)};
}

std::string render_message(std::string_view level, std::string_view message, std::string_view path,
                           const std::optional<SourceRegion>& at, std::optional<std::string_view> source,
                           const std::optional<SourceRegion>& label) {
    std::string out(level);
    out.append(": ").append(message).push_back('\n');
    const uint32_t width = at && source ? digits(at->end_line) : 1;
    out.append(std::string(width, ' ')).append("--> ").append(path);
    if (at) out.append(":" + std::to_string(at->line) + ":" + std::to_string(at->column));
    out.push_back('\n');
    if (at && source) {
        out.append(std::string(width, ' ')).append(" |\n");
        Renderer renderer(*source, *at, label);
        out.append(at->end_line > at->line ? renderer.multi_line() : renderer.single_line());
    }
    out.push_back('\n');
    return out;
}

}  // namespace corresponds::cli
