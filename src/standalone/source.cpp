#include "standalone/source.hpp"

namespace corresponds::standalone {

SourceSpan SourceSpan::between(SourcePosition start, SourcePosition stop) {
    return SourceSpan{start.offset, stop.offset, start.line, start.column, stop.line, stop.column};
}

TokenBuffer LexedSource::buffer() const {
    return TokenBuffer(tokens.data(), static_cast<uint32_t>(tokens.size()), text,
                       static_cast<uint32_t>(spans.size()));
}

}  // namespace corresponds::standalone
