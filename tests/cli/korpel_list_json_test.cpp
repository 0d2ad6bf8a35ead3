// korpel-list --json: the document checked against the schema in the
// repository and read back into the items of the text listing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "copier_program.h"
#include "korpel_list_run.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using nlohmann::json;
using test::Bytes;
using test::KorpelList;
using test::Outcome;
using test::TempDir;

// An item line as both forms hold it: the address, the raw-byte column's
// bytes, and what stands after the columns.
struct Line {
    int address;
    std::string raw;   // hex digits, no blanks
    std::string rest;  // text, then the padded comment
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.address << " [" << line.raw << "] " << line.rest;
}

// The text listing's item lines, as a reader of the listing finds them: the
// address column, the raw-byte field of 15 characters, the rest.
std::vector<Line> TextLines(const std::string& text) {
    static const std::regex kItem("^([0-9A-F]{4})  (.{15})(.*)$");
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string row;
    std::smatch m;
    while (std::getline(in, row)) {
        if (!std::regex_match(row, m, kItem)) continue;
        std::string raw = m[2];
        raw.erase(std::remove(raw.begin(), raw.end(), ' '), raw.end());
        lines.push_back({std::stoi(m[1], nullptr, 16), raw, m[3]});
    }
    return lines;
}

// The JSON items laid out as the README says the listing lays them out:
// the raw-byte column shows four bytes at most, of a longer line the first
// three and an ellipsis (a fill line its first four), the comment stands at
// column 24 of the text or one blank past it.
std::vector<Line> JsonLines(const json& document) {
    std::vector<Line> lines;
    for (const json& item : document.at("items")) {
        const std::string bytes = item.at("bytes");
        const bool fill = item.at("kind") == "fill";
        const std::string shown = fill || bytes.size() <= 8 ? bytes.substr(0, 8) : bytes.substr(0, 6) + "...";
        std::string rest = item.at("text");
        if (!item.at("comment").is_null()) {
            rest += rest.size() < 24 ? std::string(24 - rest.size(), ' ') : " ";
            rest += "; " + item.at("comment").get<std::string>();
        }
        lines.push_back({item.at("address"), shown, rest});
    }
    return lines;
}

// Whether python3 with jsonschema can check a document here.
bool SchemaCheckerThere() {
    static const bool there = std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") == 0;
    return there;
}

// The document at `path` against the repository's schema: empty when it
// fits, else the checker's words.
std::string SchemaFaults(const std::string& path, const TempDir& dir) {
    const std::string schema = std::string(KORPEL_SOURCE_DIR) + "/schema/analysed-listing.schema.json";
    const std::string command = "python3 -c 'import json, sys, jsonschema\n"
                                "s = json.load(open(sys.argv[1]))\n"
                                "jsonschema.Draft202012Validator.check_schema(s)\n"
                                "jsonschema.Draft202012Validator(s).validate(json.load(open(sys.argv[2])))' '" +
                                schema + "' '" + path + "' >'" + dir.File("schema.err") + "' 2>&1";
    return std::system(command.c_str()) == 0 ? std::string() : test::ReadAll(dir.File("schema.err"));
}

// A program at $1000 with a mark of every kind in its project: code that
// reads a table of addresses, text, screen codes, a sprite, a character, a
// run of equal bytes, plain data; with names, a comment and a note.
void WriteMarkedProject(const TempDir& dir) {
    Bytes file = {0x00, 0x10};
    const Bytes code = {0xAD, 0x20, 0x10,  // LDA $1020
                        0x8D, 0x20, 0xD0,  // STA $D020
                        0x6C, 0x20, 0x10,  // JMP ($1020)
                        0x60};             // RTS at $1009: the table leads here
    file.insert(file.end(), code.begin(), code.end());
    file.resize(2 + 0x20, 0xEA);
    const Bytes table = {0x09, 0x10, 0x00, 0x10};      // $1020: $1009, $1000
    const Bytes text = {'H', 'E', 'L', 'L', 'O'};        // $1024
    const Bytes screen = {0x08, 0x05, 0x0C, 0x0C, 0x0F};  // $1029
    file.insert(file.end(), table.begin(), table.end());
    file.insert(file.end(), text.begin(), text.end());
    file.insert(file.end(), screen.begin(), screen.end());
    file.resize(2 + 0x40, 0x00);                           // $102E-$103F: a fill
    for (int i = 0; i < 64; ++i) file.push_back(static_cast<std::uint8_t>(i * 3));  // $1040: a sprite
    for (int i = 0; i < 8; ++i) file.push_back(static_cast<std::uint8_t>(0x81 + i));  // $1080: a character
    file.insert(file.end(), {0x01, 0x02, 0x03});            // $1088: data
    dir.Write("marked.prg", file);
    const std::string project = "korpel-project 1\n"
                                "program marked.prg\n"
                                "entry $1000\n"
                                "words $1020-$1023\n"
                                "text $1024-$1028\n"
                                "screen $1029-$102D\n"
                                "data $102E-$103F\n"
                                "sprites $1040-$107F\n"
                                "chars $1080-$1087\n"
                                "data $1088-$108A\n"
                                "label $1000 start\n"
                                "label $1020 vectors\n"
                                "comment $1003 the border\n"
                                "note $1009 Where the table's first entry leads.\n";
    dir.Write("marked.korpel", Bytes(project.begin(), project.end()));
}

