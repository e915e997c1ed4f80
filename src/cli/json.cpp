/*
 * Reads JSON text into a tree of JsonValue by recursive descent. parse_json makes a JsonReader,
 * whose document() reads one value and then insists on the end of the text. The read functions
 * share one cursor and return nothing on failure, which callers pass straight up, so the error
 * recorded first is the one reported. JsonValue's factories build the nodes, and find() and
 * string_at() look up members afterwards.
 */
#include "cli/json.hpp"

#include "standalone/utf8.hpp"

namespace corresponds::cli {

JsonValue JsonValue::boolean(bool value) {
    JsonValue result;
    result.kind_ = Kind::Bool;
    result.flag_ = value;
    return result;
}

JsonValue JsonValue::number(std::string text) {
    JsonValue result;
    result.kind_ = Kind::Number;
    result.text_ = std::move(text);
    return result;
}

JsonValue JsonValue::string(std::string text) {
    JsonValue result;
    result.kind_ = Kind::String;
    result.text_ = std::move(text);
    return result;
}

JsonValue JsonValue::array(std::vector<JsonValue> items) {
    JsonValue result;
    result.kind_ = Kind::Array;
    result.items_ = std::move(items);
    return result;
}

// Names and values are split into two vectors that must stay the same length, as find() uses one
// index for both. Repeated names are all kept.
JsonValue JsonValue::object(std::vector<std::pair<std::string, JsonValue>> members) {
    JsonValue result;
    result.kind_ = Kind::Object;
    for (auto& [key, value] : members) {
        result.keys_.push_back(std::move(key));
        result.items_.push_back(std::move(value));
    }
    return result;
}

const JsonValue* JsonValue::find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    // Searched from the back so that the last of repeated names wins: `{"a": 1, "a": 2}` gives 2.
    // Counting down with `i-- > 0` also ends properly for an empty object.
    for (size_t i = keys_.size(); i-- > 0;) {
        if (keys_[i] == key) return &items_[i];
    }
    return nullptr;
}

const std::string* JsonValue::string_at(std::string_view key) const {
    const JsonValue* value = find(key);
    // The kind is tested because a number keeps its source text in the same field. The pointer
    // refers into this value and lasts no longer than it.
    return value && value->is(Kind::String) ? &value->text() : nullptr;
}

namespace {

// Reads one document and is then spent. It holds a view and a reference, so the text and the error
// object must outlive it.
class JsonReader {
public:
    JsonReader(std::string_view text, JsonError& error) : text_(text), error_(error) {}

    std::optional<JsonValue> document() {
        std::optional<JsonValue> value = read_value(0);
        if (!value) return std::nullopt;
        skip_space();
        // `1 2` stops here with offset 2, the place of the second value.
        if (at_ != text_.size()) return fail("unexpected text after the value");
        return value;
    }

private:
    // Returns nullopt so that a caller can report and leave in one statement, whatever its
    // optional holds.
    std::nullopt_t fail(const char* message) {
        error_.offset = at_;
        error_.message = message;
        return std::nullopt;
    }

