#include "program/program_image.h"

#include <limits>
#include <new>

#include "program/program_file.h"

namespace korpel::program {

void ProgramImage::Release() {
    FileName.clear();
    FileSize = 0;
    LoadAddress = 0;
    Body.reset();
    Source = {};
    Facts = {};
}

namespace {

Notice TooLarge(const std::string& name, const std::string& length) {
    return {"Out of Memory!", "File Error",
            name + ": its body of " + length + " bytes cannot be held in memory, so the file was not loaded"};
}

}  // namespace

bool ReadProgram(ProgramImage& image, ProgramFile& file, Notice& failure) {
    // The new body is read in full before the old one goes, so a failure at
    // any point leaves the loaded program as it was.
    std::vector<std::uint8_t> body;
    const std::int64_t length = file.BodyLength();
    try {
        if (file.LengthKnown()) {
            if (static_cast<std::uint64_t>(length) > std::numeric_limits<std::size_t>::max() ||
                static_cast<std::uint64_t>(length) > body.max_size())
                throw std::bad_alloc();
            body.resize(static_cast<std::size_t>(length));
            std::size_t done = 0;
            while (done < body.size()) {
                std::optional<std::size_t> n = file.ReadBody(body.data() + done, body.size() - done, failure);
                if (!n) return false;
                if (*n == 0) break;
                done += *n;
            }
        } else {
            // A pipe: grown a block at a time until it ends.
            constexpr std::size_t kBlock = 64 * 1024;
            for (;;) {
                const std::size_t done = body.size();
                body.resize(done + kBlock);
                std::optional<std::size_t> n = file.ReadBody(body.data() + done, kBlock, failure);
                if (!n) return false;
                body.resize(done + *n);
                if (*n == 0) break;
            }
        }
    } catch (const std::bad_alloc&) {
        failure = TooLarge(file.Name(), file.LengthKnown() ? std::to_string(length) : "more than " +
                                                                                    std::to_string(body.size()));
        return false;
    }

    image.FileName = file.Name();
    image.FileSize = static_cast<std::int64_t>(body.size()) + 2;
    image.LoadAddress = file.LoadAddress();
    image.Body = std::move(body);
    image.Source = file.Source();
    image.Facts = file.Facts;
    return true;
}

bool LoadProgram(ProgramImage& image, const std::string& fileName, const ShowNotice& show) {
    Notice failure;
    std::optional<ProgramFile> file = ProgramFile::Open(fileName, failure);
    if (!file || !ReadProgram(image, *file, failure)) {
        if (show) show(failure);
        return false;
    }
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
    image.Source = {};
    image.Facts = {};
    return true;
}

}  // namespace korpel::program
