/*
 * Keeps a list of function names and which of them are bound. A text is split into lines and
 * fields, the shape of a line decides whether it gives a name, and add stores each new name once,
 * in vectors that share one position per name. mark_bound finds that position through the index
 * and keeps the counts in step with the flags.
 */
#include "standalone/symbols.hpp"

#include <algorithm>
#include <cctype>

namespace corresponds::standalone {

namespace {

std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        // A field that runs to the line's end gives npos here, which the minimum turns into the
        // line's size.
        const size_t stop = std::min(line.find_first_of(" \t\r", start), line.size());
        fields.push_back(line.substr(start, stop - start));
        at = stop;
    }
    return fields;
}

bool is_code_type(std::string_view type) {
    return type == "T" || type == "t" || type == "W" || type == "w" || type == "i";
}

bool is_symbol_type(std::string_view type) { return type.size() == 1 && std::isalpha(static_cast<unsigned char>(type[0])); }

}  // namespace

std::optional<SymbolList> SymbolList::parse(std::string_view text, size_t& bad_line) {
    SymbolList list;
    if (!list.add_text(text, bad_line)) return std::nullopt;
    return list;
}

std::optional<size_t> SymbolList::add_text(std::string_view text, size_t& bad_line) {
    // A byte order mark that some editors put before UTF-8 text is no part of the first name.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Names are gathered as views into `text` and added after the last line has passed, so a bad
    // line leaves the list as it was.
    std::vector<std::string_view> names;
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> fields = fields_of(line);
        // The last line may lack its line feed; then end + 1 would lie past the text, and
        // remove_prefix must not go there.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        if (fields.empty()) continue;
        if (fields.size() == 1 && !fields[0].ends_with(':')) {
            names.push_back(fields[0]);  // a plain name; `FILE:` heads the lines of one file in nm output
        } else if (fields.size() == 3 && is_symbol_type(fields[1])) {
            if (is_code_type(fields[1])) names.push_back(fields[2]);
        } else if (fields.size() == 2 && is_symbol_type(fields[0])) {
            continue;  // `U name`: not defined here
        } else if (!(fields.size() == 1)) {
            bad_line = number;
            return std::nullopt;
        }
    }
    for (std::string_view name : names) add(name);
    // Counts the names read, so one that the list already held is counted too.
    return names.size();
}

void SymbolList::add(std::string_view name) {
    // `sqrt@@GLIBC_2.2.5` becomes `sqrt`; without an `@` the whole name stays.
    name = name.substr(0, name.find('@'));
    if (name.empty() || contains(name)) return;
    // Must come before the push to names_, while its size is still the new name's position.
    index_.emplace(std::string(name), names_.size());
    names_.emplace_back(name);
    bound_.push_back(false);
    if (is_internal(name)) ++internal_count_;
}

void SymbolList::mark_bound(std::string_view name) {
    const auto found = index_.find(std::string(name));
    // Unknown names are ignored, and a second mark of the same name must not raise the counts
    // again.
    if (found == index_.end() || bound_[found->second]) return;
    bound_[found->second] = true;
    ++bound_count_;
    if (is_internal(name)) ++internal_bound_count_;
}

std::vector<std::string> SymbolList::unbound() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (!bound_[i]) names.push_back(names_[i]);
    }
    return names;
}

}  // namespace corresponds::standalone