    void skip_space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // White space is consumed even when `c` does not follow.
    bool take(char c) {
        skip_space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // No word boundary is checked: `truex` is taken as true, and the `x` then fails in the caller.
    // substr() shortens at the end of the text, so a cut-off word simply differs.
    bool take_word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    std::optional<JsonValue> read_value(int depth) {
        // The outermost value has depth 0, so 256 nested brackets are accepted and the 257th is
        // refused.
        if (depth >= kMaxJsonDepth) return fail("values nested too deeply");
        skip_space();
        if (at_ == text_.size()) return fail("unexpected end of input");
        switch (text_[at_]) {
            case '{': return read_object(depth);
            case '[': return read_array(depth);
            case '"': {
                std::optional<std::string> text = read_string();
                if (!text) return std::nullopt;
                return JsonValue::string(std::move(*text));
            }
            case 't':
                if (take_word("true")) return JsonValue::boolean(true);
                break;
            case 'f':
                if (take_word("false")) return JsonValue::boolean(false);
                break;
            case 'n':
                if (take_word("null")) return JsonValue();
                break;
            // Whatever starts no other value is tried as a number, which gives stray characters
            // their error message.
            default: return read_number();
        }
        return fail("unexpected word");
    }

    std::optional<JsonValue> read_object(int depth) {
        ++at_;
        std::vector<std::pair<std::string, JsonValue>> members;
        // The empty object is settled before the loop, which demands a member after each comma;
        // `{"a": 1,}` therefore fails with "expected a member name".
        if (take('}')) return JsonValue::object(std::move(members));
        do {
            skip_space();
            if (at_ == text_.size() || text_[at_] != '"') return fail("expected a member name");
            std::optional<std::string> key = read_string();
            if (!key) return std::nullopt;
            if (!take(':')) return fail("expected `:`");
            std::optional<JsonValue> value = read_value(depth + 1);
            if (!value) return std::nullopt;
            members.emplace_back(std::move(*key), std::move(*value));
        } while (take(','));
        if (!take('}')) return fail("expected `,` or `}`");
        return JsonValue::object(std::move(members));
    }

    std::optional<JsonValue> read_array(int depth) {
        ++at_;
        std::vector<JsonValue> items;
        if (take(']')) return JsonValue::array(std::move(items));
        do {
            std::optional<JsonValue> value = read_value(depth + 1);
            if (!value) return std::nullopt;
            items.push_back(std::move(*value));
        } while (take(','));
        if (!take(']')) return fail("expected `,` or `]`");
        return JsonValue::array(std::move(items));
    }

    size_t digits() {
        const size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ - start;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    std::optional<JsonValue> read_number() {
        // read_value has made sure that a character is here. A leading zero ends the integer part,
        // so `01` reads as 0 and the caller fails on the 1. The source text is kept, so no
        // precision is lost.
        const size_t start = at_;
        if (text_[at_] == '-') ++at_;
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (digits() == 0) {
            return fail("unexpected character");
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (digits() == 0) return fail("expected a digit");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (digits() == 0) return fail("expected a digit");
        }
        return JsonValue::number(std::string(text_.substr(start, at_ - start)));
    }

    std::optional<uint32_t> read_hex4() {
        // The subtraction cannot wrap, because the cursor never passes the end of the text.
        if (text_.size() - at_ < 4) return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            value <<= 4;
            if (c >= '0' && c <= '9') value |= c - '0';
            else if (c >= 'a' && c <= 'f') value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') value |= c - 'A' + 10;
            else return std::nullopt;
        }
        return value;
    }

    // `\uXXXX`, a surrogate pair joined; a lone surrogate becomes U+FFFD.
    bool read_unicode_escape(std::string& out) {
        std::optional<uint32_t> unit = read_hex4();
        if (!unit) return false;
        char32_t value = *unit;
        if (value >= 0xD800 && value <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
            const size_t before = at_;
            at_ += 2;
            std::optional<uint32_t> low = read_hex4();
            if (!low) return false;
            if (*low >= 0xDC00 && *low <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (*low - 0xDC00);
            } else {
                at_ = before;
            }
        }
        if (value >= 0xD800 && value <= 0xDFFF) value = standalone::kReplacementCharacter;
        standalone::append_utf8(out, value);
        return true;
    }

    // Starts on the opening quote and ends just past the closing one. Bytes above ASCII are copied
    // as they come, with no UTF-8 check.
    std::optional<std::string> read_string() {
        ++at_;
        std::string out;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return out;
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // A backslash as the last byte escapes nothing, so it is reported as an unterminated
            // string.
            if (at_ == text_.size()) break;
            switch (text_[at_++]) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u':
                    if (!read_unicode_escape(out)) return fail("bad `\\u` escape");
                    break;
                default: return fail("unknown escape");
            }
        }
        return fail("unterminated string");
    }

    std::string_view text_;
    JsonError& error_;
    size_t at_ = 0;
};

}  // namespace

std::optional<JsonValue> parse_json(std::string_view text, JsonError& error) {
    return JsonReader(text, error).document();
}

}  // namespace corresponds::cli
