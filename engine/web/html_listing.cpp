#include "web/html_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/symbols.h"
#include "graphics/memory_picture.h"
#include "graphics/png_file.h"
#include "graphics/program_strip.h"
#include "listing/line_style.h"
#include "listing/listing_colours.h"
#include "listing/listing_map.h"
#include "listing/listing_marks.h"
#include "listing/write_listing.h"
#include "listing/machine_comments.h"
#include "program/program_image.h"
#include "text/hex_text.h"

namespace korpel::web {

namespace {

using namespace listing;
using program::ListingSink;
using program::ProgramImage;
using program::StringSink;

constexpr std::size_t kFlushAt = 64 * 1024;
// Lines of one <pre>: a browser lays out only the blocks in view.
constexpr std::int64_t kLinesPerBlock = 400;
constexpr int kStripRows = 128;

// The class of each ListingStyle's spans; the default style has none.
constexpr const char* kStyleClasses[kStyleCount] = {"", "a", "r", "m", "o", "l", "d", "c"};
constexpr const char* kShadeNames[] = {"empty", "code", "data", "text", "graphics", "unknown"};

// Appends `text` as HTML character data (or an attribute's value): the
// markup characters as references, and whatever is no valid UTF-8, a control
// character or a noncharacter, which a page may not hold, as U+FFFD.
void PutEscaped(std::string& out, std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                default:
                    if ((c < 0x20 && c != '\t') || c == 0x7F)
                        out += kReplacement;
                    else
                        out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const int length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= n;
        std::uint32_t code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; valid && k < length; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            code = code << 6 | (s[i + k] & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= least[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
                !(code >= 0x80 && code <= 0x9F) && !(code >= 0xFDD0 && code <= 0xFDEF) && (code & 0xFFFE) != 0xFFFE;
        if (valid) {
            out.append(text.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
        } else {
            out += kReplacement;
            ++i;
        }
    }
}

std::string Escaped(std::string_view text) {
    std::string out;
    PutEscaped(out, text);
    return out;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                (left > 1 ? static_cast<std::uint8_t>(bytes[i + 1]) << 8 : 0) |
                                (left > 2 ? static_cast<std::uint8_t>(bytes[i + 2]) : 0);
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += left > 1 ? kDigits[v >> 6 & 63] : '=';
        out += left > 2 ? kDigits[v & 63] : '=';
    }
    return out;
}

std::string CssColour(const Rgb& c) {
    char text[8];
    auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b));
    return text;
}

// The custom properties of one scheme: the paper, each style's colour.
std::string SchemeProperties(const ListingPalette& palette) {
    const auto looks = ListingLooks(palette);
    std::string css = "--paper:" + CssColour(palette.base) + ";";
    for (int style = 0; style < kStyleCount; ++style)
        css += "--s" + std::to_string(style) + ":" + CssColour(looks[static_cast<std::size_t>(style)].colour) + ";";
    return css;
}

std::string StripCss(const graphics::StripColour& c) { return CssColour({c.r / 255.0, c.g / 255.0, c.b / 255.0}); }

std::string StyleSheet() {
    const auto looks = ListingLooks(LightListingPalette());
    std::string css = ":root{color-scheme:light dark;" + SchemeProperties(LightListingPalette()) + "}\n";
    css += "@media (prefers-color-scheme:dark){:root{" + SchemeProperties(DarkListingPalette()) + "}}\n";
    css +=
        "body{margin:0;background:var(--paper);color:var(--s0);font:14px/1.3 ui-monospace,\"DejaVu Sans Mono\","
        "\"Liberation Mono\",Menlo,Consolas,monospace}\n"
        "header{position:sticky;top:0;z-index:1;background:var(--paper);padding:6px 12px 4px;"
        "border-bottom:1px solid var(--s1)}\n"
        "h1,h2{font-size:1em;margin:0 0 4px}\n"
        "nav.map{display:flex;height:14px;border:1px solid var(--s1)}\n"
        "nav.map a{display:block;min-width:1px}\n"
        "nav.map a.marked{box-shadow:inset 0 4px " +
        StripCss(graphics::kStripMarkColour) + "}\n";
    for (int shade = 0; shade < 6; ++shade)
        css += "nav.map a." + std::string(kShadeNames[shade]) + "{background:" +
               StripCss(graphics::kStripShadeColours[shade]) + "}\n";
    css +=
        "main{padding:4px 12px}\n"
        "pre{margin:0;position:relative;font:inherit;content-visibility:auto;contain-intrinsic-size:auto " +
        std::to_string(kLinesPerBlock * 13 / 10) +
        "em}\n"
        "pre a{color:inherit;text-decoration:none}\n"
        "pre a:hover{text-decoration:underline}\n"
        ":target{outline:2px solid var(--s6);outline-offset:1px}\n"
        "img.pic{position:absolute;left:64ch;image-rendering:pixelated;border:1px solid var(--s1)}\n"
        "section{padding:8px 12px 24px}\n"
        "table{border-collapse:collapse}\n"
        "td,th{padding:1px 12px 1px 0;text-align:left;vertical-align:top}\n"
        "th{color:var(--s1);font-weight:normal}\n";
    for (int style = 1; style < kStyleCount; ++style) {
        const StyleLook& look = looks[static_cast<std::size_t>(style)];
        css += "." + std::string(kStyleClasses[style]) + "{color:var(--s" + std::to_string(style) + ")";
        if (look.bold) css += ";font-weight:bold";
        if (look.italic) css += ";font-style:italic";
        css += "}\n";
    }
    return css;
}

// The page, put together from the listing's text, its map and its marks.
class Page {
public:
    Page(const ProgramImage& image, const ListingOptions& options, const c64::CommentSource& comments,
         const std::string& text, const ListingMap& map, const ListingMarks& marks, ListingSink& sink)
        : image_(image), options_(options), comments_(comments), text_(text), map_(map), marks_(marks), sink_(sink) {
        out_.reserve(kFlushAt + 8192);
    }