TEST(KorpelListJson, FitsTheSchemaAndHoldsTheTextListingsItems) {
    TempDir dir;
    WriteMarkedProject(dir);
    Bytes payload;
    dir.Write("packed.prg", test::CopierProgram(payload));
    const std::string examples = KORPEL_EXAMPLES_DIR;
    const std::vector<std::vector<std::string>> cases = {
        {examples + "/hello-irq.prg"},
        {examples + "/demo.prg"},
        {"--cpu=6510", examples + "/border-flash.prg"},
        {"--project=marked.korpel"},
        {"--unpack", "--entry=$0800", "packed.prg"},
    };
    std::set<std::string> kinds;
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.back());
        std::vector<std::string> jsonArgs = args, textArgs = args;
        jsonArgs.insert(jsonArgs.begin(), {"--json", "-o", "listing.json"});
        textArgs.insert(textArgs.begin(), "--analyze");
        const Outcome asJson = KorpelList(jsonArgs, dir.Path());
        const Outcome asText = KorpelList(textArgs, dir.Path());
        ASSERT_EQ(asJson.status, 0) << asJson.err;
        ASSERT_EQ(asText.status, 0) << asText.err;
        const json document = json::parse(test::ReadAll(dir.File("listing.json")));
        EXPECT_EQ(JsonLines(document), TextLines(asText.out));
        for (const json& item : document.at("items")) kinds.insert(item.at("kind").get<std::string>());
        if (SchemaCheckerThere()) {
            EXPECT_EQ(SchemaFaults(dir.File("listing.json"), dir), "");
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"instruction", "data", "text", "screen", "words", "fill", "sprite", "char",
                                            "basic"}));
    if (!SchemaCheckerThere()) GTEST_SKIP() << "python3 with jsonschema is not installed: the schema was not checked";
}

// What the items and the rest say, checked by hand against the program.
TEST(KorpelListJson, NamesLabelsNotesReferencesAndTheProgram) {
    TempDir dir;
    WriteMarkedProject(dir);
    const Outcome run = KorpelList({"--json", "--project=marked.korpel"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const json document = json::parse(run.out);
    const json& program = document.at("program");
    EXPECT_EQ(program.at("name"), "marked.prg");
    EXPECT_EQ(program.at("format"), "prg");
    EXPECT_EQ(program.at("load_address"), 0x1000);
    EXPECT_EQ(program.at("end"), 0x108B);
    EXPECT_EQ(program.at("entry"), 0x1000);
    // sha256sum of the file as written above.
    EXPECT_EQ(program.at("sha256"), "e9c16403e320744ada9a2c6d282ec0870887e819070ce579cdb4d449b33eb80a");
    const json& items = document.at("items");
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(items[0], json::parse(R"({"address":4096,"offset":0,"bytes":"AD2010","kind":"instruction",
        "text":"LDA vectors","label":"start","comment":null,"references":[4128]})"));
    EXPECT_EQ(items[1].at("comment"), "the border");
    EXPECT_EQ(items[1].at("references"), json::parse("[53280]"));
    EXPECT_EQ(items[4], json::parse(R"({"address":4106,"offset":10,"bytes":"EAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEA",
        "kind":"fill","text":"!fill 22,$EA","label":null,"comment":null,"references":[]})"));
    // The table's words lead to $1009 and $1000.
    bool table = false;
    for (const json& item : items)
        if (item.at("address") == 0x1020) {
            table = true;
            EXPECT_EQ(item.at("kind"), "words");
            EXPECT_EQ(item.at("label"), "vectors");
            EXPECT_EQ(item.at("references"), json::parse("[4105]"));
        }
    EXPECT_TRUE(table);
    EXPECT_EQ(document.at("labels").at("start"), 0x1000);
    EXPECT_EQ(document.at("labels").at("VIC_BORDER"), 0xD020);
    EXPECT_EQ(document.at("notes"), json::parse(R"([{"address":4105,"text":"Where the table's first entry leads."}])"));
}

TEST(KorpelListJson, UsageErrors) {
    TempDir dir;
    dir.Write("p.prg", {0x00, 0x10, 0x60});
    const char* const kWrong[][2] = {
        {"--json --syntax=acme p.prg", "'--syntax' and '--json' cannot be given together"},
        {"--json --no-addresses p.prg", "'--no-addresses' and '--no-raw-bytes' and '--json' cannot be given together"},
        {"--json --run p.prg", "'--run' and '--json' cannot be given together"},
        {"--json --labels=x.lbl p.prg", "'--labels' and '--json' cannot be given together"},
    };
    for (const auto& [line, message] : kWrong) {
        const Outcome run = KorpelList(test::Words(line), dir.Path());
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_NE(run.err.find(message), std::string::npos) << line << ": " << run.err;
    }
}

}  // namespace
}  // namespace korpel
