#include "korpel_list_run.h"

#include <fcntl.h>
#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace korpel::test {

Outcome KorpelList(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                   const Streams& streams) {
    const std::string outPath = (workDir / ".stdout").string(), errPath = (workDir / ".stderr").string();
    int pipeFds[2] = {-1, -1};
    if (streams.stdinPipe && ::pipe(pipeFds) != 0) return {-1, "", "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const char* target = streams.stdoutPath ? streams.stdoutPath : outPath.c_str();
        const int out = ::open(target, O_WRONLY | O_CREAT | (streams.appendStdout ? O_APPEND : O_TRUNC), 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (streams.stdinPipe) {
            ::dup2(pipeFds[0], 0);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
        }
        if (::chdir(workDir.c_str()) != 0) ::_exit(127);
        if (streams.stdinPath) {
            const int in = ::open(streams.stdinPath, O_RDONLY);
            ::dup2(in, 0);
        }
        std::vector<char*> argv = {const_cast<char*>(KORPEL_LIST_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(KORPEL_LIST_PATH, argv.data());
        ::_exit(127);
    }
    if (streams.stdinPipe) {
        ::close(pipeFds[0]);
        // The tool may stop reading early; a closed pipe is no test failure.
        const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
        const Bytes& bytes = *streams.stdinPipe;
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(pipeFds[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(pipeFds[1]);
        std::signal(SIGPIPE, oldHandler);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, streams.stdoutPath ? "" : ReadAll(outPath),
            ReadAll(errPath)};
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace korpel::test