    bool Write() {
        NameEverything();
        Head();
        Strip();
        Listing();
        Names();
        Put("</body>\n</html>\n");
        Flush(true);
        return !sink_.Failed();
    }

private:
    void Put(std::string_view text) { out_ += text; }
    void Flush(bool all) {
        if (!all && out_.size() < kFlushAt) return;
        if (!out_.empty() && !sink_.Failed()) sink_.Write(out_);
        out_.clear();
    }

    // A unique id for `name`: the name itself, unless a name before took it.
    std::string IdFor(const std::string& name) {
        std::string id = name.empty() ? "_" : name;
        for (int n = 2; !ids_.insert(id).second; ++n) id = name + "-" + std::to_string(n);
        return id;
    }

    void NameEverything() {
        if (const auto& program = marks_.program) {
            for (const auto& label : program->labels) labelIds_.push_back(IdFor(label.name));
            for (const auto& symbol : program->symbols) symbolIds_.push_back(IdFor(symbol.name));
        }
    }

    void Head() {
        const std::string title = "Disassembly of " + image_.FileName;
        Put("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta name=\"generator\" content=\"Korpel\">\n<title>");
        PutEscaped(out_, title);
        Put("</title>\n<style>\n");
        Put(StyleSheet());
        Put("</style>\n</head>\n<body>\n<header>\n<h1>");
        PutEscaped(out_, title);
        Put("</h1>\n");
    }

    // "at-0801": the id of the line where the body byte at `offset` is listed.
    std::string PlaceId(std::int64_t offset) const {
        char id[16];
        std::snprintf(id, sizeof id, "at-%04llX", static_cast<unsigned long long>(image_.LoadAddress + offset));
        return id;
    }

    // The program map: the body in equal shares, each a link to where its
    // first item stands.
    void Strip() {
        const std::int64_t length = map_.BodyLength();
        const auto& items = map_.Items();
        if (length > 0 && !items.empty()) {
            const std::vector<graphics::StripRow> rows =
                graphics::ProgramStrip(map_, kStripRows, graphics::UserMarks(options_, image_.LoadAddress));
            Put("<nav class=\"map\" aria-label=\"Program map\">");
            const int count = static_cast<int>(rows.size());
            for (int r = 0; r < count;) {
                const std::int64_t offset = graphics::StripOffsetOf(length, count, r);
                const ListedItem& item = ItemAt(offset);
                int end = r + 1;
                while (end < count && rows[static_cast<std::size_t>(end)].shade == rows[static_cast<std::size_t>(r)].shade &&
                       rows[static_cast<std::size_t>(end)].marked == rows[static_cast<std::size_t>(r)].marked &&
                       &ItemAt(graphics::StripOffsetOf(length, count, end)) == &item)
                    ++end;
                const std::int64_t last =
                    end < count ? graphics::StripOffsetOf(length, count, end) - 1 : length - 1;
                const std::string id = PlaceId(item.offset);
                placeLines_.emplace(item.line, id);
                const graphics::StripRow& row = rows[static_cast<std::size_t>(r)];
                Put("<a class=\"" + std::string(kShadeNames[static_cast<int>(row.shade)]) +
                    (row.marked ? " marked" : "") + "\" style=\"flex-grow:" + std::to_string(end - r) + "\" href=\"#" +
                    id + "\" title=\"" + text::Hex(static_cast<unsigned>(image_.LoadAddress + offset) & 0xFFFF, 4) +
                    "-" + text::Hex(static_cast<unsigned>(image_.LoadAddress + last) & 0xFFFF, 4) + ": " +
                    kShadeNames[static_cast<int>(row.shade)] + (row.marked ? ", marked" : "") + "\"></a>");
                r = end;
            }
            Put("</nav>\n");
        }
        Put("</header>\n<main>\n");
    }

