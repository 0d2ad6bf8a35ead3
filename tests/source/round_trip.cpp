/*
 * Writes a program as source in one assembler's dialect, assembles that text again and returns the
 * resulting file, so that a test can compare it with the bytes it started from. SourceOf gives the
 * text; AssembleSource takes the command to run from the text's own first line, and ProgramFileOf
 * gives the file to expect. HaveAssembler belongs before AssembleSource, which does not check that
 * the tool exists. Both ask IsModelled, so they agree on whether Kick Assembler is run or
 * modelled. The remaining functions build small programs without the analysis.
 */
#include "round_trip.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "cpu/opcode_info.h"
#include "source/source_writer.h"
#include "program/listing_sink.h"
#include "kickass_model.h"

namespace korpel::test {

using analysis::AnalysedProgram;
using analysis::Item;
using analysis::ItemKind;

namespace {

// Kick Assembler itself, where KICKASS_JAR names its .jar (and Java is
// installed): then the round trips run it instead of the model.
std::string KickAssemblerJar() {
    const char* jar = std::getenv("KICKASS_JAR");
    // An empty result stands for "use the model", so an unset variable, a path that is no regular
    // file and a missing Java all end the same way.
    if (!jar || !*jar || !std::filesystem::is_regular_file(jar)) return {};
    return std::system("command -v java >/dev/null 2>&1") == 0 ? std::string(jar) : std::string();
}

}  // namespace

bool IsModelled(const source::Dialect& dialect) { return dialect.id == "kickass" && KickAssemblerJar().empty(); }

// The first word of the dialect's command is the tool looked up on the PATH; a modelled dialect
// needs no tool and always counts as present.
bool HaveAssembler(const source::Dialect& dialect) {
    if (IsModelled(dialect)) return true;
    const std::string command(dialect.layout.command);
    const std::string tool = command.substr(0, command.find(' '));
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// An empty string means that the writer refused the program; the reason goes to `refusal` if the
// caller passed one. `references` may be null and then leaves its flag out of the options text.
std::string SourceOf(const AnalysedProgram& program, const Bytes& body, const source::Dialect& dialect,
                     std::string* refusal, const analysis::CrossReferences* references) {
    program::StringSink sink;
    std::string error;
    source::SourceOptions options;
    options.programName = "test.prg";
    options.options = "--syntax " + std::string(dialect.id) + (references ? " --references" : "");
    options.references = references;
    if (!source::WriteSource(program, body, dialect, options, sink, error)) {
        if (refusal) *refusal = error;
        return {};
    }
    return sink.text;
}

namespace {

// The search resumes behind the inserted text, so a replacement that contains the word, such as a
// path ending in KickAss.jar, is not replaced again. `word` must not be empty, or the search would
// never end.
void ReplaceWord(std::string& text, const std::string& word, const std::string& by) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

}  // namespace

Assembly AssembleSource(const std::string& source, const TempDir& dir, const std::string& stem,
                        const source::Dialect& dialect) {
    Assembly result;
    const std::string mark = std::string(dialect.comment) + " ";
    if (source.rfind(mark, 0) != 0) {
        result.log = "the source does not begin with a command";
        return result;
    }
    // With no line break in the source, the count is still huge after the subtraction and substr
    // takes all the rest as the command.
    std::string command = source.substr(mark.size(), source.find('\n') - mark.size());
    if (IsModelled(dialect)) {
        // The model runs no command, so the comparison is what holds the written first line to the
        // dialect's command.
        if (command != dialect.layout.command) {
            result.log = "the first line is not the command: " + command;
            return result;
        }
        const KickAssembly model = AssembleAsKickAssembler(source);
        result.ran = model.ok;
        result.file = model.file;
        result.log = "Kick Assembler as its manual reads (tests/source/kickass_model.h): " + model.log + "\n";
        return result;
    }
    // Not the dialect's own extension: the command works whatever the file is called.
    const std::string sourcePath = dir.File(stem + ".src");
    const std::string programPath = dir.File(stem + ".out");
    const std::string logPath = dir.File(stem + ".log");
    std::ofstream(sourcePath, std::ios::binary) << source;
    if (dialect.id == "kickass") ReplaceWord(command, "KickAss.jar", "'" + KickAssemblerJar() + "'");
    ReplaceWord(command, "SOURCE", "'" + sourcePath + "'");
    ReplaceWord(command, "PROGRAM", "'" + programPath + "'");
    // The shell works inside the temporary directory, so files that an assembler writes beside its
    // output land there too. Both output streams go to the log for the failure message.
    const std::string shell = "cd '" + dir.Path().string() + "' && " + command + " >'" + logPath + "' 2>&1";
    result.ran = std::system(shell.c_str()) == 0;
    const std::string file = ReadAll(programPath);
    result.file.assign(file.begin(), file.end());
    result.log = command + "\n" + ReadAll(logPath);
    return result;
}

Bytes ProgramFileOf(int loadAddress, const Bytes& body) {
    Bytes file(body.size() + 2);
    // The load address leads the file, low byte first: $0801 gives 01 08.
    file[0] = static_cast<std::uint8_t>(loadAddress & 0xFF);
    file[1] = static_cast<std::uint8_t>(loadAddress >> 8 & 0xFF);
    std::copy(body.begin(), body.end(), file.begin() + 2);
    return file;
}


std::string ExpectedRefusal(const source::Dialect& dialect, int loadAddress, std::size_t bodyLength) {
    if (dialect.id != "acme" && dialect.id != "kickass") return {};
    if (bodyLength == 0) return "empty";
    // The sum is the address after the last byte, so a body may fill memory to its end: $C000 with
    // $4000 bytes gives $10000 and is accepted.
    if (loadAddress + static_cast<std::int64_t>(bodyLength) > 0x10000) return "past $FFFF";
    return {};
}

AnalysedProgram Program(int load, const Bytes& body, std::vector<Item> items, std::vector<analysis::Label> labels,
                        std::vector<analysis::Symbol> symbols) {
    AnalysedProgram program;
    program.loadAddress = load;
    program.bodyLength = static_cast<std::int64_t>(body.size());
    program.items = std::move(items);
    program.labels = std::move(labels);
    program.symbols = std::move(symbols);
    return program;
}

Item Code(std::int64_t offset, std::uint32_t length, int target) {
    return {offset, length, ItemKind::Instruction, target, {}};
}

// The target -1 means that the item refers to no address.
Item Data(std::int64_t offset, std::uint32_t length, std::string comment) {
    return {offset, length, ItemKind::Data, -1, std::move(comment)};
}

// Decodes straight through from the first byte without following jumps. Names come in a second
// pass, because an operand may point forward to an item not yet decoded.
AnalysedProgram LinearProgram(const Bytes& body, int loadAddress, bool undocumented) {
    static const std::map<int, const char*> kNames = {
        {0x0090, "STATUS"}, {0x00FB, "FREEZP"}, {0xD020, "EXTCOL"}, {0xFFD2, "CHROUT"}, {0xFFFE, "IRQVEC"}};
    AnalysedProgram program;
    program.loadAddress = loadAddress;
    program.bodyLength = static_cast<std::int64_t>(body.size());
    program.undocumented = undocumented;
    const std::int64_t size = program.bodyLength;
    // Only the first 64 KiB from the load address have addresses of their own.
    const std::int64_t named = std::min<std::int64_t>(size, 0x10000 - loadAddress);
    std::map<int, std::int64_t> itemAt;  // address -> body offset
    for (std::int64_t at = 0; at < size;) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(body[static_cast<std::size_t>(at)], undocumented);
        Item item;
        item.offset = at;
        // An instruction must fit whole: a three-byte opcode with one byte left after it becomes
        // data.
        if (info.IsInstruction() && at + info.length <= size) {
            item.kind = ItemKind::Instruction;
            item.length = static_cast<std::uint32_t>(info.length);
            const std::uint8_t* operand = body.data() + at + 1;
            const int address = static_cast<int>((loadAddress + at) & 0xFFFF);
            // A branch counts from the address after its two bytes, with a signed offset: D0 E0 at
            // $1020 gives $1022 - $20 = $1002. The mask wraps it within 64 KiB.
            if (info.mode == cpu::Relative)
                item.target = (address + 2 + static_cast<std::int8_t>(operand[0])) & 0xFFFF;
            else if (info.length == 3)
                item.target = operand[0] + 256 * operand[1];
            else if (info.length == 2 && info.mode != cpu::Immediate)
                item.target = operand[0];
        } else {
            item.kind = ItemKind::Data;
            item.comment = info.IsInstruction() ? "cut off by the end of the body" : "no opcode";
        }
        if (at < named) itemAt.emplace(static_cast<int>(loadAddress + at), at);
        program.items.push_back(item);
        at += item.length;
    }
    std::map<int, bool> used;  // names taken, by address
    for (const Item& item : program.items) {
        if (item.target < 0) continue;
        // Stepping back from the first item beyond the target finds the one starting at or before
        // it: with items at $1000 and $1002, a target of $1003 puts the label on $1002, never
        // inside an instruction.
        auto found = itemAt.upper_bound(item.target);
        if (found != itemAt.begin() && (--found)->first <= item.target) {
            used[found->first] = true;
        } else if (kNames.count(item.target) != 0) {
            used[item.target] = false;
        }
    }
    // The map holds each address once and in rising order, so repeated references give one label
    // and the labels come out sorted.
    for (const auto& [address, inBody] : used) {
        if (inBody) {
            char name[8];
            std::snprintf(name, sizeof name, "L_%04X", address);
            program.labels.push_back({name, static_cast<std::uint16_t>(address), itemAt[address]});
        } else if (itemAt.lower_bound(address) == itemAt.end() || address < loadAddress) {
            program.symbols.push_back({kNames.at(address), static_cast<std::uint16_t>(address)});
        }
    }
    return program;
}

}  // namespace korpel::test
