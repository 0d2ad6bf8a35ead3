#include "source/item_walker.h"

#include <algorithm>

namespace korpel::source {

namespace {

constexpr std::int64_t kBank = 0x10000;

}  // namespace

std::vector<Piece> PiecesCutAtWraps(const analysis::AnalysedProgram& program) {
    std::vector<Piece> pieces;
    pieces.reserve(program.items.size() + 2);
    const std::int64_t size = program.bodyLength;
    const std::int64_t load = program.loadAddress & 0xFFFF;
    std::int64_t at = 0;
    std::int64_t nextWrap = kBank - load;  // the first offset past `at` where the addresses start again
    auto add = [&](std::int64_t end, const analysis::Item* item) {
        while (at < end) {
            while (nextWrap <= at) nextWrap += kBank;
            const std::int64_t length = std::min(end - at, nextWrap - at);
            pieces.push_back({at, length, length == end - at ? item : nullptr});
            if (length != end - at) item = nullptr;  // an item split by the wrap goes as bytes
            at += length;
        }
    };
    for (const analysis::Item& item : program.items) {
        if (item.offset < at || item.offset >= size) continue;
        add(item.offset, nullptr);
        add(std::min<std::int64_t>(size, item.offset + std::max<std::uint32_t>(item.length, 1)), &item);
    }
    add(size, nullptr);
    return pieces;
}

bool ItemsArePieces(const analysis::AnalysedProgram& program) {
    const std::int64_t size = program.bodyLength;
    if (size > kBank - (program.loadAddress & 0xFFFF)) return false;
    std::int64_t at = 0;
    for (const analysis::Item& item : program.items) {
        if (item.offset != at || item.length == 0 || item.offset + item.length > size) return false;
        at += item.length;
    }
    return at == size;
}

}  // namespace korpel::source
