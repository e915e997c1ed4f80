// Shared by the fuzz targets: numbers taken from the front of the input,
// and the check that a text is well-formed UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "standalone/utf8.hpp"

namespace corresponds::fuzz {

// Reads little-endian numbers off the input's front; zero once it runs out.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    uint32_t number(size_t bytes = 4) {
        uint32_t value = 0;
        for (size_t i = 0; i < bytes && !rest_.empty(); ++i) {
            value |= static_cast<uint32_t>(static_cast<unsigned char>(rest_.front())) << (8 * i);
            rest_.remove_prefix(1);
        }
        return value;
    }

    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

// Aborts, which libFuzzer reports, unless `text` is UTF-8 throughout.
inline void require_utf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const standalone::Utf8Char c = standalone::decode_utf8(text, at);
        if (!c.valid) std::abort();
        at += c.length;
    }
}

}  // namespace corresponds::fuzz
