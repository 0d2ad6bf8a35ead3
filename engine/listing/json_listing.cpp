#include "listing/json_listing.h"

#include <nlohmann/json.hpp>

#include "listing/run_options.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "program/program_sha256.h"
#include "text/hex_text.h"

namespace korpel::listing {

namespace {

using nlohmann::ordered_json;

constexpr std::size_t kFlushAt = 60 * 1024;

// A string as JSON writes it; invalid UTF-8 (a name or comment the user
// typed) is replaced, never a failure half-way through.
void AppendQuoted(std::string& out, std::string_view text) {
    out += ordered_json(std::string(text)).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void AppendDump(std::string& out, const ordered_json& value) {
    out += value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void AppendItem(std::string& out, const ItemLine& line, std::span<const std::uint8_t> body) {
    out += "{\"address\":";
    out += std::to_string(line.address);
    out += ",\"offset\":";
    out += std::to_string(line.offset);
    out += ",\"bytes\":\"";
    for (std::uint32_t i = 0; i < line.length && line.offset + i < static_cast<std::int64_t>(body.size()); ++i)
        text::AppendHex(out, body[static_cast<std::size_t>(line.offset) + i], 2);
    out += "\",\"kind\":\"";
    out += LineKindName(line.kind);
    out += "\",\"text\":";
    AppendQuoted(out, line.text);
    out += ",\"label\":";
    if (line.label.empty())
        out += "null";
    else
        AppendQuoted(out, line.label);
    out += ",\"comment\":";
    if (line.comment.empty())
        out += "null";
    else
        AppendQuoted(out, line.comment);
    out += ",\"references\":[";
    for (std::size_t n = 0; n < line.references.size(); ++n) {
        if (n > 0) out += ',';
        out += std::to_string(line.references[n]);
    }
    out += "]}";
}

// Writes the document as the listing tells its lines: the program at the
// start, each item as it comes, the labels and notes at the end.
class JsonWriter final : public ItemLines {
public:
    JsonWriter(const program::ProgramImage& image, std::string_view format, program::ListingSink& sink)
        : image_(image), format_(format), sink_(sink) {}

    void Finish() {
        text_ += items_ == 0 ? "]" : "\n  ]";
        text_ += ",\n  \"labels\": {";
        for (std::size_t n = 0; n < head_.names.size(); ++n) {
            if (n > 0) text_ += ',';
            AppendQuoted(text_, head_.names[n].name);
            text_ += ':';
            text_ += std::to_string(head_.names[n].address);
        }
        text_ += "},\n  \"notes\": [";
        for (std::size_t n = 0; n < head_.notes.size(); ++n) {
            if (n > 0) text_ += ',';
            AppendDump(text_, {{"address", head_.notes[n].address}, {"text", head_.notes[n].text}});
        }
        text_ += "]\n}\n";
        Flush();
    }

private:
    void Started(ItemListing&& head) override {
        head_ = std::move(head);
        const std::vector<std::uint8_t>& body = Body();
        ordered_json program;
        program["name"] = image_.FileName;
        program["format"] = format_;
        program["machine"] = head_.machine;
        program["load_address"] = image_.LoadAddress;
        program["end"] = image_.LoadAddress + image_.BodyLength();
        std::string why;
        // Where a run starts, as --run starts it.
        const std::optional<std::uint16_t> entry = RunEntry(image_, std::nullopt, why);
        program["entry"] = entry ? ordered_json(*entry) : ordered_json(nullptr);
        program["sha256"] = program::ProgramSha256(image_.LoadAddress, body);
        ordered_json moved = ordered_json::array();
        for (const analysis::MovedBlock& block : head_.moved)
            moved.push_back({{"address", static_cast<int>((image_.LoadAddress + block.offset) & 0xFFFF)},
                             {"length", block.length},
                             {"runs_at", block.runAddress}});
        program["moved"] = std::move(moved);
        text_ += "{\n  \"program\": ";
        AppendDump(text_, program);
        text_ += ",\n  \"items\": [";
    }

    void Take(ItemLine&& line) override {
        text_ += items_++ == 0 ? "\n    " : ",\n    ";
        AppendItem(text_, line, Body());
        if (text_.size() >= kFlushAt) Flush();
    }

    const std::vector<std::uint8_t>& Body() const {
        static const std::vector<std::uint8_t> kNone;
        return image_.Body ? *image_.Body : kNone;
    }
    void Flush() {
        if (!sink_.Failed()) sink_.Write(text_);
        text_.clear();
    }

    const program::ProgramImage& image_;
    std::string_view format_;
    program::ListingSink& sink_;
    ItemListing head_;
    std::string text_;
    std::size_t items_ = 0;
};

// The listing's own text is not kept.
class NoSink final : public program::ListingSink {
public:
    void Write(std::string_view) override {}
};

}  // namespace

bool WriteListingJson(const program::ProgramImage& image, const ListingOptions& options, const c64::CommentSource& comments,
                      std::string_view format, program::ListingSink& sink) {
    ListingOptions analysed = options;
    analysed.Analyze = 1;
    JsonWriter writer(image, format, sink);
    NoSink text;
    ListingControl control;
    control.lines = &writer;
    WriteListing(image, analysed, comments, text, control);
    writer.Finish();
    return !sink.Failed();
}

std::string ItemJson(const ItemLine& line, std::span<const std::uint8_t> body) {
    std::string out;
    AppendItem(out, line, body);
    return out;
}

}  // namespace korpel::listing
