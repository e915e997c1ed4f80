#include "cli/snippet.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "standalone/utf8.hpp"

namespace corresponds::cli {

namespace {

// Whether rustc shows a line inside a long span: more than blanks, a plain
// comment or a lone delimiter.
bool worth_showing(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    line = line.substr(start, line.find_last_not_of(" \t") + 1 - start);
    if (line.starts_with("//") && !line.starts_with("///") && !line.starts_with("//!")) return false;
    return !(line.size() == 1 && std::string_view("{}()[]").find(line[0]) != std::string_view::npos);
}

uint32_t digits(uint32_t value) {
    uint32_t count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

}  // namespace

namespace {

// Printable ASCII: each byte a character one column wide, shown as it is.
bool is_plain(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

constexpr char32_t kNotShown = 0xFFFFFFFF;

// What rustc writes for a character: control characters as their Unicode
// pictures, so that a source cannot send the terminal an escape sequence;
// text flow controls as U+FFFD, since they would reorder what is shown; the
// zero width joiner not at all (`kNotShown`).
char32_t shown_as(char32_t c) {
    if (c < 0x20) return 0x2400 + c;
    if (c == 0x7F) return 0x2421;
    if (c == 0x200D) return kNotShown;
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return 0xFFFD;
    return c;
}

}  // namespace

ShownLine::ShownLine(std::string_view line) : plain_(is_plain(line)), worth_showing_(cli::worth_showing(line)) {
    while (first_non_blank_ < line.size() && (line[first_non_blank_] == ' ' || line[first_non_blank_] == '\t')) {
        ++first_non_blank_;
    }
    if (plain_) {
        text_ = line;
        return;
    }
    text_.reserve(line.size());
    columns_.reserve(line.size() + 1);
    glyphs_.reserve(line.size() + 1);
    widths_.reserve(line.size());
    uint32_t column = 0;
    for (size_t at = 0; at < line.size();) {
        const standalone::Utf8Char c = standalone::decode_utf8(line, at);
        const uint32_t width = display_width(c.value);
        columns_.push_back(column);
        if (c.value == '\t') {
            for (int space = 0; space < 4; ++space) {
                glyphs_.push_back(static_cast<uint32_t>(text_.size()));
                widths_.push_back(1);
                text_.push_back(' ');
            }
        } else {
            glyphs_.push_back(static_cast<uint32_t>(text_.size()));
            widths_.push_back(static_cast<uint8_t>(width));
            const char32_t shown = shown_as(c.value);
            if (shown != kNotShown) standalone::append_utf8(text_, shown);  // U+FFFD for an ill-formed sequence
        }
        column += width;
        at += c.length;
    }
    glyphs_.push_back(static_cast<uint32_t>(text_.size()));
    columns_.push_back(column);
}

uint32_t ShownLine::at(uint32_t column) const {
    const size_t index = column == 0 ? 0 : column - 1;
    if (plain_) return static_cast<uint32_t>(index);
    if (index < columns_.size()) return columns_[index];
    return columns_.back() + static_cast<uint32_t>(index - (columns_.size() - 1));
}

std::optional<size_t> ShownLine::indent() const {
    const size_t first = text_.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    return first;
}

SourceText::SourceText(std::string text) : SourceText(std::make_shared<const std::string>(std::move(text))) {}

SourceText::SourceText(std::shared_ptr<const std::string> text) : text_(std::move(text)), line_starts_{0} {
    for (size_t at = text_->find('\n'); at != std::string::npos; at = text_->find('\n', at + 1)) {
        line_starts_.push_back(at + 1);
    }
    kept_.reserve(kKeptLines);
}

std::string_view SourceText::line(uint32_t number) const {
    if (number == 0 || number > line_starts_.size()) return {};
    const size_t start = line_starts_[number - 1];
    const size_t end = number < line_starts_.size() ? line_starts_[number] - 1 : text_->size();
    std::string_view text = std::string_view(*text_).substr(start, end - start);
    // CR LF ends a line as LF does; a CR at the file's end is text.
    if (number < line_starts_.size() && text.ends_with('\r')) text.remove_suffix(1);
    if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

std::shared_ptr<const ShownLine> SourceText::shown(uint32_t number) const {
    ++clock_;
    for (Kept& kept : kept_) {
        if (kept.number == number) {
            kept.used = clock_;
            return kept.line;
        }
    }
    auto line = std::make_shared<const ShownLine>(this->line(number));
    if (kept_.size() < kKeptLines) {
        kept_.push_back(Kept{number, clock_, line});
    } else {
        Kept& oldest = *std::min_element(kept_.begin(), kept_.end(),
                                         [](const Kept& a, const Kept& b) { return a.used < b.used; });
        oldest = Kept{number, clock_, line};
    }
    return line;
}

namespace {

// A place within `source`: a line past the last is the file's end, a
// column at most `past_end` after the line's last character.
void clamp_place(const SourceText& source, uint32_t& line, uint32_t& column, uint32_t past_end) {
    if (line == 0) line = 1;
    if (column == 0) column = 1;
    uint32_t characters = static_cast<uint32_t>(source.shown(std::min(line, source.line_count()))->characters());
    if (line > source.line_count()) {
        line = source.line_count();
        column = characters + 1;
    }
    column = std::min(column, characters + past_end);
}

}  // namespace

SourceSpan ordered(const SourceSpan& at) {
    SourceSpan span = at;
    if (std::pair(span.end_line, span.end_column) < std::pair(span.line, span.column)) {
        std::swap(span.line, span.end_line);
        std::swap(span.column, span.end_column);
        std::swap(span.begin, span.end);
    }
    return span;
}

SourceSpan clamped(const SourceSpan& at, const SourceText& source) {
    SourceSpan span = ordered(at);
    clamp_place(source, span.line, span.column, 1);
    clamp_place(source, span.end_line, span.end_column, 2);
    if (span.end_line == span.line) span.end_column = std::max(span.end_column, span.column);
    return span;
}

namespace {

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

    // `line` cut to the margin, as rustc cuts it by characters; only the
    // characters shown are looked at.
    std::string cut(const ShownLine& line) const {
        const size_t length = line.text().size();  // rustc measures the line in bytes
        const size_t from = left(length);
        const size_t to =
            length - std::min(length, computed_left_) <= columns_ ? length : std::min(length, computed_right_);
        const size_t room = to > from ? to - from : 0;
        // The characters that fit, by the widths decoded with the line.
        const size_t first = std::min(from, line.glyphs());
        size_t end = first, taken = 0;
        for (; end < line.glyphs() && taken + line.width(end) <= room; ++end) taken += line.width(end);
        const std::string_view kept =
            std::string_view(line.text()).substr(line.glyph(first), line.glyph(end) - line.glyph(first));
        if (computed_left_ == 0 && !cut_right(length)) return std::string(kept);
        // `...` over characters 0 to 2 when the start is cut, and from the
        // width taken less three when the end is, as rustc puts them (past
        // the characters kept, after blanks).
        std::vector<size_t> dots;
        if (computed_left_ > 0) dots.insert(dots.end(), {0, 1, 2});
        if (cut_right(length)) {
            const size_t at = taken >= 3 ? taken - 3 : 0;
            dots.insert(dots.end(), {at, at + 1, at + 2});
        }
        std::sort(dots.begin(), dots.end());
        dots.erase(std::unique(dots.begin(), dots.end()), dots.end());
        const size_t count = end - first;
        const auto byte_of = [&](size_t index) {
            return line.glyph(first + std::min(index, count)) - line.glyph(first);
        };
        // Characters [from_index, to_index) of those kept, blanks past them.
        std::string out;
        const auto append = [&](size_t from_index, size_t to_index) {
            out.append(kept.substr(byte_of(from_index), byte_of(to_index) - byte_of(from_index)));
            if (to_index > std::max(from_index, count)) out.append(to_index - std::max(from_index, count), ' ');
        };
        size_t next = 0;
        for (size_t dot : dots) {
            append(next, dot);
            out.push_back('.');
            next = dot + 1;
        }
        append(next, std::max(next, count));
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

    size_t columns_, whitespace_left_, span_left_, span_right_, label_right_;
    size_t computed_left_ = 0, computed_right_ = 0;
};

void trim_end(std::string& row) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
}

using LinePtr = std::shared_ptr<const ShownLine>;

// One span's source lines, `at` already clamped to `source`; `width`: the
// digits of the largest line number in the whole message.
class Renderer {
public:
    Renderer(const SourceText& source, const SourceSpan& at, const MessageParts& parts, uint32_t width)
        : source_(source), at_(at), parts_(parts), width_(width), margin_(margin()) {}

    std::string single_line() {
        const LinePtr line = source_.shown(at_.line);
        code_row(at_.line, *line, "");
        const size_t left = margin_.left(line->text().size());
        const uint32_t start = line->at(at_.column);
        const uint32_t end = std::max(line->at(at_.end_column), start + 1);
        row(gutter() + std::string(below(start, left), ' ') + std::string(end - start, '^') + label());
        return std::move(out_);
    }

    // The start line, up to three lines after it and the line before the
    // end that hold more than white space, a comment or a lone delimiter,
    // and the end line; a gap of one line is shown, a longer one elided.
    std::string multi_line() {
        const LinePtr first = source_.shown(at_.line);
        // Only blanks before the start: a slash, no underline.
        const bool slash = first->first_non_blank() >= std::min<size_t>(at_.column - 1, first->characters());
        code_row(at_.line, *first, slash ? "/ " : "  ");
        if (!slash) {
            const size_t start = below(first->at(at_.column), margin_.left(first->text().size()));
            row(gutter() + " " + std::string(start + 1, '_') + "^");
        }
        uint32_t previous = at_.line;
        for (uint32_t line : middle_lines()) {
            gap(previous, line);
            code_row(line, *source_.shown(line), "| ");
            previous = line;
        }
        gap(previous, at_.end_line);
        const LinePtr last = source_.shown(at_.end_line);
        code_row(at_.end_line, *last, "| ");
        const size_t caret =
            below(last->at(std::max<uint32_t>(at_.end_column, 2) - 1), margin_.left(last->text().size()));
        row(gutter() + "|" + std::string(caret + 1, '_') + "^" + label());
        return std::move(out_);
    }

private:
    static size_t below(size_t value, size_t left) { return value > left ? value - left : 0; }

    std::string label() const { return parts_.label.empty() ? "" : " " + shown_text(parts_.label); }

    std::vector<uint32_t> middle_lines() const {
        std::vector<uint32_t> lines;
        const uint32_t middle = std::min(at_.line + 4, at_.end_line);
        uint32_t until = at_.line;
        for (uint32_t line = middle; line-- > at_.line;) {
            if (source_.shown(line)->worth_showing()) {
                until = line + 1;
                break;
            }
        }
        for (uint32_t line = at_.line + 1; line < until; ++line) lines.push_back(line);
        const uint32_t before_end = at_.end_line - 1;
        if (middle < before_end && source_.shown(before_end)->worth_showing()) lines.push_back(before_end);
        return lines;
    }

    // The margin of the lines that carry the span: their least indentation,
    // the columns where the span starts and ends (a bar at column 0), and
    // their longest length. rustc draws an empty span one column wide.
    Margin margin() const {
        std::vector<uint32_t> lines{at_.line};
        size_t span_left = 0, span_right = 0;
        if (at_.end_line > at_.line) {
            const std::vector<uint32_t> middle = middle_lines();
            lines.insert(lines.end(), middle.begin(), middle.end());
            lines.push_back(at_.end_line);
            const size_t start = source_.shown(at_.line)->at(at_.column);
            const size_t end = source_.shown(at_.end_line)->at(at_.end_column);
            span_left = middle.empty() ? std::min(start, end > 0 ? end - 1 : 0) : 0;
            span_right = std::max(start + 1, end);
        } else {
            const LinePtr line = source_.shown(at_.line);
            span_left = line->at(at_.column);
            span_right = std::max<size_t>(line->at(at_.end_column), span_left + 1);
        }
        size_t label_right = span_right + (parts_.label.empty() ? 0 : parts_.label.size() + 1);
        if (const std::optional<SourceSpan>& attribute = parts_.attribute) {
            // rustc's label at the attribute, which it shows and this rendering leaves out.
            const SourceSpan place = clamped(*attribute, source_);
            const LinePtr line = source_.shown(place.line);
            span_left = std::min<size_t>(span_left, line->at(place.column));
            span_right = std::max<size_t>(span_right, line->at(place.end_column));
            label_right = std::max(label_right, line->at(place.end_column) + kExpansionLabel.size() + 1);
            lines.push_back(place.line);
        }
        size_t indent = SIZE_MAX, longest = 0;
        for (uint32_t number : lines) {
            const LinePtr line = source_.shown(number);
            if (std::optional<size_t> spaces = line->indent()) indent = std::min(indent, *spaces);
            longest = std::max(longest, line->text().size());
        }
        const size_t code_offset = width_ + 3 + (at_.end_line > at_.line ? 2 : 0);
        return Margin(code_offset, indent == SIZE_MAX ? 0 : indent, span_left, span_right, label_right, longest);
    }

    // The lines between two shown ones: one is shown with the bar, more elided.
    void gap(uint32_t from, uint32_t to) {
        if (to == from + 2) {
            code_row(from + 1, *source_.shown(from + 1), "| ");
        } else if (to > from + 2) {
            row("..." + std::string(width_, ' ') + "|");
        }
    }

    std::string gutter() const { return std::string(width_, ' ') + " | "; }

    // A source line as rustc writes it: its own trailing blanks kept.
    void code_row(uint32_t number, const ShownLine& line, std::string_view margin) {
        const std::string number_text = std::to_string(number);
        std::string prefix = std::string(width_ - number_text.size(), ' ') + number_text + " | " + std::string(margin);
        const std::string code = margin_.cut(line);
        if (code.empty()) trim_end(prefix);
        out_.append(prefix).append(code).push_back('\n');
    }

    void row(std::string text) {
        trim_end(text);
        out_.append(text).push_back('\n');
    }

    static constexpr std::string_view kExpansionLabel = "in this attribute macro expansion";

    const SourceText& source_;
    SourceSpan at_;
    const MessageParts& parts_;
    uint32_t width_;
    Margin margin_;
    std::string out_;
};

}  // namespace

uint32_t display_width(char32_t c) {
    if (c == '\t') return 4;
    if (c < 0x300) return 1;  // the common case, before every range below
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

std::optional<SourceSpan> find_attribute(const SourceText& source, uint32_t line) {
    const std::string_view text = source.line(line);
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
    SourceSpan span;
    span.line = span.end_line = line;
    span.column = column_of(text, begin);
    span.end_column = column_of(text, end);
    return span;
}

namespace {

// ` --> PATH:LINE:COLUMN`, the arrow after the gutter's width.
void append_place(std::string& out, uint32_t width, std::string_view path, const std::optional<SourceSpan>& at) {
    out.append(std::string(width, ' ')).append("--> ").append(path);
    if (at) out.append(":" + std::to_string(at->line) + ":" + std::to_string(at->column));
    out.push_back('\n');
}

// The gutter's empty row, then the span's lines.
void append_snippet(std::string& out, uint32_t width, const SourceText& source, const SourceSpan& at,
                    const MessageParts& parts) {
    out.append(std::string(width, ' ')).append(" |\n");
    Renderer renderer(source, at, parts, width);
    out.append(at.end_line > at.line ? renderer.multi_line() : renderer.single_line());
}

// `at` with its ends in order, and clamped to `source` when it is there.
std::optional<SourceSpan> drawn_span(const std::optional<SourceSpan>& at, const SourceText* source) {
    if (!at) return std::nullopt;
    if (source) return clamped(*at, *source);
    return ordered(*at);
}

}  // namespace

std::string shown_text(std::string_view text) {
    if (is_plain(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const standalone::Utf8Char c = standalone::decode_utf8(text, at);
        const char32_t shown = c.value == '\t' || c.value == '\n' ? c.value : shown_as(c.value);
        if (shown != kNotShown) standalone::append_utf8(out, shown);
        at += c.length;
    }
    return out;
}

std::string render_message(std::string_view level, std::string_view message, std::string_view path,
                           const std::optional<SourceSpan>& at, const SourceText* source, const MessageParts& parts,
                           const SpanNote* note) {
    const std::optional<SourceSpan> span = drawn_span(at, source);
    const std::optional<SourceSpan> note_span = note ? drawn_span(note->at, note->source) : std::nullopt;
    // One gutter for the whole message, as wide as its largest line number shown.
    uint32_t largest = span && source ? span->end_line : 0;
    if (note_span && note->source) largest = std::max(largest, note_span->end_line);
    const uint32_t width = digits(largest);

    std::string out(level);
    out.append(": ").append(shown_text(message)).push_back('\n');
    // rustc's note without a span goes with a message that has none either.
    const bool bare_note = note && !note->at;
    if (!bare_note || span) append_place(out, width, path, span);
    if (span && source) append_snippet(out, width, *source, *span, parts);
    if (note_span) {
        out.append(std::string(width, ' ')).append(" |\n");
        out.append("note: ").append(shown_text(note->message)).push_back('\n');
        append_place(out, width, note->path, note_span);
        if (note->source) append_snippet(out, width, *note->source, *note_span, {});
    } else if (bare_note) {
        out.append(std::string(width, ' ')).append(" |\n");
        out.append(std::string(width + 1, ' ')).append("= note: ").append(shown_text(note->message)).push_back('\n');
    }
    out.push_back('\n');
    return out;
}

}  // namespace corresponds::cli
