#include "source/dialect.h"
#include "source/source_text.h"

namespace korpel::source {

std::string RefusalPastTheTop(std::string_view name, const SourceShape& shape) {
    if (shape.bodyLength == 0)
        return std::string(name) + " cannot write a program file of a load address alone (the body is empty)";
    if (shape.loadAddress + shape.bodyLength > 0x10000)
        return "the body runs past $FFFF, and " + std::string(name) + " writes nothing beyond $FFFF";
    return {};
}

void BeginBody(const Dialect& dialect, const SourceShape& shape, std::string& out) {
    if (dialect.preamble != nullptr) dialect.preamble(shape, out);
    const SourceLayout& layout = dialect.layout;
    const std::string load = Hex(static_cast<unsigned>(shape.loadAddress), 4);
    if (!layout.origin.empty()) PutLine(out, layout.origin);
    if (!layout.loadWord.empty()) PutLine(out, std::string(layout.loadWord) + " " + load, "load address", dialect.comment);
    PutLine(out, std::string(layout.blockStart) + " " + load);
}

void WrapBody(const Dialect& dialect, std::string& out) {
    const SourceLayout& layout = dialect.layout;
    if (!layout.blockEnd.empty()) PutLine(out, layout.blockEnd);
    PutLine(out, std::string(layout.blockStart) + " $0000", "past $FFFF the addresses start again at $0000", dialect.comment);
}

void EndBody(const Dialect& dialect, std::string& out) {
    if (!dialect.layout.blockEnd.empty()) PutLine(out, dialect.layout.blockEnd);
}

}  // namespace korpel::source
