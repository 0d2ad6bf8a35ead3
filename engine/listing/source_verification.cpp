#include "listing/source_verification.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "emulation/run_report.h"
#include "text/hex_text.h"

namespace korpel::listing {

namespace {

namespace fs = std::filesystem;
using Outcome = SourceVerification::Outcome;
using Words = std::vector<std::string>;

constexpr const char* kProgramName = "program.prg";

// A directory of our own under the temporary directory, mode 0700, removed
// with everything in it when this ends.
class PrivateDirectory {
public:
    PrivateDirectory() {
        std::error_code error;
        fs::path base = fs::temp_directory_path(error);
        if (error) base = "/tmp";
        std::string pattern = (base / "korpel-verify-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~PrivateDirectory() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The commands of the first line: its words, split at "&&".
std::vector<Words> CommandsOf(std::string_view line) {
    std::vector<Words> commands(1);
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) {
        if (word == "&&") {
            commands.emplace_back();
            continue;
        }
        commands.back().push_back(word);
    }
    commands.erase(std::remove_if(commands.begin(), commands.end(), [](const Words& w) { return w.empty(); }),
                   commands.end());
    return commands;
}

bool IsRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsExecutable(const fs::path& path) { return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

std::vector<fs::path> PathDirectories() {
    const char* path = std::getenv("PATH");
    std::vector<fs::path> dirs;
    std::istringstream in(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string dir; std::getline(in, dir, ':');) dirs.push_back(dir.empty() ? "." : dir);
    return dirs;
}

fs::path Absolute(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute;
}

// The program `name` as execvp would find it, or empty.
fs::path FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return IsExecutable(name) ? Absolute(name) : fs::path();
    for (const fs::path& dir : PathDirectories())
        if (IsExecutable(dir / name)) return Absolute(dir / name);
    return {};
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "KICKASS_JAR" for "KickAss.jar".
std::string JarVariable(const std::string& jar) { return Upper(jar.substr(0, jar.size() - 4)) + "_JAR"; }

// A .jar the command names: the variable's file, else the first of the
// places a user puts it, under its own name or in lower case.
fs::path FindJar(const std::string& jar) {
    if (const char* set = std::getenv(JarVariable(jar).c_str()); set && *set)
        return IsRegularFile(set) ? Absolute(set) : fs::path();
    std::vector<fs::path> dirs;
    std::error_code error;
    if (const fs::path here = fs::current_path(error); !error) dirs.push_back(here);
    for (const fs::path& dir : PathDirectories()) dirs.push_back(dir);
    dirs.insert(dirs.end(), {"/usr/share/java", "/usr/local/share/java"});
    for (const fs::path& dir : dirs)
        for (const std::string& name : {jar, Lower(jar)})
            if (IsRegularFile(dir / name)) return Absolute(dir / name);
    return {};
}

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void ReplaceAll(std::string& text, std::string_view word, std::string_view by) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

// Runs `argv` (its first word a path) in `dir` with standard output and
// error in `log` and no input. The exit status, or -1 with `error` set.
int Run(const Words& argv, const fs::path& dir, const fs::path& log, int timeoutSeconds, std::string& error) {
    // Everything the child needs is made before the fork: it only calls
    // what is safe there.
    std::vector<char*> args;
    std::vector<std::string> kept = argv;
    for (std::string& word : kept) args.push_back(word.data());
    args.push_back(nullptr);
    const std::string where = dir.string(), logPath = log.string();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
        return -1;
    }
    if (pid == 0) {
        const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || none < 0 || ::chdir(where.c_str()) != 0 || ::dup2(none, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(out, 2) < 0)
            ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            error = std::string("cannot wait for ") + argv[0] + ": " + std::strerror(errno);
            return -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            error = fs::path(argv[0]).filename().string() + " took longer than " + std::to_string(timeoutSeconds) +
                    " seconds and was stopped";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    error = fs::path(argv[0]).filename().string() + " was ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
}

std::string ReadFile(const fs::path& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string HexByte(unsigned value) { return text::Hex(value, 2); }
std::string HexWord(unsigned value) { return text::Hex(value & 0xFFFF, 4); }

// Where `made` first differs from `program`, said as the program's address.
std::string Difference(const std::string& name, const std::string& made, std::span<const std::uint8_t> program) {
    const std::size_t common = std::min(made.size(), program.size());
    std::size_t at = 0;
    while (at < common && static_cast<std::uint8_t>(made[at]) == program[at]) ++at;
    const unsigned load = program.size() >= 2 ? program[0] | program[1] << 8 : 0;
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned>(static_cast<std::uint8_t>(made[i])); };
    std::string where;
    if (at < common && at < 2) {
        const unsigned madeLoad = made.size() >= 2 ? byteAt(0) | byteAt(1) << 8 : byteAt(0);
        where = name + "'s file has the load address " + HexWord(madeLoad) + ", the program " + HexWord(load);
    } else if (at < common) {
        where = name + "'s file differs from the program first at " + HexWord(load + static_cast<unsigned>(at - 2)) +
                " (" + HexByte(byteAt(at)) + " where the program has " + HexByte(program[at]) + ")";
    }
    if (made.size() == program.size()) return "not verified: " + where;
    std::string sizes = name + " wrote " + emulation::GroupedNumber(made.size()) + " bytes, the program has " +
                        emulation::GroupedNumber(program.size());
    return "not verified: " + sizes + (where.empty() ? "; the shorter is the start of the longer" : "; " + where);
}

}  // namespace

SourceVerification VerifySource(const source::Dialect& dialect, std::string_view source,
                                std::span<const std::uint8_t> programFile, int timeoutSeconds) {
    SourceVerification result;
    const std::string name(dialect.name);
    const std::string mark = std::string(dialect.comment) + " ";
    if (source.substr(0, mark.size()) != mark) {
        result.message = "not verified: the source does not begin with the command that assembles it";
        return result;
    }
    const std::size_t end = source.find('\n');
    std::vector<Words> commands = CommandsOf(source.substr(mark.size(), end == std::string_view::npos ? end : end - mark.size()));
    if (commands.empty()) {
        result.message = "not verified: the source's first line names no command";
        return result;
    }

    // Everything the command needs, found before anything runs.
    const std::string sourceName = "source." + std::string(dialect.extension);
    for (Words& words : commands) {
        const fs::path program = FindProgram(words[0]);
        if (program.empty()) {
            result.outcome = Outcome::NotInstalled;
            result.message = "not verified: " + name + " is not installed (" + words[0] + " is not on the PATH)";
            return result;
        }
        words[0] = program.string();
        for (std::size_t i = 1; i < words.size(); ++i) {
            std::string& word = words[i];
            if (EndsWith(word, ".jar")) {
                const fs::path jar = FindJar(word);
                if (jar.empty()) {
                    result.outcome = Outcome::NotInstalled;
                    result.message = "not verified: " + name + " is not installed (" + word +
                                     " is not in $" + JarVariable(word) +
                                     ", the current directory, the PATH's directories or /usr/share/java)";
                    return result;
                }
                word = jar.string();
                continue;
            }
            ReplaceAll(word, "SOURCE", sourceName);
            ReplaceAll(word, "PROGRAM", kProgramName);
        }
    }

    PrivateDirectory dir;
    if (dir.Path().empty()) {
        result.message = std::string("not verified: no temporary directory: ") + std::strerror(errno);
        return result;
    }
    {
        std::ofstream out(dir.Path() / sourceName, std::ios::binary);
        out.write(source.data(), static_cast<std::streamsize>(source.size()));
        if (!out.flush()) {
            result.message = "not verified: the source could not be written to the temporary directory";
            return result;
        }
    }
    for (const Words& words : commands) {
        std::string error;
        const fs::path log = dir.Path() / "log.txt";
        const int status = Run(words, dir.Path(), log, timeoutSeconds, error);
        bool found = false;
        result.log += ReadFile(log, found);
        const std::string tool = fs::path(words[0]).filename().string();
        if (status < 0) {
            result.message = "not verified: " + error;
            return result;
        }
        if (status == 127 || status == 126) {
            result.outcome = Outcome::NotInstalled;
            result.message = "not verified: " + name + " is not installed (" + tool + " could not be started)";
            return result;
        }
        if (status != 0) {
            result.message = "not verified: " + tool + " failed with exit status " + std::to_string(status);
            return result;
        }
    }
    bool found = false;
    const std::string made = ReadFile(dir.Path() / kProgramName, found);
    if (!found) {
        result.message = "not verified: " + name + " wrote no program file";
        return result;
    }
    if (made.size() == programFile.size() && std::equal(made.begin(), made.end(), programFile.begin(),
                                                        [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
        result.outcome = Outcome::Verified;
        result.message = "verified: " + name + " reassembles the source to the program's " +
                         emulation::GroupedNumber(programFile.size()) + " bytes";
        result.log.clear();
        return result;
    }
    result.outcome = Outcome::Differs;
    result.message = Difference(name, made, programFile);
    return result;
}

}  // namespace korpel::listing
