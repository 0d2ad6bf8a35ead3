#include "command_line.h"

namespace korpel::cli {

const char* const kUsage =
    "Usage: korpel-list [OPTION]... PROGRAM\n"
    "  or:  korpel-list [OPTION]... [--file NAME] IMAGE\n"
    "  or:  korpel-list --dir IMAGE\n"
    "Write the 6502 assembler listing of the Commodore 64 program file PROGRAM\n"
    "(two bytes of load address, then code) to standard output. From a disk or\n"
    "tape image (.d64, .d71, .d81, .t64, .p00) list the file NAME, matched as the\n"
    "C64's DOS matches ('*' the rest, '?' any one character), or the first PRG.\n"
    "\n"
    "      --dir            print the image's directory as the C64 shows it\n"
    "      --file=NAME      list the image's first file that NAME matches\n"
    "      --no-addresses   leave out the address column\n"
    "      --no-raw-bytes   leave out the raw-byte column\n"
    "      --no-comments    leave out the comments naming C64 I/O registers\n"
    "  -o, --output=FILE    write the listing to FILE instead; FILE is replaced\n"
    "                       only once the listing is complete\n"
    "      --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when PROGRAM cannot be read or the listing\n"
    "cannot be written completely, 2 for a usage error.\n";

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
        } else if (arg == "--dir") {
            line.directory = true;
        } else if (arg == "--file" || arg.rfind("--file=", 0) == 0) {
            if (arg == "--file" && i + 1 == args.size()) {
                error = "option '--file' requires an argument";
                return false;
            }
            line.imageFile = arg == "--file" ? args[++i] : arg.substr(7);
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
    if (line.directory && line.imageFile) {
        error = "--dir and --file cannot be given together";
        return false;
    }
    return true;
}

}  // namespace korpel::cli
