// A small JSON reader, enough for what cargo prints (`cargo metadata`):
// values kept as a tree, numbers as their source text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corresponds::cli {

class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;
    static JsonValue boolean(bool value);
    static JsonValue number(std::string text);
    static JsonValue string(std::string text);
    static JsonValue array(std::vector<JsonValue> items);
    static JsonValue object(std::vector<std::pair<std::string, JsonValue>> members);

    Kind kind() const { return kind_; }
    bool is(Kind kind) const { return kind_ == kind; }
    bool as_bool() const { return flag_; }
    // A string's value, or a number's source text.
    const std::string& text() const { return text_; }
    // An array's items, or an object's member values beside their names.
    const std::vector<JsonValue>& items() const { return items_; }
    const std::vector<std::string>& keys() const { return keys_; }
    // An object's member, the last of that name; none when absent or no object.
    const JsonValue* find(std::string_view key) const;
    // The member `key` when it is a string.
    const std::string* string_at(std::string_view key) const;

private:
    Kind kind_ = Kind::Null;
    bool flag_ = false;
    std::string text_;
    std::vector<JsonValue> items_;   // array items, or object member values
    std::vector<std::string> keys_;  // object member names, beside items_
};

struct JsonError {
    size_t offset = 0;  // the byte where reading stopped
    std::string message;
};

// Values nest at most this deep; deeper input is an error, not a deep recursion.
inline constexpr int kMaxJsonDepth = 256;

// One value with white space around it; anything after it is an error.
std::optional<JsonValue> parse_json(std::string_view text, JsonError& error);

}  // namespace corresponds::cli
