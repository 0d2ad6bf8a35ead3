#include "command_line.h"

#include "analysis_options.h"

namespace korpel::cli {

const char* const kUsage =
    "Usage: korpel-list [OPTION]... PROGRAM\n"
    "Write the 6502 assembler listing of the Commodore 64 program file PROGRAM\n"
    "(two bytes of load address, then code) to standard output.\n"
    "\n"
    "      --no-addresses   leave out the address column\n"
    "      --no-raw-bytes   leave out the raw-byte column\n"
    "      --no-comments    leave out the comments naming C64 I/O registers\n"
    "      --analyze        separate code from data by following the program's\n"
    "                       flow; labels, C64 names, the BASIC line as text\n"
    "      --entry=ADDR     with --analyze: code starts at ADDR too (repeatable)\n"
    "      --code=START-END with --analyze: the range is code (repeatable)\n"
    "      --data=START-END with --analyze: the range is data (repeatable)\n"
    "                       (addresses as $C000, 0xC000 or C000)\n"
    "      --cpu=CPU        6502 (the default) or 6510: also decode the NMOS\n"
    "                       undocumented opcodes\n"
    "      --labels=FILE    with --analyze: write the labels to FILE for the VICE\n"
    "                       monitor (al C:c00e .L_C00E)\n"
    "  -o, --output=FILE    write the listing to FILE instead; FILE is replaced\n"
    "                       only once the listing is complete\n"
    "      --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when PROGRAM cannot be read or the listing\n"
    "cannot be written completely, 2 for a usage error.\n";

namespace {

// "--entry=C000" -> "entry".
std::string AnalysisOptionName(const std::string& arg) { return arg.substr(2, arg.find('=') - 2); }

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
    std::vector<std::string> operands;
    bool optionsEnded = false;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        std::string outputValue;
        bool isOutput = false;
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            line.action = CommandLine::Action::Help;
            return true;
        } else if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return true;
        } else if (arg == "--no-addresses") {
            line.listing.ShowAddresses = 0;
        } else if (arg == "--no-raw-bytes") {
            line.listing.ShowRawBytes = 0;
        } else if (arg == "--no-comments") {
            line.comments = false;
        } else if (arg == "-o" || arg == "--output") {
            if (i + 1 == args.size()) {
                error = "option '" + arg + "' requires an argument";
                return false;
            }
            isOutput = true;
            outputValue = args[++i];
        } else if (arg.rfind("--output=", 0) == 0) {
            isOutput = true;
            outputValue = arg.substr(9);
        } else if (arg.rfind("-o", 0) == 0) {
            isOutput = true;
            outputValue = arg.substr(2);
        } else if (arg.rfind("--", 0) == 0 && IsAnalysisOption(AnalysisOptionName(arg))) {
            const std::string name = AnalysisOptionName(arg);
            std::string value;
            const std::size_t equals = arg.find('=');
            if (AnalysisOptionTakesValue(name)) {
                if (equals != std::string::npos) {
                    value = arg.substr(equals + 1);
                } else if (i + 1 == args.size()) {
                    error = "option '" + arg + "' requires an argument";
                    return false;
                } else {
                    value = args[++i];
                }
            } else if (equals != std::string::npos) {
                error = "option '--" + name + "' doesn't allow an argument";
                return false;
            }
            if (!ApplyAnalysisOption(name, value, line, error)) return false;
        } else if (arg.rfind("--", 0) == 0) {
            error = "unrecognized option '" + arg + "'";
            return false;
        } else {
            error = "invalid option -- '" + arg.substr(1, 1) + "'";
            return false;
        }
        if (isOutput) {
            if (outputValue.empty()) {
                error = "the output file name is empty";
                return false;
            }
            if (haveOutput) {
                error = "more than one output file given";
                return false;
            }
            haveOutput = true;
            line.output = outputValue;
        }
    }
    if (operands.empty()) {
        error = "missing program file operand";
        return false;
    }
    if (operands.size() > 1) {
        error = "extra operand '" + operands[1] + "'";
        return false;
    }
    line.program = operands[0];
    return CheckAnalysisOptions(line, error);
}

}  // namespace korpel::cli
