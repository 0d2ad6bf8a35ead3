#include "program/listing_sink.h"

#include <cerrno>

namespace korpel::program {

void FileSink::Write(std::string_view block) {
    if (error_ != 0 || block.empty()) return;
    errno = 0;
    if (std::fwrite(block.data(), 1, block.size(), file_) != block.size()) error_ = errno != 0 ? errno : EIO;
    written_ += block.size();
}

bool FileSink::Finish() {
    if (error_ == 0) {
        errno = 0;
        if (std::fflush(file_) != 0 || std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
    }
    return error_ == 0;
}

}  // namespace korpel::program
