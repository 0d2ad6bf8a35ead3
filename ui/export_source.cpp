#include "export_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "exceptions.h"
#include "export/dialects.h"
#include "export/program_source.h"

namespace korpel::ui {

namespace {

using classlib::EFCreateError;
using classlib::EWriteError;

// Writes `text` completely to `fd`; 0 or the errno of the failure.
int WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A new file beside `path` with the permissions a created file would get.
int CreateBeside(const std::string& path, std::string& temporary) {
    temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return -1;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return fd;
}

}  // namespace

std::string ExportNameFor(const std::string& programFile) {
    const std::size_t slash = programFile.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = programFile.find_last_of('.');
    return dot != std::string::npos && dot > start ? programFile.substr(0, dot) : programFile;
}

std::string ExportFilter() {
    std::string filter;
    for (const source::Dialect* dialect : source::Dialects()) {
        if (!filter.empty()) filter += '|';
        filter += std::string(dialect->fileType) + "|*." + std::string(dialect->extension);
    }
    return filter;
}

const source::Dialect& DialectOfFilter(int filterIndex) {
    const auto dialects = source::Dialects();
    const std::size_t index = filterIndex >= 1 && static_cast<std::size_t>(filterIndex) <= dialects.size()
                                  ? static_cast<std::size_t>(filterIndex - 1)
                                  : 0;
    return *dialects[index];
}

void ExportSource(const korpel::ProgramImage& image, const korpel::ListingOptions& options, const source::Dialect& dialect,
                  const std::string& path) {
    static const std::vector<std::uint8_t> kNoBody;
    const std::vector<std::uint8_t>& body = image.Body ? *image.Body : kNoBody;
    StringSink text;
    std::string why;
    if (!source::WriteProgramSource(body, image.LoadAddress, image.FileName, options, true, dialect, text, why))
        throw classlib::Exception("Cannot write " + image.FileName + " as " + std::string(dialect.name) + " source",
                                  why);

    std::string temporary;
    const int fd = CreateBeside(path, temporary);
    if (fd < 0) throw EFCreateError(path, std::strerror(errno));
    int error = WriteAll(fd, text.text);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw EWriteError(path, std::strerror(error));
    }
}

}  // namespace korpel::ui
