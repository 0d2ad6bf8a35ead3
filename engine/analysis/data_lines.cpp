#include "data_lines.h"

#include "basic_text.h"

namespace korpel::analysis {

std::string ReadableText(std::span<const std::uint8_t> bytes) {
    std::string text;
    int run = 0, longest = 0;
    for (std::uint8_t b : bytes) {
        const char c = ReadablePetscii(b);
        text += c ? c : '.';
        run = c ? run + 1 : 0;
        if (run > longest) longest = run;
    }
    if (longest < 2) text.clear();
    return text;
}

void AppendDataItems(std::vector<Item>& items, std::span<const std::uint8_t> body, std::int64_t from,
                     std::int64_t to, const std::vector<bool>& breaks) {
    std::int64_t o = from;
    while (o < to) {
        std::int64_t end = o + 1;
        while (end < to && end < o + kDataLineBytes &&
               !(static_cast<std::size_t>(end) < breaks.size() && breaks[static_cast<std::size_t>(end)]))
            ++end;
        Item item;
        item.offset = o;
        item.length = static_cast<std::uint32_t>(end - o);
        item.kind = ItemKind::Data;
        item.comment = ReadableText(body.subspan(static_cast<std::size_t>(o), item.length));
        items.push_back(std::move(item));
        o = end;
    }
}

}  // namespace korpel::analysis
