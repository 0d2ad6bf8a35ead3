#include "listing/json_listing.h"

#include <nlohmann/json.hpp>

#include "listing/run_options.h"
#include "program/program_image.h"
#include "program/program_sha256.h"
#include "text/hex_text.h"

namespace korpel::listing {

using nlohmann::ordered_json;

namespace {

ordered_json ProgramJson(const program::ProgramImage& image, const ItemListing& listing, std::string_view format) {
    static const std::vector<std::uint8_t> kNone;
    const std::vector<std::uint8_t>& body = image.Body ? *image.Body : kNone;
    ordered_json program;
    program["name"] = image.FileName;
    program["format"] = format;
    program["machine"] = listing.machine;
    program["load_address"] = image.LoadAddress;
    program["end"] = image.LoadAddress + image.BodyLength();
    std::string why;
    // Where a run starts, as --run starts it.
    const std::optional<std::uint16_t> entry = RunEntry(image, std::nullopt, why);
    program["entry"] = entry ? ordered_json(*entry) : ordered_json(nullptr);
    program["sha256"] = program::ProgramSha256(image.LoadAddress, body);
    ordered_json moved = ordered_json::array();
    for (const analysis::MovedBlock& block : listing.moved)
        moved.push_back({{"address", static_cast<int>((image.LoadAddress + block.offset) & 0xFFFF)},
                         {"length", block.length},
                         {"runs_at", block.runAddress}});
    program["moved"] = std::move(moved);
    return program;
}

}  // namespace

ordered_json ItemLineJson(const ItemLine& line, std::span<const std::uint8_t> body) {
    std::string bytes;
    for (std::uint32_t i = 0; i < line.length && line.offset + i < static_cast<std::int64_t>(body.size()); ++i)
        text::AppendHex(bytes, body[static_cast<std::size_t>(line.offset) + i], 2);
    ordered_json item;
    item["address"] = line.address;
    item["offset"] = line.offset;
    item["bytes"] = std::move(bytes);
    item["kind"] = LineKindName(line.kind);
    item["text"] = line.text;
    item["label"] = line.label.empty() ? ordered_json(nullptr) : ordered_json(line.label);
    item["comment"] = line.comment.empty() ? ordered_json(nullptr) : ordered_json(line.comment);
    item["references"] = line.references;
    return item;
}

ordered_json ListingJson(const program::ProgramImage& image, const ItemListing& listing, std::string_view format) {
    static const std::vector<std::uint8_t> kNone;
    const std::vector<std::uint8_t>& body = image.Body ? *image.Body : kNone;
    ordered_json document;
    document["program"] = ProgramJson(image, listing, format);
    ordered_json items = ordered_json::array();
    for (const ItemLine& line : listing.items) items.push_back(ItemLineJson(line, body));
    document["items"] = std::move(items);
    ordered_json labels = ordered_json::object();
    for (const NamedAddress& name : listing.names) labels[name.name] = name.address;
    document["labels"] = std::move(labels);
    ordered_json notes = ordered_json::array();
    for (const NoteLine& note : listing.notes) notes.push_back({{"address", note.address}, {"text", note.text}});
    document["notes"] = std::move(notes);
    return document;
}

std::string JsonText(const ordered_json& document) {
    // Invalid UTF-8 (a name or comment the user typed) is replaced, never a
    // failure half-way through.
    std::string out = "{\n";
    bool firstKey = true;
    for (const auto& [key, value] : document.items()) {
        if (!firstKey) out += ",\n";
        firstKey = false;
        out += "  " + ordered_json(key).dump() + ": ";
        if (value.is_array() && !value.empty()) {
            out += "[\n";
            for (std::size_t n = 0; n < value.size(); ++n)
                out += "    " + value[n].dump(-1, ' ', false, ordered_json::error_handler_t::replace) +
                       (n + 1 < value.size() ? ",\n" : "\n");
            out += "  ]";
        } else {
            out += value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        }
    }
    return out + "\n}\n";
}

}  // namespace korpel::listing
