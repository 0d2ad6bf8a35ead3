#include "program_image.h"

#include <limits>
#include <new>

#include "program_file.h"

namespace korpel {

void ProgramImage::Release() {
    FileName.clear();
    FileSize = 0;
    LoadAddress = 0;
    Body.reset();
}

bool LoadProgram(ProgramImage& image, const std::string& fileName, const ShowNotice& show) {
    auto fail = [&](const Notice& notice) {
        if (show) show(notice);
        return false;
    };

    Notice failure;
    std::optional<ProgramFile> file = ProgramFile::Open(fileName, failure);
    if (!file) return fail(failure);

    // The new body is read in full before the old one goes, so a failure at
    // any point leaves the loaded program as it was.
    const std::int64_t length = file->BodyLength();
    std::vector<std::uint8_t> body;
    try {
        if (static_cast<std::uint64_t>(length) > std::numeric_limits<std::size_t>::max() ||
            static_cast<std::uint64_t>(length) > body.max_size())
            throw std::bad_alloc();
        body.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        return fail({"Out of Memory!", "File Error",
                     fileName + ": its body of " + std::to_string(length) +
                         " bytes cannot be held in memory, so the file was not loaded"});
    }

    std::size_t done = 0;
    while (done < body.size()) {
        std::optional<std::size_t> n = file->ReadBody(body.data() + done, body.size() - done, failure);
        if (!n) return fail(failure);
        done += *n;
    }

    image.FileName = fileName;
    image.FileSize = file->FileSize();
    image.LoadAddress = file->LoadAddress();
    image.Body = std::move(body);
    return true;
}

bool LoadProgramBytes(ProgramImage& image, const std::string& fileName, std::vector<std::uint8_t> bytes,
                      const ShowNotice& show) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size < 2) {
        if (show) show(NoLoadAddress(fileName, size));
        return false;
    }
    image.FileName = fileName;
    image.FileSize = size;
    image.LoadAddress = bytes[1] * 256 + bytes[0];
    bytes.erase(bytes.begin(), bytes.begin() + 2);
    image.Body = std::move(bytes);
    return true;
}

}  // namespace korpel
