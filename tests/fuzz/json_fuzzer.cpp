// libFuzzer target: the subcommand's JSON reader on any bytes. What it
// reads, written again with the programs' JSON string writer, must be UTF-8
// and read back the same, whatever bytes its strings held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/json.hpp"
#include "fuzz_input.hpp"
#include "standalone/render.hpp"

namespace {

using corresponds::cli::JsonValue;

// `value` as JSON text, strings through append_json_string.
void write(std::string& out, const JsonValue& value) {
    switch (value.kind()) {
        case JsonValue::Kind::Null: out += "null"; break;
        case JsonValue::Kind::Bool: out += value.as_bool() ? "true" : "false"; break;
        case JsonValue::Kind::Number: out += value.text(); break;
        case JsonValue::Kind::String: corresponds::standalone::append_json_string(out, value.text()); break;
        case JsonValue::Kind::Array:
            out += '[';
            for (size_t i = 0; i < value.items().size(); ++i) {
                if (i) out += ',';
                write(out, value.items()[i]);
            }
            out += ']';
            break;
        case JsonValue::Kind::Object:
            out += '{';
            for (size_t i = 0; i < value.items().size(); ++i) {
                if (i) out += ',';
                corresponds::standalone::append_json_string(out, value.keys()[i]);
                out += ':';
                write(out, value.items()[i]);
            }
            out += '}';
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corresponds::cli;
    JsonError error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<JsonValue> value = parse_json(text, error);
    if (!value) {
        if (error.offset > size) std::abort();
        return 0;
    }
    std::string once;
    write(once, *value);
    corresponds::fuzz::require_utf8(once);
    const std::optional<JsonValue> again = parse_json(once, error);
    if (!again) std::abort();
    std::string twice;
    write(twice, *again);
    if (twice != once) std::abort();
    return 0;
}
