#include "line_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "exceptions.h"
#include "program/replace_file.h"

namespace korpel::classlib {

namespace {

// Writes to the replacement file in large blocks, keeping the first failure.
class FileWriter {
public:
    explicit FileWriter(program::ReplacementFile& file) : file_(file) {}

    void Put(std::string_view bytes) {
        if (buffer_.size() + bytes.size() > kBlock) Flush();
        buffer_.append(bytes);
    }

    // Returns 0 or the errno of the first failure.
    int Flush() {
        if (error_ == 0 && !buffer_.empty()) error_ = file_.Write(buffer_);
        buffer_.clear();
        return error_;
    }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    program::ReplacementFile& file_;
    int error_ = 0;
    std::string buffer_;
};

}  // namespace

void NormaliseLineBreaks(std::string& text) {
    if (text.find('\r') == std::string::npos) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            text[out++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
}

void SaveLinesToFile(std::string_view text, const std::string& path) {
    // The old file stays whole until the new text is complete.
    program::ReplacementFile file;
    if (const int error = file.Open(path)) throw EFCreateError(path, std::strerror(error));
    FileWriter writer(file);

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        writer.Put(text.substr(start, end - start));
        writer.Put("\r\n");
        if (last) break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    FinishReplacement(file, writer.Flush(), path);
}

void FinishReplacement(program::ReplacementFile& file, int writeError, const std::string& path) {
    // Written in place, the old file is gone whatever follows; else a failure keeps it.
    const bool kept = !file.InPlace();
    int error = writeError;
    if (error == 0) {
        error = file.Commit();
    } else {
        file.Abandon();
    }
    if (error != 0) throw EWriteError(path, std::strerror(error), kept);
}

std::string ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFOpenError(path, std::strerror(errno));
    std::string text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) text.reserve(static_cast<std::size_t>(info.st_size));
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw EReadError(path, std::strerror(error));
        }
        text.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace korpel::classlib
