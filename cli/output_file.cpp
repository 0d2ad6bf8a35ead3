#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korpel::cli {

namespace {

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

}  // namespace

OutputFile::~OutputFile() {
    std::string ignored;
    if (stream_ != stdout) Close(false, ignored);
}

bool OutputFile::Open(const std::string& path, std::string& error) {
    path_ = path;
    if (const int failed = file_.Open(path)) {
        error = Reason(path, failed);
        return false;
    }
    // The stream has a descriptor of its own, so closing it leaves the
    // replacement's to commit.
    const int fd = ::fcntl(file_.Descriptor(), F_DUPFD_CLOEXEC, 0);
    stream_ = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (!stream_) {
        error = Reason(path, errno);
        if (fd >= 0) ::close(fd);
        file_.Abandon();
        stream_ = stdout;
        return false;
    }
    return true;
}

bool OutputFile::Close(bool complete, std::string& error) {
    const std::string name = path_.empty() ? "standard output" : path_;
    bool ok = true;
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
        ok = false;
        if (complete) error = Reason(name, errno != 0 ? errno : EIO);
    }
    if (stream_ != stdout) {
        errno = 0;
        if (std::fclose(stream_) != 0 && ok) {
            ok = false;
            if (complete) error = Reason(name, errno != 0 ? errno : EIO);
        }
        stream_ = stdout;
        if (complete && ok) {
            if (const int failed = file_.Commit()) {
                ok = false;
                error = Reason(path_, failed);
            }
        } else {
            file_.Abandon();
        }
    }
    return complete && ok;
}

bool WriteTextOutput(const std::string& path, std::string_view text, std::string& error) {
    OutputFile output;
    if (!path.empty() && !output.Open(path, error)) return false;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), output.Stream()) != text.size()) {
        error = Reason(path.empty() ? "standard output" : path, errno != 0 ? errno : EIO);
        output.Close(false, error);
        return false;
    }
    return output.Close(true, error);
}

}  // namespace korpel::cli