    // The item that holds body offset `offset`, else the last before it.
    const ListedItem& ItemAt(std::int64_t offset) const {
        const auto& items = map_.Items();
        auto it = std::upper_bound(items.begin(), items.end(), offset,
                                   [](std::int64_t o, const ListedItem& item) { return o < item.offset; });
        return it == items.begin() ? *it : *(it - 1);
    }

    void Listing() {
        const std::vector<ListingMark>& marks = marks_.marks;
        std::size_t nextMark = 0;
        std::int64_t line = 0;
        Put("<pre>\n");
        std::vector<char> styles;
        for (std::size_t start = 0; start < text_.size(); ++line) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string::npos) end = text_.size();
            if (line > 0 && line % kLinesPerBlock == 0) Put("</pre>\n<pre>\n");
            std::size_t firstMark = nextMark;
            while (nextMark < marks.size() && marks[nextMark].at <= end) ++nextMark;
            Line(std::string_view(text_).substr(start, end - start), start, line,
                 std::span<const ListingMark>(marks.data() + firstMark, nextMark - firstMark), styles);
            if (end < text_.size()) Put("\n");
            start = end + 1;
            Flush(false);
        }
        Put("</pre>\n</main>\n");
    }

    // One line of the listing: runs of one style, cut where a name begins
    // or ends, the names linked.
    void Line(std::string_view text, std::size_t at, std::int64_t line, std::span<const ListingMark> marks,
              std::vector<char>& styles) {
        if (const auto place = placeLines_.find(line); place != placeLines_.end())
            Put("<span id=\"" + place->second + "\"></span>");
        const int length = static_cast<int>(text.size());
        styles.resize(text.size() + 1);
        StyleListingLine(text.data(), length, options_.ShowAddresses != 0, options_.ShowRawBytes != 0, styles.data());
        // Where a name starts and ends, within the line.
        std::vector<std::size_t> cuts;
        for (const ListingMark& mark : marks) {
            if (mark.kind == ListingMark::Kind::Picture || mark.at < at) continue;
            cuts.push_back(static_cast<std::size_t>(mark.at - at));
            cuts.push_back(static_cast<std::size_t>(mark.at - at) + mark.length);
        }
        std::size_t linkEnd = std::string_view::npos;
        std::size_t nextMark = 0;
        for (std::size_t a = 0; a < text.size();) {
            std::size_t b = a + 1;
            while (b < text.size() && styles[b] == styles[a] &&
                   std::find(cuts.begin(), cuts.end(), b) == cuts.end())
                ++b;
            std::string id;
            for (; nextMark < marks.size() && marks[nextMark].at - at <= a; ++nextMark) {
                const ListingMark& mark = marks[nextMark];
                if (mark.at - at != a) continue;
                if (mark.kind == ListingMark::Kind::Label && mark.index < labelIds_.size()) id = labelIds_[mark.index];
                if (mark.kind == ListingMark::Kind::Reference) {
                    const std::vector<std::string>& ids = mark.symbol ? symbolIds_ : labelIds_;
                    if (mark.index < ids.size() && linkEnd == std::string_view::npos) {
                        Put("<a href=\"#" + Escaped(ids[mark.index]) + "\">");
                        linkEnd = a + mark.length;
                    }
                }
            }
            const int style = styles[a];
            const bool span = style != kStyleDefault || !id.empty();
            if (span) {
                Put("<span");
                if (style != kStyleDefault) Put(" class=\"" + std::string(kStyleClasses[style]) + "\"");
                if (!id.empty()) Put(" id=\"" + Escaped(id) + "\"");
                Put(">");
            }
            PutEscaped(out_, text.substr(a, b - a));
            if (span) Put("</span>");
            if (b == linkEnd) {
                Put("</a>");
                linkEnd = std::string_view::npos;
            }
            a = b;
        }
        if (linkEnd != std::string_view::npos) Put("</a>");
        for (const ListingMark& mark : marks)
            if (mark.kind == ListingMark::Kind::Picture && mark.at == at) Picture(mark.index);
    }

    // A sprite or character the user marked, drawn as the graphics view
    // draws it, beside its heading.
    void Picture(std::uint32_t index) {
        const auto& program = marks_.program;
        if (!program || index >= program->items.size() || !image_.Body) return;
        const analysis::Item& item = program->items[index];
        graphics::PictureRequest request;
        int scale = 3;
        switch (item.shape) {
            case analysis::GraphicShape::Sprite: request.mode = graphics::PictureMode::Sprites; break;
            case analysis::GraphicShape::SpriteMc: request.mode = graphics::PictureMode::SpritesMc; break;
            case analysis::GraphicShape::Char: request.mode = graphics::PictureMode::Chars, scale = 4; break;
            case analysis::GraphicShape::CharMc: request.mode = graphics::PictureMode::CharsMc, scale = 4; break;
        }
        const int address = image_.LoadAddress + static_cast<int>(item.offset);
        request.from = address;
        request.count = 1;
        request.columns = 1;
        const graphics::IndexedPicture picture =
            graphics::DrawPicture({image_.LoadAddress, *image_.Body}, request);
        std::string png, error;
        if (!graphics::EncodePng(picture, scale, png, error)) return;
        Put("<img class=\"pic\" width=\"" + std::to_string(picture.width * scale) + "\" height=\"" +
            std::to_string(picture.height * scale) + "\" alt=\"");
        PutEscaped(out_, analysis::GraphicHeading(item.shape, item.shapeIndex, address));
        Put("\" src=\"data:image/png;base64," + Base64(png) + "\">");
    }

    // The machine's names (and the user's), each a row the listing links to.
    void Names() {
        const auto& program = marks_.program;
        if (!program || program->symbols.empty()) return;
        const c64::CommentSource comments = CommentsFor(program->machine.id, comments_);
        Put("<section>\n<h2>Names</h2>\n<table>\n<tr><th>name</th><th>address</th><th>meaning</th></tr>\n");
        c64::CommentText meaning;
        for (std::size_t i = 0; i < program->symbols.size(); ++i) {
            const analysis::Symbol& symbol = program->symbols[i];
            meaning.Clear();
            if (comments) comments(symbol.address, meaning);
            if (meaning.Empty() && analysis::IsKernalEntry(symbol.address, program->machine.id)) meaning.Append("a routine of the ROM");
            if (meaning.Empty() && symbol.size == 2) meaning.Append("a vector or pointer");
            std::string address = text::Hex(symbol.address, symbol.address < 0x100 ? 2 : 4);
            if (symbol.size > 1) address += "-" + text::Hex(symbol.address + symbol.size - 1u, symbol.address < 0x100 ? 2 : 4);
            Put("<tr id=\"" + Escaped(symbolIds_[i]) + "\"><td class=\"l\">");
            PutEscaped(out_, symbol.name);
            Put("</td><td class=\"o\">" + address + "</td><td class=\"c\">");
            PutEscaped(out_, symbol.user ? std::string_view("the user's name") : meaning.View());
            Put("</td></tr>\n");
            Flush(false);
        }
        Put("</table>\n</section>\n");
    }

    const ProgramImage& image_;
    const ListingOptions& options_;
    const c64::CommentSource& comments_;
    const std::string& text_;
    const ListingMap& map_;
    const ListingMarks& marks_;
    ListingSink& sink_;
    std::string out_;
    std::set<std::string> ids_;
    std::vector<std::string> labelIds_, symbolIds_;
    std::map<std::int64_t, std::string> placeLines_;  // line -> the id of the place the map links to
};

}  // namespace

bool WriteHtmlListing(const program::ProgramImage& image, const listing::ListingOptions& options,
                      const c64::CommentSource& comments, program::ListingSink& sink, listing::ListingMap* map) {
    program::StringSink text;
    listing::ListingMap own;
    listing::ListingMap& used = map ? *map : own;
    listing::ListingMarks marks;
    listing::ListingControl control;
    control.map = &used;
    control.marks = &marks;
    listing::WriteListing(image, options, comments, text, control);
    return Page(image, options, comments, text.text, used, marks, sink).Write();
}

}  // namespace korpel::web
