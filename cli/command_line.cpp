#include "command_line.h"

#include <getopt.h>

#include <cstring>
#include <functional>
#include <vector>

#include "analysis/marks.h"
#include "analysis_options.h"
#include "emulation_options.h"
#include "source/dialects.h"
#include "format_options.h"
#include "machines/machines.h"

namespace korpel::cli {

namespace {

using Apply = std::function<bool(CommandLine& line, const std::string& value, std::string& error)>;

// One row per option: getopt_long's table, the short-option string and the
// --help text are all built from this.
struct OptionEntry {
    const char* name;      // the long name, without "--"
    char letter;           // the short name, or 0
    const char* argument;  // what the value is called in --help; nullptr: no value
    const char* help;      // one or more lines
    Apply apply;
    bool optional = false;  // the value may be left out (--name or --name=VALUE)
};

bool SetOutput(CommandLine& line, const std::string& value, std::string& error) {
    if (value.empty()) {
        error = "the output file name is empty";
        return false;
    }
    if (!line.output.empty()) {
        error = "more than one output file given";
        return false;
    }
    line.output = value;
    return true;
}

bool SetSyntax(CommandLine& line, const std::string& value, std::string& error) {
    if (!source::FindDialect(value)) {
        error = "invalid argument '" + value + "' for '--syntax': one of " + source::DialectIds() + " expected";
        return false;
    }
    line.syntax = value;
    line.listing.Analyze = 1;
    return true;
}

bool SetMachine(CommandLine& line, const std::string& value, std::string& error) {
    const machines::Machine* machine = machines::FindMachine(value);
    if (machine == nullptr) {
        error = "invalid argument '" + value + "' for '--machine': one of " + machines::MachineNameList() + " expected";
        return false;
    }
    line.listing.Machine = machine->id;
    return true;
}

// The analysis options go through one function that knows them by name.
template <const char* kName>
bool Picture(CommandLine& line, const std::string& value, std::string& error) {
    return ApplyPictureOption(kName, value, line, error);
}

template <const char* kName>
bool Analysis(CommandLine& line, const std::string& value, std::string& error) {
    return ApplyAnalysisOption(kName, value, line, error);
}

template <const char* kName>
bool Emulation(CommandLine& line, const std::string& value, std::string& error) {
    return ApplyEmulationOption(kName, value, line, error);
}

constexpr char kRun[] = "run", kUnpack[] = "unpack", kSaveProgram[] = "save-program", kCycles[] = "cycles",
               kStopAt[] = "stop-at", kTraceRun[] = "trace-run", kKeys[] = "keys", kDisk[] = "disk",
               kWatch[] = "watch", kScreen[] = "screen", kTraceLog[] = "trace-log";

constexpr char kAnalyze[] = "analyze", kEntry[] = "entry", kCpu[] = "cpu", kLabels[] = "labels";
constexpr char kPicture[] = "picture", kFrom[] = "from", kCount[] = "count", kColumns[] = "columns",
               kScale[] = "scale", kColours[] = "colours", kScreenMemory[] = "screen-memory",
               kColourMemory[] = "colour-memory", kCharset[] = "charset";

// The marks' options (analysis/marks.h) follow --entry.
const OptionEntry kOptions[] = {
    {"no-addresses", 0, nullptr, "leave out the address column",
     [](CommandLine& line, const std::string&, std::string&) {
         return line.listing.ShowAddresses = 0, line.columns = true;
     }},
    {"no-raw-bytes", 0, nullptr, "leave out the raw-byte column",
     [](CommandLine& line, const std::string&, std::string&) {
         return line.listing.ShowRawBytes = 0, line.columns = true;
     }},
    {"no-comments", 0, nullptr, "leave out the comments naming I/O registers",
     [](CommandLine& line, const std::string&, std::string&) { return line.comments = false, true; }},
    {kAnalyze, 0, nullptr,
     "separate code from data by following the program's\n"
     "flow; labels, C64 names, the BASIC line as text",
     Analysis<kAnalyze>},
    {kEntry, 0, "ADDR", "with --analyze: code starts at ADDR too", Analysis<kEntry>},
    {kCpu, 0, "CPU", "6502 (the default) or 6510: also decode the NMOS\nundocumented opcodes", Analysis<kCpu>},
    {"machine", 0, "NAME",
     "the machine PROGRAM is for: c64, vic20, c128, plus4,\n"
     "c16, pet or 1541 (drive code); its BASIC, names and\n"
     "registers. Without it: found from the BASIC line and\n"
     "the registers the code uses, the C64 when nothing tells",
     SetMachine},
    {kLabels, 0, "FILE",
     "with --analyze: write the labels to FILE for the\n"
     "VICE monitor (al C:c00e .L_C00E)",
     Analysis<kLabels>},
    {"references", 0, nullptr,
     "with --analyze, --project or --syntax: each label\n"
     "line says who refers to it (; from JSR $0840, ...)",
     [](CommandLine& line, const std::string&, std::string&) { return line.listing.ShowReferences = 1, true; }},
    {"project", 0, "FILE",
     "list the program of the project FILE (a .korpel file)\n"
     "with its marks, names, comments and notes; no PROGRAM",
     [](CommandLine& line, const std::string& value, std::string& error) {
         if (value.empty()) return error = "the project file name is empty", false;
         if (!line.project.empty()) return error = "more than one project file given", false;
         line.project = value;
         line.listing.Analyze = 1;
         return true;
     }},
    {"import-labels", 0, "FILE",
     "with --analyze or --project: use the names of the\n"
     "VICE label file FILE (al C:c00e .name)",
     [](CommandLine& line, const std::string& value, std::string& error) {
         if (value.empty()) return error = "the label file name is empty", false;
         if (!line.importLabels.empty()) return error = "more than one label file to import given", false;
         line.importLabels = value;
         return true;
     }},
    {"syntax", 0, "DIALECT",
     "write source for the assembler DIALECT instead (acme,\n"
     "64tass, ca65, dasm, kickass), analysed as with\n"
     "--analyze; its first line is the command that\n"
     "assembles it back to PROGRAM's exact bytes",
     SetSyntax},
    {"verify", 0, nullptr,
     "with --syntax: then run that command with the\n"
     "installed assembler and compare what it writes with\n"
     "PROGRAM (exit 1 when they differ, 3 when the\n"
     "assembler is not installed)",
     [](CommandLine& line, const std::string&, std::string&) { return line.verify = true, true; }},
    {"html", 0, nullptr,
     "write the listing as one HTML page instead: labels\n"
     "as anchors, operands linked to them, the names in a\n"
     "table, the program map, the marked graphics drawn",
     [](CommandLine& line, const std::string&, std::string&) { return line.html = true, true; }},
    {"json", 0, nullptr,
     "write the analysed listing as one JSON document\n"
     "instead (analysed as with --analyze): the program,\n"
     "its items one per line, its labels and notes",
     [](CommandLine& line, const std::string&, std::string&) { return line.json = true, line.listing.Analyze = 1, true; }},
    {kTraceRun, 0, "CYCLES",
     "with --analyze: first run the program on a model of\n"
     "the C64 for CYCLES (default 20000000) and take what\n"
     "it executed as code",
     Emulation<kTraceRun>, true},
    {kRun, 0, nullptr,
     "run PROGRAM on a model of the C64 from its SYS line\n"
     "(or --entry) and report where it stopped, its\n"
     "registers and what it printed",
     Emulation<kRun>},
    {kUnpack, 0, nullptr,
     "run PROGRAM until it jumps into the program it\n"
     "unpacked (up to 8 passes) and list that instead",
     Emulation<kUnpack>},
    {kSaveProgram, 0, "FILE", "with --unpack: also write the unpacked program file", Emulation<kSaveProgram>},
    {kCycles, 0, "N", "with --run or --unpack: stop after N cycles\n(default 100000000)", Emulation<kCycles>},
    {kStopAt, 0, "ADDR",
     "with --run: stop where an instruction at ADDR starts;\n"
     "repeats, any of them stops the run",
     Emulation<kStopAt>},
    {kWatch, 0, "START[-END]",
     "with --run: stop after an instruction writes into\n"
     "the range (at the next instruction); repeats",
     Emulation<kWatch>},
    {kScreen, 0, nullptr, "with --run: all 25 lines of the screen after the report", Emulation<kScreen>},
    {kTraceLog, 0, "FILE",
     "with --run: write one line for every instruction run\n"
     "to FILE (address, bytes, instruction with the\n"
     "analysed listing's names, registers before it)",
     Emulation<kTraceLog>},
    {kKeys, 0, "TEXT",
     "with --run: type TEXT on the keyboard as\n"
     "the program asks for keys (letters, digits, {return},\n"
     "{f1}, {clr}, ... as the report's printed: writes them)",
     Emulation<kKeys>},
    {kDisk, 0, "IMAGE",
     "with --run or --trace-run: the disk image\n"
     "(.d64, .d71, .d81) or folder of program files IMAGE\n"
     "is drive 8 (a program from a disk image has its own)",
     Emulation<kDisk>},
    {kPicture, 0, "MODE",
     "write a PNG of memory to -o's FILE instead, drawn as\n"
     "the VIC-II reads it: sprites, sprites-mc, chars,\n"
     "chars-mc, bitmap, bitmap-mc or screen",
     Picture<kPicture>},
    {kFrom, 0, "ADDR", "with --picture: the first byte drawn", Picture<kFrom>},
    {kCount, 0, "N",
     "with --picture: N sprites or characters (default: as\n"
     "many as the program holds from ADDR, at most 256)",
     Picture<kCount>},
    {kColumns, 0, "C", "with --picture: C items a row (sprites 8, chars 16)", Picture<kColumns>},
    {kScale, 0, "S", "with --picture: each pixel S x S (default 1)", Picture<kScale>},
    {kColours, 0, "B,F,M1,M2",
     "with --picture: background, foreground, multicolour\n"
     "1 and 2, as 0-15 or names (default 0,1,11,15)",
     Picture<kColours>},
    {kScreenMemory, 0, "ADDR", "with a bitmap: each cell's colours from ADDR", Picture<kScreenMemory>},
    {kColourMemory, 0, "ADDR",
     "with bitmap-mc or screen: each cell's colour from\nADDR (default: the foreground)",
     Picture<kColourMemory>},
    {kCharset, 0, "ADDR", "with screen: the character set at ADDR (required)", Picture<kCharset>},
    {"dir", 0, nullptr,
     "print the directory of the disk or tape image IMAGE,\n"
     "the header of TUNE or SNAPSHOT, the banks of CART",
     [](CommandLine& line, const std::string&, std::string&) { return line.directory = true, true; }},
    {"file", 0, "NAME",
     "list the first file of IMAGE that NAME matches, as\n"
     "the C64's DOS matches ('*' the rest, '?' one character)",
     [](CommandLine& line, const std::string& value, std::string&) { return line.imageFile = value, true; }},
    {"bank", 0, "N", "list bank N of the cartridge CART (else its lowest)", SetBank},
    {"load-address", 0, "ADDR",
     "PROGRAM is a raw binary, no load-address bytes: its\n"
     "first byte goes to ADDR",
     SetLoadAddress},
    {"also", 0, "FILE",
     "load FILE into the same memory too, after PROGRAM;\n"
     "repeats, later files win; FILE as PROGRAM, IMAGE:NAME,\n"
     "CART.crt:N, or RAW@ADDR for a raw binary",
     AddAlsoFile},
    {"output", 'o', "FILE",
     "write the listing to FILE instead; FILE is replaced\n"
     "only once the listing is complete",
     SetOutput},
    {"help", 0, nullptr, "display this help and exit",
     [](CommandLine& line, const std::string&, std::string&) { return line.action = CommandLine::Action::Help, true; }},
    {"version", 0, nullptr, "output version information and exit",
     [](CommandLine& line, const std::string&, std::string&) {
         return line.action = CommandLine::Action::Version, true;
     }},
};

// Every option in --help's order: the rows above, with an option for each
// kind of mark korpel-list takes after --entry.
const std::vector<OptionEntry>& Options() {
    static const std::vector<OptionEntry> options = [] {
        std::vector<OptionEntry> all;
        for (const OptionEntry& entry : kOptions) {
            all.push_back(entry);
            if (std::strcmp(entry.name, kEntry) != 0) continue;
            for (const analysis::MarkKindFacts& kind : analysis::MarkKinds()) {
                if (!kind.option) continue;
                const std::string_view name = kind.keyword;
                all.push_back({kind.keyword.data(), 0, "START-END", kind.help.data(),
                               [name](CommandLine& line, const std::string& value, std::string& error) {
                                   return ApplyAnalysisOption(name, value, line, error);
                               }});
            }
        }
        return all;
    }();
    return options;
}

// getopt_long reports a long option by this value plus its row; short
// letters are below it.
constexpr int kLongBase = 0x100;

const char* const kUsageHead =
    "Usage: korpel-list [OPTION]... PROGRAM\n"
    "  or:  korpel-list [OPTION]... [--file=NAME] IMAGE\n"
    "  or:  korpel-list [OPTION]... --project=FILE\n"
    "  or:  korpel-list --dir IMAGE|TUNE|CART|SNAPSHOT\n"
    "  or:  korpel-list --picture=MODE --from=ADDR -o FILE.png PROGRAM\n"
    "Write the 6502 assembler listing of the Commodore 64 program file PROGRAM\n"
    "(two bytes of load address, then code) to standard output. From a disk or\n"
    "tape image IMAGE (.d64, .d71, .d81, .t64, .p00) list the file NAME, or\n"
    "without --file its first PRG. A SID tune TUNE (.sid), a cartridge image CART\n"
    "(.crt, one bank) and an emulator snapshot SNAPSHOT (.vsf, its 64 KiB of RAM)\n"
    "are listed with their header's facts.\n"
    "\n";

const char* const kUsageTail =
    "\n"
    "With PROGRAM -, read the program from standard input (a file or a pipe);\n"
    "so with IMAGE - for --dir and --file.\n"
    "\n"
    "Exit status: 0 on success, 1 when PROGRAM or IMAGE cannot be read or the\n"
    "listing cannot be written completely, 2 for a usage error. A file of an\n"
    "image read only up to a fault is listed so far, with a warning.\n"
    "\n"
    "Report bugs to the Korpel project as its README.md says under \"Reporting bugs\".\n";

constexpr std::size_t kHelpColumn = 23;

const OptionEntry* FindByCode(int code) {
    const std::vector<OptionEntry>& options = Options();
    if (code >= kLongBase && code < kLongBase + static_cast<int>(options.size())) return &options[static_cast<std::size_t>(code - kLongBase)];
    for (const auto& entry : options)
        if (entry.letter != 0 && entry.letter == code) return &entry;
    return nullptr;
}

// The long name as typed, without "--" and any "=value".
std::string TypedName(const std::string& arg) {
    const std::string name = arg.substr(2);
    return name.substr(0, name.find('='));
}

// getopt_long, told to stay quiet, leaves the wording to us; it is GNU's.
std::string LongOptionError(const std::string& arg) {
    const std::string typed = TypedName(arg);
    std::string candidates;
    int matches = 0;
    for (const auto& entry : Options()) {
        if (std::strncmp(entry.name, typed.c_str(), typed.size()) == 0) {
            candidates += std::string(" '--") + entry.name + "'";
            ++matches;
        }
    }
    if (matches > 1) return "option '--" + typed + "' is ambiguous; possibilities:" + candidates;
    return "unrecognized option '" + arg + "'";
}

}  // namespace

std::string UsageText() {
    std::string text = kUsageHead;
    for (const auto& entry : Options()) {
        std::string left = entry.letter ? std::string("  -") + entry.letter + ", " : std::string(6, ' ');
        left += std::string("--") + entry.name;
        if (entry.argument) left += std::string(entry.optional ? "[=" : "=") + entry.argument + (entry.optional ? "]" : "");
        text += left;
        if (left.size() + 2 > kHelpColumn) {
            text += '\n';
            left.clear();
        }
        text += std::string(kHelpColumn - left.size(), ' ');
        for (const char* c = entry.help; *c; ++c) {
            text += *c;
            if (*c == '\n') text += std::string(kHelpColumn, ' ');
        }
        text += '\n';
    }
    return text + kUsageTail;
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
    // "-": hand back operands in place, so options and operands mix in any
    // order whatever POSIXLY_CORRECT says; ":": report a missing value apart.
    std::string shortOptions = "-:";
    std::vector<option> longOptions;
    const std::vector<OptionEntry>& options = Options();
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        const OptionEntry& entry = options[static_cast<std::size_t>(i)];
        if (entry.letter) {
            shortOptions += entry.letter;
            if (entry.argument) shortOptions += ':';
        }
        longOptions.push_back({entry.name,
                               entry.argument ? (entry.optional ? optional_argument : required_argument) : no_argument,
                               nullptr, kLongBase + i});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back("korpel-list");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    std::vector<std::string> operands;
    optind = 0;  // start afresh: getopt keeps its place in globals
    opterr = 0;
    for (;;) {
        const int code = ::getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (code == -1) break;
        const std::string current = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        const bool typedLong = current.rfind("--", 0) == 0;
        if (code == 1) {
            operands.emplace_back(optarg);
            continue;
        }
        if (code == ':') {
            const OptionEntry* entry = FindByCode(optopt);
            error = typedLong && entry ? std::string("option '--") + entry->name + "' requires an argument"
                                       : std::string("option '-") + static_cast<char>(optopt) + "' requires an argument";
            return false;
        }
        if (code == '?') {
            if (optopt >= kLongBase) {
                error = std::string("option '--") + FindByCode(optopt)->name + "' doesn't allow an argument";
            } else if (optopt == 0) {
                error = LongOptionError(current);
            } else {
                error = std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
            }
            return false;
        }
        const OptionEntry* entry = FindByCode(code);
        if (!entry->apply(line, optarg ? optarg : "", error)) return false;
        if (line.action != CommandLine::Action::List) return true;
    }
    for (int i = optind; i < argc; ++i) operands.emplace_back(argv[i]);

    if (!line.project.empty()) {
        // The project names the program.
        if (!operands.empty()) {
            error = "extra operand '" + operands[0] + "': the project names the program";
            return false;
        }
        if (line.hinted || line.directory || line.imageFile) {
            error = "the options '--entry', '--code', '--data', '--dir' and '--file' do not apply to '--project'";
            return false;
        }
        operands.push_back(line.project);
    }
    if (operands.empty()) {
        error = "missing program file operand";
        return false;
    }
    if (operands.size() > 1) {
        error = "extra operand '" + operands[1] + "'";
        return false;
    }
    if (operands[0].empty()) {
        error = "the program file name is empty";
        return false;
    }
    line.program = operands[0];
    if (line.directory && line.imageFile) {
        error = "--dir and --file cannot be given together";
        return false;
    }
    if (!line.syntax.empty() && line.columns) {
        error = "the options '--no-addresses' and '--no-raw-bytes' do not apply to '--syntax'";
        return false;
    }
    if (!line.syntax.empty() && !line.labels.empty()) {
        error = "the option '--labels' does not apply to '--syntax'";
        return false;
    }
    if (line.verify && line.syntax.empty()) {
        error = "the option '--verify' needs '--syntax'";
        return false;
    }
    if (line.html && (!line.syntax.empty() || line.json || line.directory || line.picture.mode ||
                      line.emulation.mode == EmulationOptions::Mode::Run)) {
        error = "the option '--html' does not apply to '--syntax', '--json', '--dir', '--picture' or '--run'";
        return false;
    }
    if (line.json) {
        const char* other = !line.syntax.empty()                                        ? "--syntax"
                            : line.columns                                              ? "--no-addresses' and '--no-raw-bytes"
                            : !line.labels.empty()                                      ? "--labels"
                            : line.picture.mode                                         ? "--picture"
                            : line.directory                                            ? "--dir"
                            : line.emulation.mode == EmulationOptions::Mode::Run       ? "--run"
                                                                                        : nullptr;
        if (other) {
            error = std::string("'") + other + "' and '--json' cannot be given together";
            return false;
        }
    }
    return CheckFormatOptions(line, error) && CheckEmulationOptions(line, error) && CheckAnalysisOptions(line, error) &&
           CheckPictureOptions(line, error);
}

std::string VersionText(const std::string& version) {
    return "korpel-list (Korpel) " + version +
           "\n"
           "Copyright (C) 2026 the Korpel authors.\n"
           "Korpel is entirely free of charge: use it, pass it on and help to improve it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace korpel::cli
